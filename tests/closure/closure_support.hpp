// Shared set-up of the closure tests.
//
// The model tables of a program are filled here straight from its model description and the
// kit's example instance (sets of the instance's sizes, the condensed and backsolved variable
// lists, the equation blocks), standing in for the reader of the Auxiliary Table file until the
// tests can use that reader. A Command file is read into the statement store as the main program
// does it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "command/cmf_params.hpp"
#include "command/cmf_reader.hpp"
#include "command/vzcm.hpp"
#include "core/errmes.hpp"
#include "core/names.hpp"
#include "core/platform_constants.hpp"
#include "core/vzrun.hpp"
#include "instance_files.hpp"
#include "memory/condensation_lists.hpp"
#include "memory/dxinc5.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "models/description_types.hpp"
#include "run/command_line.hpp"
#include "support/vz_test.hpp"

namespace vz::test {

namespace md = vz::model_desc;

// The terminal shows each line after one blank (its carriage control).
inline std::string screen(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += " " + l + "\n";
  return s;
}

// The element names of every set of the instance.
inline std::vector<std::vector<std::string>> set_elements(const md::model& m, const md::instance& inst,
                                                          std::int32_t scale = 1) {
  auto el = modelkit::instance_elements(m, inst, scale);
  el.resize(m.sets.size());
  for (const md::set_def& s : m.sets) {
    auto& names = el[static_cast<std::size_t>(s.number - 1)];
    if (s.kind == md::set_kind::listed) {
      names.clear();
      std::string w;
      for (const char c : std::string(s.elements) + " ") {
        if (c != ' ') {
          w += c;
        } else if (!w.empty()) {
          names.push_back(w);
          w.clear();
        }
      }
    }
  }
  // A selected set: the elements of its big set that a set mapping of the big set sends to the
  // element named like the set (the kit maps element k to element k mod size of the codomain).
  for (const md::set_def& s : m.sets) {
    if (s.kind != md::set_kind::selected) continue;
    auto& names = el[static_cast<std::size_t>(s.number - 1)];
    names.clear();
    const auto& big = el[static_cast<std::size_t>(s.big - 1)];
    for (const md::coefficient_def& c : m.coefficients) {
      if (c.domain != s.big || c.codomain == 0) continue;
      const auto& co = el[static_cast<std::size_t>(c.codomain - 1)];
      if (std::find_if(co.begin(), co.end(), [&](const std::string& e) { return vz::equal_ignoring_case(e, s.name); }) ==
          co.end())
        continue;
      for (std::size_t k = 0; k < big.size(); ++k)
        if (vz::equal_ignoring_case(co[k % co.size()], s.name)) names.push_back(big[k]);
      break;
    }
  }
  return el;
}

// Fills kxkvcom1, dxinc3, dxinc6, dxinc1 and dxinc5 as the start-up would for the model and its
// instance; the closure lists of dxinc1 and dxinc5 are allocated for the condensed system.
inline void fill_model_tables(const md::model& m, const md::instance& inst, std::int32_t scale = 1) {
  namespace k = kxkvcom1;
  vz::errmes_t e;
  vzscmp(e);  // the compiler code, as the start-up records it
  const auto el = set_elements(m, inst, scale);
  const auto nst = static_cast<std::int32_t>(m.sets.size());
  k::allst("p", nst, e);
  k::numst = nst;
  std::int32_t nel = 0;
  for (const auto& v : el) nel += static_cast<std::int32_t>(v.size());
  dxinc3::allel("p", nel, e);
  std::int32_t at = 1;
  for (const md::set_def& s : m.sets) {
    const auto& names = el[static_cast<std::size_t>(s.number - 1)];
    k::stnam(s.number) = s.name;
    k::stlb(s.number) = s.label;
    k::ssz(s.number) = static_cast<std::int32_t>(names.size());
    k::stelst(s.number) = "k";
    k::sttp(s.number) = "n";
    k::stadd(s.number) = at;
    for (const std::string& n : names) dxinc3::stel(at++) = n;
  }
  // Subsets and their maps.
  const auto nss = static_cast<std::int32_t>(m.subsets.size());
  k::allss("p", std::max(nss, 1), e);
  k::numss = nss;
  std::int64_t nmap = 0;
  for (const md::subset_def& s : m.subsets) nmap += static_cast<std::int64_t>(el[static_cast<std::size_t>(s.small - 1)].size());
  dxinc6::allssm("p", std::max<std::int64_t>(nmap, 1), e);
  std::int64_t next = 1;
  for (const md::subset_def& s : m.subsets) {
    k::ssltsn(s.number) = s.small;
    k::ssbgsn(s.number) = s.big;
    k::ssios(s.number) = 0;
    k::ssmpst(s.number) = next;
    const auto& small = el[static_cast<std::size_t>(s.small - 1)];
    const auto& big = el[static_cast<std::size_t>(s.big - 1)];
    for (const std::string& n : small) {
      const auto it = std::find_if(big.begin(), big.end(), [&](const std::string& b) { return vz::equal_ignoring_case(b, n); });
      dxinc6::ssmp(next++) = it == big.end() ? 0 : static_cast<std::int64_t>(it - big.begin()) + 1;
    }
  }
  dxinc6::nssmp = next - 1;
  // Coefficients: names and the variables whose levels they hold.
  const auto ncs = static_cast<std::int32_t>(m.coefficients.size());
  k::allcs(std::max(ncs, 1), e);
  k::numcs = ncs;
  std::int32_t ncsstn = 0;
  for (const md::coefficient_def& c : m.coefficients) ncsstn += c.args.size();
  dxinc1::dcsstn = std::max(ncsstn, 1);
  k::csstn.allocate({vz::fdim(dxinc1::dcsstn)});
  k::ncsstn = ncsstn;
  std::int32_t q = 0;
  for (const md::coefficient_def& c : m.coefficients) {
    k::csnam(c.number) = c.name;
    k::csdif(c.number) = 0;
    k::csnind(c.number) = c.args.size();
    k::csstnp(c.number) = q + 1;
    for (const std::int32_t a : c.args) k::csstn(++q) = a;
    k::cstp(c.number) = std::string(1, c.type);
    k::cspostsim(c.number) = "n";
    k::csiufm(c.number) = c.updated ? "y" : "n";
  }
  // Variables.
  const auto nvc = static_cast<std::int32_t>(m.variables.size());
  k::allvc(std::max(nvc, 1), e);
  k::numvc = nvc;
  std::int32_t nvcstn = 0;
  for (const md::variable_def& v : m.variables) nvcstn += v.args.size();
  k::dvcstn = std::max(nvcstn, 1);
  k::vcstn.allocate({vz::fdim(k::dvcstn)});
  k::nvcstn = nvcstn;
  auto size_of = [&](const md::set_list& args) {
    std::int32_t n = 1;
    for (const std::int32_t a : args) n *= static_cast<std::int32_t>(el[static_cast<std::size_t>(a - 1)].size());
    return n;
  };
  std::int32_t p = 0, numcvc = 0, numbvc = 0, cvcsn = 0;
  for (const md::variable_def& v : m.variables) {
    k::vcnam(v.number) = v.name;
    k::vcnind(v.number) = v.args.size();
    k::vcstat(v.number) = std::string(1, static_cast<char>(v.status));
    k::vctp(v.number) = std::string(1, v.change);
    k::vclb(v.number) = "Variable " + std::string(v.name);
    k::ncp(v.number) = size_of(v.args);
    for (const std::int32_t a : v.args) k::vcstn(++p) = a;
    if (v.levels > 0) k::csdif(v.levels) = v.number;
    if (v.status == md::var_status::condensed) {
      ++numcvc;
      cvcsn += v.args.size();
    }
    if (v.status == md::var_status::condensed || v.status == md::var_status::backsolved) ++numbvc;
  }
  // Equation blocks.
  const auto neq = static_cast<std::int32_t>(m.equations.size());
  k::alleq(std::max(neq, 1), e);
  k::numeq = neq;
  std::int32_t neqstn = 0;
  for (const md::equation_def& q : m.equations) neqstn += q.args.size();
  k::alleqs(std::max(neqstn, 1), e);
  k::neqstn = neqstn;
  p = 0;
  std::int32_t rows = 0;
  for (const md::equation_def& q : m.equations) {
    k::eqnam(q.number) = q.name;
    k::eqnind(q.number) = q.args.size();
    k::eqstat(q.number) = std::string(1, static_cast<char>(q.status));
    for (const std::int32_t a : q.args) k::eqstn(++p) = a;
    if (q.status == md::eq_status::condensed) rows += size_of(q.args);
  }
  // The condensed system.
  dxinc1::allcvc(std::max(numcvc, 1), e);
  dxinc1::allbvc(std::max(numbvc, 1), e);
  dxinc1::allcvs(std::max(cvcsn, 1), e);
  dxinc1::numcvc = numcvc;
  dxinc1::numbvc = numbvc;
  std::int32_t c = 0, b = 0, ncol = 0, mmcomp = 1;
  for (const md::variable_def& v : m.variables) {
    const std::int32_t n = size_of(v.args);
    if (v.status == md::var_status::condensed) {
      ++c;
      dxinc1::cvcnam(c) = v.name;
      dxinc1::cvcncp(c) = n;
      ncol += n;
      mmcomp = std::max(mmcomp, n);
    }
    if (v.status == md::var_status::condensed || v.status == md::var_status::backsolved) {
      ++b;
      dxinc1::bvcnam(b) = v.name;
      dxinc1::bvcncp(b) = n;
      mmcomp = std::max(mmcomp, n);
    }
  }
  dxinc1::totrow = rows;
  dxinc1::totcol = ncol;
  dxinc1::model = m.id.program;
  dxinc1::vers = 1;
  dxinc1::modid = std::string(m.id.program) + " " + std::string(m.id.stamp);
  dxinc5::mmcomp = mmcomp;
  dxinc5::allmli(ncol + 1, e);
  dxinc5::allmnc(ncol + 1, e);
}

// Reads text as the Command file "name" into the statement store, and runs from it.
inline void load_command_file(VzTest& t, const std::string& text, const std::string& name = "t.cmf") {
  (void)t;
  std::FILE* f = std::fopen(name.c_str(), "w");
  std::fputs(text.c_str(), f);
  std::fclose(f);
  vz::ftext<512> newname;
  vz::errmes_t errmes;
  kvrwcmf(name, newname, errmes);
  vzcm::vzalcm("p", 1, 1, errmes);
  kvrcmf(true, errmes);
  vzcm::vzalcm("d", vzcm::ncm, vzcm::cmst(1), errmes);
  kvrcmf(false, errmes);
  vzscmf(true, errmes);
  vzsrec(false, errmes);
  vzbas1_variables::cmdfil = name;
}

}  // namespace vz::test
