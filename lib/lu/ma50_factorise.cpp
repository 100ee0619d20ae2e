#include "lu/ma50_factorise.hpp"

#include "core/termination.hpp"

void ma50bg(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job,
            vz::fview<float> aa, vz::fview<std::int32_t> irna, vz::fview<std::int32_t> iptra,
            vz::fview<float> cntl, vz::fview<std::int32_t> icntl, vz::fview<std::int32_t> ip,
            vz::fview<std::int32_t> iq, std::int32_t np, std::int32_t lfact,
            vz::fview<float> fact, vz::fview<std::int32_t> irnf, vz::fview<std::int32_t> iptrl,
            vz::fview<std::int32_t> iptru, vz::fview<float> w, vz::fview<std::int32_t> iw,
            vz::fview<std::int32_t> info, float& rinfo, std::int32_t mmdebg,
            vz::fview<std::int32_t> debg, vz::fview<std::int32_t> holdint50b,
            vz::fview<float> holdreal50b, vz::errmes_t& errmes) {
  termination::error_stop("MA50BG", "E-Routine not built yet", termination::prog_err_id);
}

void ma50b(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job,
           vz::fview<float> aa, vz::fview<std::int32_t> irna, vz::fview<std::int32_t> iptra,
           vz::fview<float> cntl, vz::fview<std::int32_t> icntl, vz::fview<std::int32_t> ip,
           vz::fview<std::int32_t> iq, std::int32_t np, std::int32_t lfact,
           vz::fview<float> fact, vz::fview<std::int32_t> irnf, vz::fview<std::int32_t> iptrl,
           vz::fview<std::int32_t> iptru, vz::fview<float> w, vz::fview<std::int32_t> iw,
           vz::fview<std::int32_t> info, float& rinfo) {
  termination::error_stop("MA50B", "E-Routine not built yet", termination::prog_err_id);
}

