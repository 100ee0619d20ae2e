#include "closure/closure_tables.hpp"

#include <algorithm>

#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"

namespace vz {
namespace {

template <class T>
std::span<const T> first(const vz::farray<T>& a, std::int64_t n) {
  const auto k = static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, a.size()));
  return std::span<const T>(a.data(), k);
}

template <std::size_t N>
vz::text_array first_texts(const vz::farray<vz::ftext<N>>& a, std::int64_t n) {
  const std::int64_t k = std::clamp<std::int64_t>(n, 0, a.size());
  return vz::text_array(k == 0 ? nullptr : a.data()->data(), N, k);
}

}  // namespace

closure_tables condensed_tables() {
  namespace k = kxkvcom1;
  closure_tables t;
  t.stvaav = t.ssinav = t.knowseteltinfo = true;
  t.mmnst = k::mmnst;
  t.numst = k::numst;
  t.stnam = first_texts(k::stnam, k::mmnst);
  t.ssz = first(k::ssz, k::mmnst);
  t.stelst = first_texts(k::stelst, k::mmnst);
  t.sttp = first_texts(k::sttp, k::mmnst);
  t.stlb = first_texts(k::stlb, k::mmnst);
  t.elad = first(k::stadd, k::mmnst);
  t.mmel = dxinc3::mmel;
  t.stel = first_texts(dxinc3::stel, dxinc3::mmel);
  t.vcnind = first(dxinc1::cvcnin, dxinc1::numcvc);
  t.dvcstn = dxinc1::dcvcsn;
  t.vcstn = first(dxinc1::cvcstn, dxinc1::dcvcsn);
  t.mmnss = k::mmnss;
  t.numss = k::numss;
  t.ssios = first(k::ssiosi4, k::ssiosi4.size());
  t.ssltsn = first(k::ssltsn, k::mmnss);
  t.ssbgsn = first(k::ssbgsn, k::mmnss);
  t.ssmpst = first(k::ssmpsti4, k::ssmpsti4.size());
  t.dssmp = dxinc6::dssmpi4;
  t.nssmp = dxinc6::nssmpi4;
  t.ssmp = first(dxinc6::ssmpi4, dxinc6::ssmpi4.size());
  t.levok = true;
  t.cvclvn = first_texts(dxinc1::cvclvn, dxinc1::numcvc);
  t.mmneq = k::mmneq;
  t.numeq = k::numeq;
  t.eqnam = first_texts(k::eqnam, k::mmneq);
  t.eqnind = first(k::eqnind, k::mmneq);
  t.eqstat = first_texts(k::eqstat, k::mmneq);
  t.deqstn = k::deqstn;
  t.eqstn = first(k::eqstn, k::deqstn);
  t.eqnsubmat = first(k::eqnsubmat, std::min<std::int64_t>(k::numeq, k::mmneq));
  t.eqoccinfo = first(k::eqoccinfo, k::topeqoccinfo);
  t.allvcnam = first_texts(k::vcnam, k::numvc);
  return t;
}

model_tables_view argument_view(const closure_tables& t, const vz::text_array& vnam) {
  model_tables_view v;
  v.stnam = t.stnam;
  v.ssz = t.ssz;
  v.elad = t.elad;
  v.stel = t.stel;
  v.vcnam = vnam;
  v.cvclvn = t.levok ? t.cvclvn : vz::text_array();
  v.vcnind = t.vcnind;
  v.vcstn = t.vcstn;
  const auto nss = static_cast<std::size_t>(std::clamp<std::int32_t>(t.numss, 0, static_cast<std::int32_t>(
                                                                                     t.ssltsn.size())));
  v.ssltsn = t.ssltsn.first(nss);
  v.ssbgsn = t.ssbgsn.first(std::min(nss, t.ssbgsn.size()));
  v.ssmpst = t.ssmpst;
  v.ssmp = t.ssmp;
  return v;
}

}  // namespace vz
