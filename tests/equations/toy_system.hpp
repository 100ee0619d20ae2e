// A toy condensed system for the tests of the Equations file: three variables x(A), y and z(B)
// (6 columns) and two equation blocks E_a(A) and E_b(B) (5 rows) over the sets A = {a1, a2} and
// B = {b1, b2, b3}, one subset relation, and a matrix of 9 entries in compressed-column form with
// an empty fourth column. write_toy_file lays out a whole Equations file in the order the run
// writes it (Header Array marker first, then the model description, the matrix and the change
// types), with the project's writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "equations/equations_file.hpp"
#include "equations/set_headers.hpp"
#include "equations/subset_headers.hpp"
#include "equations/variable_headers.hpp"
#include "equations_support.hpp"
#include "headerarray/ha_4b.hpp"

namespace vz::test {

struct toy_system {
  // Sets and elements.
  std::vector<std::string> sets{"A", "B"};
  std::vector<std::int32_t> ssz{2, 3};
  std::vector<std::string> stel{"a1", "a2", "b1", "b2", "b3"};
  std::vector<std::int32_t> elad{1, 3};
  // Variables: names, components, arguments.
  std::vector<std::string> vars{"x", "y", "z"};
  std::vector<std::int32_t> ncp{2, 1, 3}, vcnind{1, 0, 1}, vcstn{1, 2};
  std::vector<std::string> vctp{"p", "c", "p"};
  // Equation blocks.
  std::vector<std::string> blocks{"E_a", "E_b"};
  std::vector<std::int32_t> eqsz{2, 3}, eqnind{1, 1}, eqstn{1, 2};
  // One subset relation: A in B, a1 and a2 at b1 and b3.
  std::vector<std::int32_t> ssltsn{1}, ssbgsn{2};
  std::vector<std::int64_t> ssios{0}, ssmpst{1, 0}, ssmp{1, 3};
  // The matrix, column after column; the fourth column is empty.
  std::int32_t nrow = 5;
  std::vector<float> nonz{1.0F, 2.0F, -1.5F, 0.5F, 4.0F, 1.0F, 3.0F, -2.0F, 0.25F};
  std::vector<std::int32_t> rpos{1, 3, 2, 1, 4, 5, 3, 5, 2};
  std::vector<std::int32_t> cptr{1, 3, 4, 7, 7, 8};
};

// Writes the toy system as an Equations file of write type wt on path. with_blocks false leaves
// the equation-block headers out.
inline void write_toy_file(HeaderFileTest& t, const std::string& path, const std::string& wt, const toy_system& s,
                           bool with_blocks = true) {
  vz::errmes_t& e = t.errors();
  const std::int32_t u = t.create(path);
  vz::ftext<2> type = wt;
  vzflwt("wr", u, type, e);
  const std::string stnam = texts(s.sets, 12), stlb = texts({"Set A", "Set B"}, 80), elst = "kk", nopost = "nn",
                    stel = texts(s.stel, 12), vnam = texts(s.vars, 15), vclb = texts({"x", "y", "z"}, 80),
                    vcst = "ccc", vctp = texts(s.vctp, 1), eqnam = texts(s.blocks, 20),
                    eqlb = texts({"block a", "block b"}, 80), sttp = "nn", sspost = "n";
  wrsts(u, wt, 2, 2, vz::text_array(stnam.data(), 12, 2), s.ssz, vz::text_array(stlb.data(), 80, 2), true, true, 2,
        vz::text_array(nopost.data(), 1, 2), e);
  wrstel(u, wt, 2, 2, s.ssz, vz::text_array(elst.data(), 1, 2), 5, vz::text_array(stel.data(), 12, 5), true, true, 2,
         vz::text_array(nopost.data(), 1, 2), true, s.elad, s.ssz, e);
  wrvcal(u, wt, "c", 3, s.vcnind, 2, s.vcstn, vz::text_array(vclb.data(), 80, 3), e);
  wrvcst(u, wt, 3, vz::text_array(vcst.data(), 1, 3), e);
  if (with_blocks)
    wreqi(u, wt, 2, vz::text_array(eqnam.data(), 20, 2), s.eqsz, s.eqnind, 2, s.eqstn,
          vz::text_array(eqlb.data(), 80, 2), e);
  wrssmpi8(u, wt, 1, 1, s.ssltsn, s.ssbgsn, s.ssios, s.ssmpst, 2, 2, vz::text_array(sttp.data(), 1, 2), s.ssz, 2, 2,
           s.ssmp, true, true, 2, vz::text_array(nopost.data(), 1, 2), 1, vz::text_array(sspost.data(), 1, 1), e);
  const auto nnz = static_cast<std::int32_t>(s.nonz.size());
  const auto ncol = static_cast<std::int32_t>(s.cptr.size());
  wreq4(u, wt, "toy", 3, "A toy system of three variables", 3, 3, vz::text_array(vnam.data(), 15, 3), s.ncp, s.nrow,
        nnz, nnz, s.nonz, s.rpos, ncol, ncol, s.cptr, e);
  wrvctp(u, wt, "c", 3, vz::text_array(vctp.data(), 1, 3), e);
  t.close(u);
}

}  // namespace vz::test
