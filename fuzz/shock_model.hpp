// The small condensed model of the shock fuzz targets: x over REG (r1 .. r4) and y over REG x YR
// (y1, y2), every component exogenous; and a Command file read as the main program reads it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "command/cmf_params.hpp"
#include "command/cmf_reader.hpp"
#include "command/vzcm.hpp"
#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/vzrun.hpp"
#include "memory/condensation_lists.hpp"
#include "memory/dxinc5.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "run/command_line.hpp"

namespace vz::fuzz {

// The sets REG and YR, the condensed variables x and y, every component exogenous.
inline void shock_model() {
  namespace k = ::kxkvcom1;
  vz::errmes_t e;
  k::allst("p", 2, e);
  k::numst = 2;
  const std::vector<std::vector<std::string>> el{{"r1", "r2", "r3", "r4"}, {"y1", "y2"}};
  dxinc3::allel("p", 6, e);
  std::int32_t at = 1;
  for (std::int32_t s = 1; s <= 2; ++s) {
    k::stnam(s) = s == 1 ? "REG" : "YR";
    k::ssz(s) = static_cast<std::int32_t>(el[static_cast<std::size_t>(s - 1)].size());
    k::stelst(s) = "k";
    k::sttp(s) = "n";
    k::stadd(s) = at;
    for (const auto& n : el[static_cast<std::size_t>(s - 1)]) dxinc3::stel(at++) = n;
  }
  k::allss("p", 1, e);
  dxinc6::allssm("p", 1, e);
  dxinc1::allcvc(2, e);
  dxinc1::allcvs(3, e);
  dxinc1::numcvc = 2;
  dxinc1::cvcnam(1) = "x";
  dxinc1::cvcnam(2) = "y";
  dxinc1::cvcncp(1) = 4;
  dxinc1::cvcncp(2) = 8;
  dxinc1::cvcnin(1) = 1;
  dxinc1::cvcnin(2) = 2;
  dxinc1::cvcstn(1) = 1;
  dxinc1::cvcstn(2) = 1;
  dxinc1::cvcstn(3) = 2;
  dxinc1::ncvcsn = 3;
  for (std::int32_t v = 1; v <= 2; ++v) {
    dxinc1::cvctp(v) = "p";
    dxinc1::excmp(v) = dxinc1::cvcncp(v);
  }
  // The model's full table of variables, as the Auxiliary Table file gives it: x has a constant
  // levels value, y none (so that its final_level, change and percent_change statements are refused).
  k::allvc(2, e);
  k::numvc = 2;
  k::vcnam(1) = "x";
  k::vcnam(2) = "y";
  k::vclev(1) = -1;
  k::vclevc(1) = "100";
  k::vclev(2) = 0;
  dxinc5::mmcomp = 8;
  dxinc5::allmli(16, e);
  dxinc5::allmnc(13, e);
  dxinc6::setupssi4(e);
}

// The statement read from the Command file as the main program reads it.
inline void command_file(const std::string& statement) {
  if (std::FILE* f = std::fopen("s.cmf", "w")) {
    std::fputs(statement.c_str(), f);
    std::fclose(f);
  }
  vz::ftext<512> newname;
  vz::errmes_t e;
  kvrwcmf("s.cmf", newname, e);
  vzcm::vzalcm("p", 1, 1, e);
  kvrcmf(true, e);
  vzcm::vzalcm("d", vzcm::ncm, vzcm::cmst(1), e);
  kvrcmf(false, e);
  vzscmf(true, e);
  vzsrec(false, e);
  ::vzbas1_variables::cmdfil = "s.cmf";
}


}  // namespace vz::fuzz
