#include "command/servant_files.hpp"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/conversions.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "core/seq_files.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/vz_header_interface.hpp"
#include "memory/store_growth.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "run/mslave.hpp"
#include "run/open_files.hpp"

namespace vz::servants {
namespace {

namespace fs = std::filesystem;
using termination::prog_err_id;
using termination::user_err_id;

[[noreturn]] void fail(std::string_view routine, std::string_view message, std::int32_t code, vz::errmes_t& errmes) {
  errmes = message;
  termination::error_stop(routine, errmes.view(), code);
  std::abort();
}

// A value of a file passed between a master and its servants that neither side writes: the file was
// damaged or replaced after it was written, which is for the user to mend, not a program fault.
[[noreturn]] void damaged(std::int32_t u, std::string_view routine, std::string_view message, vz::errmes_t& errmes) {
  vz::io::inquiry q;
  vz::io::inquire_unit(u, q);
  vz_output::vz_to_out_1('t', 0, "\\\\n %% The file '" + q.name +
                                     "' that passes a run between a master and its servants\\\\n   has been damaged.");
  fail(routine, message, user_err_id, errmes);
}

// A Header Array file opened on a unit of its own for the life of the object.
class ha_file {
 public:
  ha_file(std::string_view file, bool make_new, std::string_view routine, std::string_view failure,
          vz::errmes_t& errmes)
      : errmes_(errmes), new_(make_new) {
    vzuni2("new", unit_, "SERVHA", errmes_);
    bool ok = false;
    opflpn(unit_, vz::trim_right(file), make_new ? "new" : "old", "header", ok, errmes_);
    if (!ok) {
      vzunit("end", unit_, errmes_);
      fail(routine, failure, 15500, errmes_);
    }
  }
  ~ha_file() {
    if (new_)
      clnwhf(unit_, "keep", errmes_);
    else
      clseq(unit_, "keep", errmes_);
    vzunit("end", unit_, errmes_);
  }
  ha_file(const ha_file&) = delete;
  ha_file& operator=(const ha_file&) = delete;
  std::int32_t unit() const { return unit_; }

 private:
  vz::errmes_t& errmes_;
  std::int32_t unit_ = 0;
  bool new_;
};

void put_int(std::int32_t u, std::string_view header, std::int32_t v, std::string_view lname, vz::errmes_t& errmes) {
  putim(u, header, &v, 1, 1, 1, 1, lname, errmes);
}
std::int32_t get_int(std::int32_t u, std::string_view header, vz::errmes_t& errmes) {
  std::int32_t v = 0;
  vz::ftext<70> ln;
  getimc(u, header, &v, 1, 1, 1, 1, ln, errmes);
  return v;
}
// A flag stored as 0 or 1; any other value stops with message.
bool get_flag(std::int32_t u, std::string_view header, std::string_view message, vz::errmes_t& errmes) {
  const std::int32_t v = get_int(u, header, errmes);
  if (v != 0 && v != 1) damaged(u, "KVRJSL", message, errmes);
  return v == 1;
}

// The three doubles of the subinterval's position travel bit for bit as six 4-byte integers.
void put_doubles(std::int32_t u, const std::array<double, 3>& d, vz::errmes_t& errmes) {
  std::array<std::int32_t, 6> bits{};
  std::memcpy(bits.data(), d.data(), sizeof d);
  putim(u, "SIDN", bits.data(), 6, 1, 6, 1, "SIDONE, SILEN, SITOT (doubles)", errmes);
}
std::array<double, 3> get_doubles(std::int32_t u, vz::errmes_t& errmes) {
  std::array<std::int32_t, 6> bits{};
  vz::ftext<70> ln;
  getimc(u, "SIDN", bits.data(), 6, 1, 6, 1, ln, errmes);
  std::array<double, 3> d{};
  std::memcpy(d.data(), bits.data(), sizeof d);
  return d;
}

// The number of values of a header of one dimension (or of its first).
std::int32_t header_rows(std::int32_t u, std::string_view header) {
  vz_header_interface::header_facts facts;
  if (!vz_header_interface::get_header_info(u, header, std::nullopt, facts) || facts.dims.empty()) return 0;
  return std::max(facts.dims[0], 0);
}

}  // namespace

void write_job_file(std::string_view file, const job& j, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVWFSL");
  ha_file f(file, true, "KVWFSL", "E-Unable to open Slave Job Info file", errmes);
  const std::int32_t u = f.unit();
  std::array<vz::ftext<512>, 1> cmf{vz::ftext<512>(j.master_cmf)};
  putcv(u, "MCMF", vz::text_array(cmf), 1, 1, 1, 512, "Master Command file name", errmes);
  put_int(u, "LNZ1", j.lhsnz1, "LHSNZ1", errmes);
  putim(u, "NZBG", j.nonzero_capacities.data(), 3, 1, 3, 1, "MMNZ, MMNZ1, MMNZ2 of the master", errmes);
  put_int(u, "US48", j.use48 ? 1 : 0, "USE48 - true if value is 1, false if value is 0", errmes);
  const std::array<std::int32_t, 2> ks{j.ksint, j.ksinta};
  putim(u, "KSNT", ks.data(), 2, 1, 2, 1, "KSINT", errmes);
  put_doubles(u, {j.sidone, j.silen, j.sitot}, errmes);
  put_int(u, "CPDA", j.cpdoac ? 1 : 0, "CPDOAC - true if value is 1, false if value is 0", errmes);
  put_int(u, "PSP1", j.dopostsimpass1 ? 1 : 0, "DoPostsimPass1 - true if value is 1, false if value is 0", errmes);
  const std::int32_t rows = std::max(j.totrow, 1);
  std::vector<float> first = j.first_step;
  first.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(j.columns), 0.0F);
  putrm(u, "MSTS", first.data(), rows, j.columns, rows, j.columns, "Endogenous results from first step (inc subtotals)",
        errmes);
  put_int(u, "P2L2", j.piv2lh2valid ? 1 : 0, "PIV2LH2Valid - true if value is 1, false if value is 0", errmes);
  if (j.start_values.empty()) return;
  std::vector<std::int32_t> sizes;
  std::vector<float> all;
  for (const std::vector<float>& v : j.start_values) {
    sizes.push_back(static_cast<std::int32_t>(v.size()));
    all.insert(all.end(), v.begin(), v.end());
  }
  const auto n = static_cast<std::int32_t>(sizes.size());
  putim(u, "UPDN", sizes.data(), n, 1, n, 1, "Sizes of the updated arrays at the start of the subinterval", errmes);
  if (all.empty()) return;
  const auto t = static_cast<std::int32_t>(all.size());
  putrm(u, "UPDV", all.data(), t, 1, t, 1, "Updated values at the start of the subinterval", errmes);
}

void read_start_values(std::string_view file, job& j, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVRJSL");
  j.start_values.clear();
  ha_file f(file, false, "KVRJSL", "E-Unable to open Slave Job file", errmes);
  const std::int32_t u = f.unit();
  if (!har_files::file_has_header(u, "UPDN")) return;
  const std::int32_t n = header_rows(u, "UPDN");
  std::vector<std::int32_t> sizes(static_cast<std::size_t>(std::max(n, 1)), 0);
  vz::ftext<70> ln;
  getimc(u, "UPDN", sizes.data(), n, 1, n, 1, ln, errmes);
  std::int64_t total = 0;
  for (const std::int32_t s : sizes) {
    if (s < 0) damaged(u, "KVRJSL", "E-Unexpected size of an updated array", errmes);
    total += s;
  }
  const std::int32_t stored = total > 0 && har_files::file_has_header(u, "UPDV") ? header_rows(u, "UPDV") : 0;
  if (stored != total)
    damaged(u, "KVRJSL", "E-Updated values missing from the Slave Job file", errmes);
  std::vector<float> all(static_cast<std::size_t>(std::max<std::int64_t>(total, 1)), 0.0F);
  if (total > 0) getrmc(u, "UPDV", all.data(), stored, 1, stored, 1, ln, errmes);
  std::size_t at = 0;
  for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
    const auto s = static_cast<std::size_t>(sizes[k]);
    j.start_values.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(at), all.begin() + static_cast<std::ptrdiff_t>(at + s));
    at += s;
  }
}

void read_job_file(std::string_view file, std::string_view action, job& j, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVRJSL");
  const std::string_view a = vz::trim_right(action);
  if (a != "psp1" && a != "cmffile" && a != "ksint" && a != "rest")
    fail("KVRJSL", "E-Unexpected ACTION: " + std::string(action), prog_err_id, errmes);
  ha_file f(file, false, "KVRJSL", "E-Unable to open Slave Job file", errmes);
  const std::int32_t u = f.unit();
  vz::ftext<70> ln;
  if (a == "psp1") {
    j.dopostsimpass1 = get_flag(u, "PSP1", "E-Unexpected integer value for MasterDoPostsimPass1", errmes);
    return;
  }
  if (a == "cmffile") {
    std::array<vz::ftext<512>, 1> cmf{};
    getcvc(u, "MCMF", vz::text_array_ref(cmf[0].data(), 512, 1), 1, 1, 1, 512, ln, errmes);
    j.master_cmf = std::string(cmf[0].trimmed());
    return;
  }
  std::array<std::int32_t, 2> ks{};
  getimc(u, "KSNT", ks.data(), 2, 1, 2, 1, ln, errmes);
  j.ksint = ks[0];
  j.ksinta = ks[1];
  const std::array<double, 3> d = get_doubles(u, errmes);
  j.sidone = d[0];
  j.silen = d[1];
  j.sitot = d[2];
  if (a == "ksint") return;
  j.cpdoac = get_flag(u, "CPDA", "E-Unexpected integer value for MasterCPDOAC", errmes);
  j.lhsnz1 = get_int(u, "LNZ1", errmes);
  getimc(u, "NZBG", j.nonzero_capacities.data(), 3, 1, 3, 1, ln, errmes);
  j.use48 = get_flag(u, "US48", "E-Unexpected value for USE48", errmes);
  const std::int32_t rows = std::max(j.totrow, 1);
  {
    // The step of the servant's own system: as many rows and columns as it expects.
    vz_header_interface::header_facts facts;
    const bool found = vz_header_interface::get_header_info(u, "MSTS", std::nullopt, facts);
    const std::int32_t cols = found && facts.dims.size() > 1 ? facts.dims[1] : 1;
    if (!found || facts.dims.empty() || facts.dims[0] != rows || cols != j.columns)
      damaged(u, "KVRJSL", "E-First step of the Slave Job file does not fit this servant", errmes);
  }
  j.first_step.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(j.columns), 0.0F);
  getrmc(u, "MSTS", j.first_step.data(), rows, j.columns, rows, j.columns, ln, errmes);
  j.piv2lh2valid = get_flag(u, "P2L2", "E-Unexpected value for PIV2LH2Valid", errmes);
}

void write_output_file(std::string_view file, const output& o, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVWSLO");
  ha_file f(file, true, "KVWSLO", "E-Unable to open Slave Output file", errmes);
  const std::int32_t rows = std::max(o.rows, 1);
  std::vector<float> r = o.results;
  r.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(o.columns), 0.0F);
  putrm(f.unit(), "MSTS", r.data(), rows, o.columns, rows, o.columns, "MSTSOL results from servant", errmes);
  putrm(f.unit(), "MXRR", o.max_residual_ratios.data(), 3, 1, 3, 1,
        "MaxResidRatxWholeSim results (x=1,2,3) from servant", errmes);
}

void read_output_file(std::string_view file, output& o, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVRSLO");
  ha_file f(file, false, "KVRSLO", "E-Unable to open Slave Output file", errmes);
  const std::int32_t rows = std::max(o.rows, 1);
  o.results.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(o.columns), 0.0F);
  vz::ftext<70> ln;
  getrmc(f.unit(), "MSTS", o.results.data(), rows, o.columns, rows, o.columns, ln, errmes);
  getrmc(f.unit(), "MXRR", o.max_residual_ratios.data(), 3, 1, 3, 1, ln, errmes);
}

namespace {

// The first n entries of a table (fewer when it holds fewer).
template <class T>
std::int64_t held(const vz::farray<T>& a, std::int64_t n) {
  return a.allocated() ? std::min<std::int64_t>(n, a.size()) : 0;
}

std::int32_t count_of(const std::vector<std::int32_t>& v) { return static_cast<std::int32_t>(v.size()); }

void put_ints(std::int32_t u, std::string_view header, const std::vector<std::int32_t>& v, std::string_view lname,
              vz::errmes_t& errmes) {
  const std::int32_t n = count_of(v);
  const std::int32_t one = 0;
  putim(u, header, n > 0 ? v.data() : &one, std::max(n, 1), 1, n, 1, lname, errmes);
}
std::vector<std::int32_t> get_ints(std::int32_t u, std::string_view header, std::int32_t n, vz::errmes_t& errmes) {
  std::vector<std::int32_t> v(static_cast<std::size_t>(std::max(n, 1)), 0);
  vz::ftext<70> ln;
  getimc(u, header, v.data(), std::max(n, 1), 1, n, 1, ln, errmes);
  v.resize(static_cast<std::size_t>(std::max(n, 0)));
  return v;
}
template <std::size_t N>
void put_texts(std::int32_t u, std::string_view header, const std::vector<std::string>& v, std::string_view lname,
               vz::errmes_t& errmes) {
  std::vector<vz::ftext<N>> t;
  for (const std::string& x : v) t.emplace_back(x);
  if (t.empty()) t.emplace_back();
  putcv(u, header, vz::text_array(t), static_cast<std::int32_t>(t.size()), 1, static_cast<std::int32_t>(v.size()),
        static_cast<std::int32_t>(N), lname, errmes);
}
template <std::size_t N>
std::vector<std::string> get_texts(std::int32_t u, std::string_view header, std::int32_t n, vz::errmes_t& errmes) {
  std::vector<vz::ftext<N>> t(static_cast<std::size_t>(std::max(n, 1)));
  vz::ftext<70> ln;
  getcvc(u, header, vz::text_array_ref(t), std::max(n, 1), 1, n, static_cast<std::int32_t>(N), ln, errmes);
  std::vector<std::string> v;
  for (std::int32_t i = 0; i < n; ++i) v.emplace_back(t[static_cast<std::size_t>(i)].view());
  return v;
}

}  // namespace

set_tables run_set_tables(vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  set_tables t;
  auto narrow = [&](std::int64_t v) {
    std::int32_t r = 0;
    vzi8toi4(v, r, errmes);
    return r;
  };
  for (std::int64_t s = 1; s <= held(ssz, numst) && s <= held(stadd, numst); ++s) {
    t.ssz.push_back(ssz(s));
    t.stadd.push_back(stadd(s));
  }
  for (std::int64_t r = 1; r <= held(dxinc3::stel, dxinc1::tpstel); ++r) t.stel.emplace_back(dxinc3::stel(r).view());
  for (std::int64_t i = 1; i <= held(dxinc6::ssmp, dxinc6::nssmp); ++i) t.ssmp.push_back(narrow(dxinc6::ssmp(i)));
  for (std::int64_t i = 1; i <= held(ssios, numss); ++i) t.ssio.push_back(narrow(ssios(i)));
  for (std::int64_t i = 1; i <= held(ssmpst, numss + 1); ++i) t.ssmpst.push_back(narrow(ssmpst(i)));
  for (std::int64_t r = 1; r <= held(rdtxor, numrd); ++r)
    t.rdtxor += rdtxor(r).view().empty() ? ' ' : rdtxor(r).view()[0];
  for (std::int64_t r = 1; r <= held(rdlnm, numrd); ++r) t.rdlnm.emplace_back(rdlnm(r).view());
  return t;
}

void write_set_file(std::string_view file, const set_tables& t, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVWFSL");
  ha_file f(file, true, "KVWFSL", "E-Unable to open Slave Set file", errmes);
  const std::int32_t u = f.unit();
  put_ints(u, "SSZ ", t.ssz, "SSZ - set sizes", errmes);
  put_ints(u, "ELAD", t.stadd, "ELAD", errmes);
  put_texts<12>(u, "STEL", t.stel, "STEL", errmes);
  put_ints(u, "SSMP", t.ssmp, "SSMAP", errmes);
  put_ints(u, "SSIO", t.ssio, "SSIOS", errmes);
  put_ints(u, "SSMS", t.ssmpst, "SSMPST", errmes);
  std::vector<std::string> rdtx;
  for (const char c : t.rdtxor) rdtx.emplace_back(1, c);
  put_texts<1>(u, "RDTX", rdtx, "RDTXOR", errmes);
  put_texts<70>(u, "RDLN", t.rdlnm, "RDLNM", errmes);
}

void read_set_file(std::string_view file, std::int32_t numst, std::int32_t numss, std::int32_t numrd, set_tables& t,
                   vz::errmes_t& errmes) {
  VZ_ROUTINE("KVRSSL");
  ha_file f(file, false, "KVRSSL", "E-Unable to open Slave Set file", errmes);
  const std::int32_t u = f.unit();
  t.ssz = get_ints(u, "SSZ ", numst, errmes);
  t.stadd = get_ints(u, "ELAD", numst, errmes);
  t.stel = get_texts<12>(u, "STEL", header_rows(u, "STEL"), errmes);
  t.ssmp = get_ints(u, "SSMP", header_rows(u, "SSMP"), errmes);
  t.ssio = get_ints(u, "SSIO", numss, errmes);
  t.ssmpst = get_ints(u, "SSMS", numss + 1, errmes);
  t.rdtxor.clear();
  for (const std::string& c : get_texts<1>(u, "RDTX", numrd, errmes)) t.rdtxor += c.empty() ? ' ' : c[0];
  t.rdlnm = get_texts<70>(u, "RDLN", numrd, errmes);
}

std::string set_tables_difference(const set_tables& a, const set_tables& b) {
  if (a.ssz != b.ssz) return "SSZ";
  if (a.stadd != b.stadd) return "ELAD";
  if (a.stel != b.stel) return "STEL";
  if (a.ssmp != b.ssmp) return "SSMP";
  if (a.ssio != b.ssio) return "SSIO";
  if (a.ssmpst != b.ssmpst) return "SSMS";
  if (a.rdtxor != b.rdtxor) return "RDTX";
  if (a.rdlnm != b.rdlnm) return "RDLN";
  return "";
}

bool read_stop_file(const std::string& file, std::string& line) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return false;
  std::ifstream in(file, std::ios::binary);
  line.clear();
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > 70) line.resize(70);
  return true;
}

}  // namespace vz::servants

void kvrjsl(std::string_view action, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVRJSL");
  vz::servants::job j;
  vz::servants::read_job_file(mslave::thisslavejobinfofile.trimmed(), action, j, errmes);
  if (vz::trim_right(action) == "cmffile") mslave::mastercmffile = j.master_cmf;
}

void kvrssl(vz::errmes_t& errmes) {
  VZ_ROUTINE("KVRSSL");
  using namespace kxkvcom1;
  vz::servants::set_tables master;
  vz::servants::read_set_file(mslave::thisslavesetinfofile.trimmed(), numst, numss, numrd, master, errmes);
  // The tables of the same model: a file whose tables do not fit this servant's model is not its
  // master's.
  if (static_cast<std::int64_t>(master.ssz.size()) != numst || ssz.size() < numst || stadd.size() < numst ||
      ssios.size() < numss || ssmpst.size() < numss + 1 || rdtxor.size() < numrd) {
    errmes = "E-Slave Set file does not fit this model";
    termination::error_stop("KVRSSL", errmes.view(), termination::prog_err_id);
    return;
  }
  for (std::int32_t s = 1; s <= numst; ++s) {
    ssz(s) = master.ssz[static_cast<std::size_t>(s - 1)];
    stadd(s) = master.stadd[static_cast<std::size_t>(s - 1)];
  }
  // The element store grows to hold the master's element names.
  const auto nel = static_cast<std::int32_t>(master.stel.size());
  if (nel > dxinc3::mmel) kvincp(nel, dxinc3::mmel, "MMEL", errmes);
  dxinc1::tpstel = nel;
  for (std::int32_t r = 1; r <= nel; ++r) dxinc3::stel(r) = master.stel[static_cast<std::size_t>(r - 1)];
  // The subset maps, widened to the store's 8 bytes.
  const auto nmap = static_cast<std::int64_t>(master.ssmp.size());
  if (dxinc6::dssmp < std::max<std::int64_t>(nmap, 1)) dxinc6::allssm("d", std::max<std::int64_t>(nmap, 1), errmes);
  dxinc6::nssmp = nmap;
  for (std::int64_t i = 1; i <= nmap; ++i) dxinc6::ssmp(i) = master.ssmp[static_cast<std::size_t>(i - 1)];
  for (std::int32_t i = 1; i <= numss; ++i) ssios(i) = master.ssio[static_cast<std::size_t>(i - 1)];
  for (std::int32_t i = 1; i <= numss + 1; ++i) ssmpst(i) = master.ssmpst[static_cast<std::size_t>(i - 1)];
  for (std::int32_t r = 1; r <= numrd; ++r)
    rdtxor(r) = std::string(1, r <= static_cast<std::int32_t>(master.rdtxor.size())
                                   ? master.rdtxor[static_cast<std::size_t>(r - 1)]
                                   : ' ');
}

bool kvslst(vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSLST");
  if (!mslave::isslave) {
    errmes = "E-Non-servant should not call this routine";
    termination::error_stop("KVSLST", errmes.view(), termination::prog_err_id);
  }
  const std::string file(mslave::thisslavestopfile.trimmed());
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return false;
  std::filesystem::remove(file, ec);
  vz_output::vz_to_out_1('t', 0,
                         " [Servant running KMSTSL=" + std::to_string(mslave::thisslavekmstsl) +
                             " has been told to stop by the master program.]");
  return true;
}

void kvcssf(std::int32_t k, vz::errmes_t&) {
  VZ_ROUTINE("KVCSSF");
  if (k < 1 || k > 3) return;
  mslave_methods::write_stop_file(std::string(mslave::slavestopfile[static_cast<std::size_t>(k)].trimmed()),
                                "slave-stop");
}
