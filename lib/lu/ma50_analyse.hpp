// Pivot analysis of one sparse block: Markowitz search with a threshold test on a reduced
// matrix held both by columns and by rows, with a switch to full processing once the reduced
// matrix is dense enough. ma50ag saves its whole state in HOLDINT50A/HOLDREAL50A when storage
// runs short (INFO(1) = 11) and continues exactly there when called again with larger arrays.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"

// Arguments in order: M, N, NE, LA, A(LA), IRN(LA), JCN(LA), IQ(N), CNTL(4), ICNTL(7), IP(M),
// NP, JFIRST(M), LENR(M), LASTR(M), NEXTR(M), IW(M), IFIRST(N), LENC(N), LASTC(N), NEXTC(N),
// INFO(7), RINFO, MMDEBG, DEBG(MMDEBG), HOLDINT50A(58), HOLDREAL50A(11), COMPRESSMA48A,
// REALLOCREQUESTEDBUTNOTDONE, CPUFORCOMPRESSIONS, ERRMES.
void ma50ag(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t la,
            vz::fview<float> a, vz::fview<std::int32_t> irn, vz::fview<std::int32_t> jcn,
            vz::fview<std::int32_t> iq, vz::fview<float> cntl, vz::fview<std::int32_t> icntl,
            vz::fview<std::int32_t> ip, std::int32_t& np, vz::fview<std::int32_t> jfirst,
            vz::fview<std::int32_t> lenr, vz::fview<std::int32_t> lastr,
            vz::fview<std::int32_t> nextr, vz::fview<std::int32_t> iw,
            vz::fview<std::int32_t> ifirst, vz::fview<std::int32_t> lenc,
            vz::fview<std::int32_t> lastc, vz::fview<std::int32_t> nextc,
            vz::fview<std::int32_t> info, float& rinfo, std::int32_t mmdebg,
            vz::fview<std::int32_t> debg, vz::fview<std::int32_t> holdint50a,
            vz::fview<float> holdreal50a, std::string_view compressma48a,
            bool reallocrequestedbutnotdone, float& cpuforcompressions, vz::errmes_t& errmes);

// The plain variant: compresses at every shortage and ends with INFO(1) = -3 when that is
// not enough; never saves state.
void ma50a(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t la, vz::fview<float> a,
           vz::fview<std::int32_t> irn, vz::fview<std::int32_t> jcn, vz::fview<std::int32_t> iq,
           vz::fview<float> cntl, vz::fview<std::int32_t> icntl, vz::fview<std::int32_t> ip,
           std::int32_t& np, vz::fview<std::int32_t> jfirst, vz::fview<std::int32_t> lenr,
           vz::fview<std::int32_t> lastr, vz::fview<std::int32_t> nextr,
           vz::fview<std::int32_t> iw, vz::fview<std::int32_t> ifirst,
           vz::fview<std::int32_t> lenc, vz::fview<std::int32_t> lastc,
           vz::fview<std::int32_t> nextc, vz::fview<std::int32_t> info, float& rinfo);
