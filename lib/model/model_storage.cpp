// The storage of a model program's arrays: the arrays, the families found by number, and the
// per-number routines that the storage hooks call.
#include "model/model_storage.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "model/array_sizes.hpp"
#include "model/kvincf.hpp"
#include "model/kxkvcom1.hpp"
#include "model/table_family.hpp"

namespace vz::storage {
namespace {

// Every storage object alive, so that a reset of the process returns all their memory.
std::vector<table_storage*>& live_storages() {
  static std::vector<table_storage*> all;
  return all;
}

void reset_storages() {
  for (table_storage* s : live_storages()) s->release_all();
}
const bool registered = vz::state::register_reset(&reset_storages);

// True when a call made after this point has left a new error in errmes.
class error_watch {
 public:
  explicit error_watch(const vz::errmes_t& e) : e_(e), before_(e) {}
  bool new_error() const { return vz::is_error(e_) && !(e_ == before_); }

 private:
  const vz::errmes_t& e_;
  vz::errmes_t before_;
};

// The trimmed name of coefficient or variable n in the model tables; blank beyond them.
std::string coefficient_name(std::int32_t n) {
  if (n < 1 || n > kxkvcom1::numcs || n > kxkvcom1::csnam.size()) return {};
  return std::string(kxkvcom1::csnam(n).trimmed());
}
std::string variable_name(std::int32_t n) {
  if (n < 1 || n > kxkvcom1::numvc || n > kxkvcom1::vcnam.size()) return {};
  return std::string(kxkvcom1::vcnam(n).trimmed());
}

// The extents of row's array from the set sizes. False (after a stop) when an argument set is
// outside the set table: the program's storage and the model tables do not describe one model.
bool extents_of(const array_row& row, const vz::farray<std::int32_t>& ssz, std::array<std::int64_t, max_args>& ext,
                std::int32_t& n, std::string_view routine, vz::errmes_t& errmes) {
  n = std::max(row.rank, 1);
  if (row.rank == 0) {
    ext[0] = 1;
    return true;
  }
  for (std::int32_t d = 0; d < row.rank; ++d) {
    const std::int32_t set = row.sets[static_cast<std::size_t>(d)];
    if (set < 1 || set > ssz.size()) {
      vz_output::vz_to_out_4('t', 0, "\\\\n %% Argument set ", std::to_string(set), " of array number ",
                             std::to_string(row.number) + " is not in the set table.");
      termination::stop(routine, "E-Storage and set table differ", termination::prog_err_id, errmes);
      return false;
    }
    ext[static_cast<std::size_t>(d)] = std::max<std::int64_t>(ssz(set), 0);
  }
  return true;
}

// Obtains the array of row (what: "the values of coefficient", ...). On failure: a note that says
// which array could not be had, and the allocation stop with the status. True when allocated.
bool obtain(value_array& a, const array_row& row, const vz::farray<std::int32_t>& ssz, std::string_view routine,
            std::string_view what, const std::string& name, vz::errmes_t& errmes) {
  std::array<std::int64_t, max_args> ext{};
  std::int32_t n = 0;
  if (!extents_of(row, ssz, ext, n, routine, errmes)) return false;
  const std::int32_t status = a.obtain(std::span<const std::int64_t>(ext.data(), static_cast<std::size_t>(n)));
  if (status == 0) return true;
  if (status != vz::tables::status_already_allocated) {
    std::string extents;
    for (std::int32_t d = 0; d < n; ++d) extents += (d ? " x " : "") + std::to_string(ext[static_cast<std::size_t>(d)]);
    vz_output::vz_to_out_5('t', 0, "\\\\n %% Cannot obtain memory for ", what, " number " + std::to_string(row.number),
                           name.empty() ? std::string() : " \"" + name + "\"",
                           " (" + extents + " values of 4 bytes).");
  }
  termination::error_stop(routine, errmes.view(), termination::alloc_err_id, status);
  return false;
}

// The member of the record that shows an array of this row (rank 1 for a single element).
int member_of(const array_row& row) { return std::max(row.rank, 1); }

std::int32_t truncated(float x) {
  if (std::isnan(x)) return 0;
  const double t = std::trunc(static_cast<double>(x));
  if (t >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  if (t <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(t);
}

}  // namespace

// ---- value_array ----

value_array::value_array(value_array&& o) noexcept : data_(std::exchange(o.data_, nullptr)), shape_(o.shape_) {
  o.shape_ = vz::fshape();
}

value_array& value_array::operator=(value_array&& o) noexcept {
  if (this != &o) {
    release();
    data_ = std::exchange(o.data_, nullptr);
    shape_ = std::exchange(o.shape_, vz::fshape());
  }
  return *this;
}

std::int32_t value_array::obtain(std::span<const std::int64_t> extents) {
  if (allocated()) return vz::tables::status_already_allocated;
  std::array<vz::fdim, max_args> dims{};
  std::int64_t values = 1;
  const std::int64_t most = std::min<std::int64_t>(vz::tables::entry_limit, std::numeric_limits<std::int64_t>::max() / 4);
  for (std::size_t d = 0; d < extents.size() && d < dims.size(); ++d) {
    const std::int64_t e = std::max<std::int64_t>(extents[d], 0);
    dims[d] = vz::fdim(e);
    if (e > 0 && values > most / e) return vz::tables::status_no_storage;  // its size in bytes cannot be held
    values *= e;
  }
  if (values > most) return vz::tables::status_no_storage;
  // An array of no values still gets an address, so that a view of it is a view of an array.
  void* p = std::calloc(static_cast<std::size_t>(std::max<std::int64_t>(values, 1)), 4);
  if (p == nullptr) return vz::tables::status_no_storage;
  data_ = p;
  shape_ = vz::fshape(dims.begin(), std::min(extents.size(), dims.size()));
  return 0;
}

void value_array::release() {
  std::free(data_);
  data_ = nullptr;
  shape_ = vz::fshape();
}

// ---- array_family ----

array_family::array_family(std::span<const array_row> rows) : rows_(rows.begin(), rows.end()) {
  std::int32_t last = 0;
  for (const array_row& r : rows_) {
    VZ_CHECK(r.number > last, "storage rows in ascending number");
    last = r.number;
  }
  index_.assign(static_cast<std::size_t>(last) + 1, 0);
  for (std::size_t k = 0; k < rows_.size(); ++k)
    index_[static_cast<std::size_t>(rows_[k].number)] = static_cast<std::int32_t>(k + 1);
  arrays_.resize(rows_.size());
}

void array_family::release_all() {
  for (value_array& a : arrays_) a.release();
}

// ---- table_storage ----

table_storage::table_storage(std::span<const array_row> coefficients, std::span<const array_row> updates,
                             std::span<const array_row> variables)
    : coefficients_(coefficients), updates_(updates), variables_(variables) {
  live_storages().push_back(this);
}

table_storage::~table_storage() {
  auto& all = live_storages();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void table_storage::release_all() {
  coefficients_.release_all();
  updates_.release_all();
  variables_.release_all();
}

namespace {

// Whether an array's rank and argument sets are n arguments first at sets(first), ...
template <class Sets>
bool same_arguments(const array_row& row, std::int32_t n, std::int32_t first, const Sets& sets) {
  if (row.rank != n) return false;
  for (std::int32_t d = 0; d < n && d < max_args; ++d)
    if (row.sets[static_cast<std::size_t>(d)] != sets(first + d)) return false;
  return true;
}

}  // namespace

std::string table_storage::disagreement(bool variables) const {
  using namespace kxkvcom1;
  for (std::int32_t c = 1; c <= numcs; ++c) {
    const std::string name = "coefficient " + std::string(csnam(c).trimmed());
    const char type = cstp(c).view().empty() ? ' ' : cstp(c).view()[0];
    const std::int32_t k = coefficients_.find(c);
    if (type == 's') {
      if (k != 0) return name + " holds strings where the program holds numbers";
      continue;
    }
    if (k == 0) return name + " is not one of the program's";
    const array_row& row = coefficients_.row(k);
    if (row.type != type)
      return name + (type == 'i' ? " holds integers" : " holds reals") + " where the program holds " +
             (row.type == 'i' ? "integers" : "reals");
    if (!same_arguments(row, csnind(c), csstnp(c), csstn)) return name + " is over other sets than the program's";
    if (csiufm(c) == "y" && updates_.find(c) == 0) return name + " is updated where the program does not update it";
  }
  if (!variables) return {};
  for (std::int32_t v = 1; v <= numvc; ++v) {
    const std::int32_t k = variables_.find(v);
    if (k != 0 && !same_arguments(variables_.row(k), vcnind(v), vcstnp(v), vcstn))
      return "variable " + std::string(vcnam(v).trimmed()) + " is over other sets than the program's";
  }
  return {};
}

void table_storage::ssctp(std::int32_t csno, kvbas1::tpcsvcrpointers& rpointers, kvbas1::tpcsvcdpointers&,
                          kvbas1::tpcsvcipointers& ipointers, kvbas1::tpcscpointers&, vz::errmes_t& errmes) {
  const std::int32_t k = coefficients_.find(csno);
  if (k == 0) return termination::stop("SSCTP", "E-Unexpected CSNO", termination::user_err_id, errmes);
  const array_row& row = coefficients_.row(k);
  const value_array& a = coefficients_.array(k);
  if (!a.allocated()) {
    vz_output::vz_to_out_3('t', 0, "\\\\n %% Coeff number ", std::to_string(csno),
                           " \"" + coefficient_name(csno) + "\" is not allocated yet are about to use it.\\\\n");
    return termination::stop("SSCTP", "E-Coeff not allocated", termination::prog_err_id, errmes);
  }
  if (row.type == 'i')
    ipointers.member(member_of(row)) = a.view<std::int32_t>();
  else
    rpointers.member(member_of(row)) = a.view<float>();
}

void table_storage::ssal1c(bool doalloc, bool doinit, std::int32_t csno, std::int32_t, const vz::farray<std::int32_t>& ssz,
                           vz::errmes_t& errmes) {
  {
    const error_watch watch(errmes);
    kvtarsz2("cs", csno, errmes);
    if (watch.new_error()) return;
  }
  const std::int32_t k = coefficients_.find(csno);
  if (k == 0) {
    // A coefficient of the tables that this program does not store: it must not count as allocated.
    vz_output::vz_to_out_3('t', 0, "\\\\n %% Coeff number ", std::to_string(csno),
                           " \"" + coefficient_name(csno) + "\" has no array in this program.");
    return termination::stop("SSAL1C", "E-Unexpected CSNO", termination::user_err_id, errmes);
  }
  const array_row& row = coefficients_.row(k);
  value_array& a = coefficients_.array(k);
  if (doalloc && !obtain(a, row, ssz, "SSAL1C", "the values of coefficient", coefficient_name(csno), errmes)) return;
  if (!doinit || !kvincf::incflg || !a.allocated()) return;
  // A fresh array holds zeros already: filling it with 0 again would only touch every page.
  if (doalloc && kvincf::incfrl == 0.0F && !std::signbit(kvincf::incfrl)) return;
  if (row.type == 'i') {
    const vz::fview<std::int32_t> v = a.view<std::int32_t>();
    std::fill_n(v.data(), a.size(), truncated(kvincf::incfrl));
  } else {
    const vz::fview<float> v = a.view<float>();
    std::fill_n(v.data(), a.size(), kvincf::incfrl);
  }
}

void table_storage::ssda1c(std::int32_t csno, vz::errmes_t&) {
  if (csno < 1 || csno > kxkvcom1::numcs || !kxkvcom1::csisallocated(csno)) return;
  if (const std::int32_t k = coefficients_.find(csno); k != 0) coefficients_.array(k).release();
  kxkvcom1::csisallocated(csno) = false;
}

void table_storage::ssutp(std::int32_t csno, kvbas1::tpcsvcrpointers& rpointers, kvbas1::tpcsvcdpointers&,
                          vz::errmes_t& errmes) {
  const std::int32_t k = updates_.find(csno);
  if (k == 0) return termination::stop("SSUTP", "E-Unexpected CSNO", termination::user_err_id, errmes);
  const value_array& a = updates_.array(k);
  if (!a.allocated()) {
    vz_output::vz_to_out_3('t', 0, "\\\\n %% Updated coeff number ", std::to_string(csno),
                           " \"" + coefficient_name(csno) + "\" is not allocated yet are about to use it.");
    return termination::stop("SSUTP", "E-Coeff not allocated", termination::prog_err_id, errmes);
  }
  rpointers.member(member_of(updates_.row(k))) = a.view<float>();
}

void table_storage::ssaluc(std::int32_t, const vz::farray<std::int32_t>& ssz, vz::errmes_t& errmes) {
  if (kvbas1::usedoubleu)
    return termination::stop("SSALUC", "E-Update changes in 8-byte reals are not held", termination::prog_err_id,
                             errmes);
  for (std::int32_t k = 1; k <= updates_.size(); ++k) {
    value_array& a = updates_.array(k);
    if (a.allocated()) continue;
    const array_row& row = updates_.row(k);
    obtain(a, row, ssz, "SSALUC", "the update changes of coefficient", coefficient_name(row.number), errmes);
  }
  for (std::int32_t c = 1; c <= kxkvcom1::numcs; ++c) {
    if (!(kxkvcom1::csiufm(c) == "y")) continue;
    const std::int32_t k = updates_.find(c);
    if (k == 0) {
      vz_output::vz_to_out_3('t', 0, "\\\\n %% Coeff number ", std::to_string(c),
                             " \"" + coefficient_name(c) + "\" is updated but has no update-change array in this program.");
      termination::stop("SSALUC", "E-Unexpected CSNO", termination::user_err_id, errmes);
      continue;
    }
    kxkvcom1::csucisallocated(c) = updates_.array(k).allocated();
  }
}

void table_storage::ssdauc(vz::errmes_t&) {
  updates_.release_all();
  for (std::int32_t c = 1; c <= kxkvcom1::numcs; ++c) kxkvcom1::csucisallocated(c) = false;
}

void table_storage::ssvtp(std::int32_t vcno, kvbas1::tpcsvcrpointers& rpointers, kvbas1::tpcsvcdpointers&,
                          vz::errmes_t& errmes) {
  const std::int32_t k = variables_.find(vcno);
  if (k == 0) return termination::stop("SSVTP", "E-Unexpected VCNO", termination::user_err_id, errmes);
  const value_array& a = variables_.array(k);
  if (!a.allocated()) {
    vz_output::vz_to_out_3('t', 0, "\\\\n %% Variable number ", std::to_string(vcno),
                           " \"" + variable_name(vcno) + "\" is not allocated yet are about to use it.");
    return termination::stop("SSVTP", "E-Variable not allocated", termination::prog_err_id, errmes);
  }
  rpointers.member(member_of(variables_.row(k))) = a.view<float>();
}

void table_storage::ssalvc(std::int32_t, const vz::farray<std::int32_t>& ssz, vz::errmes_t& errmes) {
  for (std::int32_t k = 1; k <= variables_.size(); ++k) {
    const array_row& row = variables_.row(k);
    const error_watch watch(errmes);
    kvtarsz2("vc", row.number, errmes);
    if (watch.new_error()) continue;
    value_array& a = variables_.array(k);
    if (a.allocated()) continue;
    obtain(a, row, ssz, "SSALVC", "the values of variable", variable_name(row.number), errmes);
  }
}

void table_storage::ssdavc(vz::errmes_t&) { variables_.release_all(); }

void set_precision(std::int32_t copr, std::string_view axtfil, vz::errmes_t& errmes) {
  kvbas1::usedoublec = false;
  kvbas1::usedoubleu = false;
  if (copr != 8) return;
  const std::string name(vz::trim_right(axtfil));
  vz_output::vz_to_out_3('t', 0, "\\\\n %% The Auxiliary Table file \"", name,
                         "\" asks for coefficient values in 8-byte reals (header \"COPR\" holds 8).\\\\n"
                         "   This program holds them in 4-byte reals only.");
  termination::stop("KVPROG", "E-COPR 8 (8-byte reals) not supported: " + name, termination::user_err_id, errmes);
}

}  // namespace vz::storage
