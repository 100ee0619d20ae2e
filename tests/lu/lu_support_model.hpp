// Test helper of the LU support suites: the model tables of a small condensed system (sets with
// their elements, condensed variables and condensed equation blocks over at most a few sets), so
// that rows and columns are named as in a run and the condensed-variable lists are in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "memory/dxinc5.hpp"
#include "core/farray.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/kxkvcom1.hpp"

namespace lu_test {

struct model_set {
  std::string name;
  std::vector<std::string> elements;
};
// A variable or equation block: name, argument sets (numbers into the set list, empty for a
// scalar), type character of a variable ('c' change, 'p' percentage change) and status ('c'
// condensed, 'b' backsolved).
struct model_item {
  std::string name;
  std::vector<std::int32_t> sets;
  char type = 'c';
  char status = 'c';
};

struct small_model {
  std::vector<model_set> sets;
  std::vector<model_item> variables;
  std::vector<model_item> equations;

  std::int32_t size_of(const model_item& it) const {
    std::int32_t n = 1;
    for (auto s : it.sets) n *= static_cast<std::int32_t>(sets[static_cast<std::size_t>(s - 1)].elements.size());
    return n;
  }

  // Installs the tables; every component of a condensed variable is endogenous (an LHS column)
  // and none is shocked. Returns the order of the condensed system.
  std::int32_t install() const {
    namespace k = kxkvcom1;
    const auto ns = static_cast<std::int32_t>(sets.size());
    k::mmnst = k::numst = ns;
    k::stnam.allocate({vz::fdim(std::max(ns, 1))});
    k::ssz.allocate({vz::fdim(std::max(ns, 1))});
    k::stadd.allocate({vz::fdim(std::max(ns, 1))});
    k::stelst.allocate({vz::fdim(std::max(ns, 1))});
    std::int32_t nel = 0;
    for (const auto& s : sets) nel += static_cast<std::int32_t>(s.elements.size());
    dxinc3::mmel = std::max(nel, 1);
    dxinc3::stel.allocate({vz::fdim(dxinc3::mmel)});
    std::int32_t pos = 1;
    for (std::int32_t s = 1; s <= ns; ++s) {
      const auto& st = sets[static_cast<std::size_t>(s - 1)];
      k::stnam(s) = st.name;
      k::ssz(s) = static_cast<std::int32_t>(st.elements.size());
      k::stadd(s) = pos;
      k::stelst(s) = "k";
      for (const auto& e : st.elements) dxinc3::stel(pos++) = e;
    }

    const auto nv = static_cast<std::int32_t>(variables.size());
    k::mmnvc = k::numvc = nv;
    const vz::fdim dv(std::max(nv, 1));
    k::vcnam.allocate({dv});
    k::vcnind.allocate({vz::fdim(std::max(nv, 1) + 1)});
    k::vcstnp.allocate({dv});
    k::vcstat.allocate({dv});
    k::vclb.allocate({dv});
    k::vchasios.allocate({dv});
    std::int32_t nargs = 0;
    for (const auto& v : variables) nargs += static_cast<std::int32_t>(v.sets.size());
    k::dvcstn = k::nvcstn = std::max(nargs, 1);
    k::vcstn.allocate({vz::fdim(k::dvcstn)});
    std::int32_t ncvc = 0;
    for (const auto& v : variables) ncvc += v.status == 'c' ? 1 : 0;
    dxinc1::numcvc = dxinc1::mmncvc = ncvc;
    const vz::fdim dc(std::max(ncvc, 1));
    for (auto* a : {&dxinc1::cvcncp, &dxinc1::cvcnin, &dxinc1::excmp, &dxinc1::endcmp, &dxinc1::shcomp})
      a->allocate({dc}, 0);
    dxinc1::cvcnam.allocate({dc});
    dxinc1::cvctp.allocate({dc});
    // The argument sets of the condensed variables, a run per variable.
    std::int32_t ncvcsn = 0;
    for (const auto& v : variables) ncvcsn += v.status == 'c' ? static_cast<std::int32_t>(v.sets.size()) : 0;
    dxinc1::dcvcsn = std::max(ncvcsn, 1);
    dxinc1::ncvcsn = 0;
    dxinc1::cvcstn.allocate({vz::fdim(dxinc1::dcvcsn)}, 0);
    std::int32_t nbvc = 0;
    for (const auto& v : variables) nbvc += v.status == 'c' || v.status == 'b' ? 1 : 0;
    dxinc1::numbvc = dxinc1::mmnbvc = nbvc;
    const vz::fdim db(std::max(nbvc, 1));
    dxinc1::bvcncp.allocate({db}, 0);
    dxinc1::bvcnin.allocate({db}, 0);
    dxinc1::bvcnam.allocate({db});
    dxinc1::bvctp.allocate({db});
    std::int32_t arg = 1, kc = 0, kb = 0, order = 0;
    for (std::int32_t v = 1; v <= nv; ++v) {
      const auto& it = variables[static_cast<std::size_t>(v - 1)];
      k::vcnam(v) = it.name;
      k::vcnind(v) = static_cast<std::int32_t>(it.sets.size());
      k::vcstnp(v) = arg;
      k::vcstat(v) = std::string(1, it.status);
      k::vclb(v) = "label of " + it.name;
      k::vchasios(v) = "n";
      for (auto s : it.sets) k::vcstn(arg++) = s;
      const std::int32_t n = size_of(it);
      if (it.status == 'c' || it.status == 'b') {
        ++kb;
        dxinc1::bvcnam(kb) = it.name;
        dxinc1::bvcncp(kb) = n;
        dxinc1::bvcnin(kb) = k::vcnind(v);
        dxinc1::bvctp(kb) = std::string(1, it.type);
      }
      if (it.status != 'c') continue;
      ++kc;
      dxinc1::cvcnam(kc) = it.name;
      dxinc1::cvcncp(kc) = n;
      dxinc1::cvcnin(kc) = k::vcnind(v);
      for (auto s : it.sets) dxinc1::cvcstn(++dxinc1::ncvcsn) = s;
      dxinc1::endcmp(kc) = n;
      dxinc1::cvctp(kc) = std::string(1, it.type);
      order += n;
    }
    dxinc5::mmlist = 1;
    dxinc5::endlst.allocate({vz::fdim(1)}, 0);

    const auto ne = static_cast<std::int32_t>(equations.size());
    k::mmneq = k::numeq = ne;
    const vz::fdim de(std::max(ne, 1));
    k::eqnam.allocate({de});
    k::eqnind.allocate({de}, 0);
    k::eqstnp.allocate({de}, 0);
    k::eqstat.allocate({de});
    k::neq.allocate({de}, 0);
    nargs = 0;
    for (const auto& e : equations) nargs += static_cast<std::int32_t>(e.sets.size());
    k::deqstn = std::max(nargs, 1);
    k::eqstn.allocate({vz::fdim(k::deqstn)}, 0);
    arg = 1;
    k::numceq = 0;
    for (std::int32_t b = 1; b <= ne; ++b) {
      const auto& it = equations[static_cast<std::size_t>(b - 1)];
      k::eqnam(b) = it.name;
      k::eqnind(b) = static_cast<std::int32_t>(it.sets.size());
      k::eqstnp(b) = arg;
      k::eqstat(b) = std::string(1, it.status);
      k::neq(b) = size_of(it);
      if (it.status == 'c') ++k::numceq;
      for (auto s : it.sets) k::eqstn(arg++) = s;
    }
    dxinc1::totrow = dxinc1::totcol = order;
    return order;
  }
};

// One set S of n elements e1 .. en, one condensed variable x over S of the given type and one
// condensed equation block E over S: rows are named E("ei"), columns x("ei").
inline std::int32_t install_one_block(std::int32_t n, char type = 'c') {
  small_model m;
  model_set s{"S", {}};
  for (std::int32_t i = 1; i <= n; ++i) s.elements.push_back("e" + std::to_string(i));
  m.sets.push_back(s);
  m.variables.push_back({"x", {1}, type, 'c'});
  m.equations.push_back({"E", {1}, 'c', 'c'});
  return m.install();
}

}  // namespace lu_test
