#include "core/platform_constants.hpp"

#include <cblas.h>
#include <omp.h>

#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "core/build_info.hpp"
#include "core/ftext.hpp"
#include "core/os_files.hpp"
#include "core/os_seam.hpp"
#include "core/os_start.hpp"
#include "core/vzrun.hpp"
#include "core/process_exit.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

namespace {

// Compiler codes and their short forms kept in the run-control switches.
struct compiler_code {
  std::string_view code;   // 6 characters
  std::string_view short_form;
};
constexpr std::array<compiler_code, 10> compiler_codes{{
    {"LF90  ", "L9"}, {"LF95  ", "L5"}, {"IF32  ", "I3"}, {"IF64  ", "I6"}, {"IF64IT", "4I"},
    {"Unix  ", "UN"}, {"??    ", "??"}, {"GFUnix", "GU"}, {"GF32  ", "G3"}, {"GF64  ", "G6"},
}};
constexpr std::string_view build_compiler_code = "GF64  ";
// Positions of the compiler's short form in the run-control switches.
constexpr std::size_t compiler_pos = 27;

bool key_is(std::string_view key, std::string_view name) {
  return vz::trim_right(key) == name;
}

std::string name7(const std::string& s) {
  return vz::ftext<7>(s).str();
}

// Text of a real with one decimal, right-justified in the first eight of nine places (the last
// place stays blank), as the memory report shows it.
std::string real_one_decimal(float v) {
  char buf[32];
  if (v == 0.0f) return "     0.0*";
  const bool fixed = (v > 0 && v < 0.95e6f) || (v < 0 && -v < 0.95e5f);
  if (fixed) {
    std::snprintf(buf, sizeof buf, "%8.1f ", static_cast<double>(v));
  } else {
    std::snprintf(buf, sizeof buf, "%8.1E ", static_cast<double>(v));
  }
  std::string s = buf;
  if (s.size() != 9) s = std::string(1, v > 0 ? '+' : '-') + std::string(7, '*') + " ";
  return s;
}

}  // namespace

void vzbnf1(std::string_view key, std::int32_t& value, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZBNF1");
  struct entry {
    std::string_view key;
    std::int32_t value;
  };
  static constexpr std::array<entry, 14> fixed{{
      {"ff", 12},
      {"mmrli", 8000},
      {"mmrlr", 8000},
      {"mmrlch", 30000},
      {"mmrdr", 200},
      {"tab", 9},
      {"page width", 132},
      {"page length", 58},
      {"chprl", 4},
      {"chpi", 4},
      {"machf", 6},
      {"mxrecl", 32000},
      {"max read length", 512},
      {"ctrlz", 26},
  }};
  const std::string_view k = vz::trim_right(key);
  for (const entry& e : fixed) {
    if (k == e.key) {
      value = e.value;
      return;
    }
  }
  const bool by_system = k == "case-sensitive file names" || k == "dirsep";
  if (!by_system) {
    errmes = "E-Unexpected key";
    termination::error_stop("VZBNF1", errmes.view(), termination::prog_err_id);
    return;
  }
  const std::string os = vz::os::system_name();
  const bool windows = os == "windows";
  if (!windows && os != "unix") {
    errmes = "E-Unexpected OpSystem:" + name7(os);
    termination::error_stop("VZBNF1", errmes.view(), termination::prog_err_id);
    return;
  }
  if (k == "dirsep") {
    value = windows ? 92 : 47;
  } else {
    value = windows ? 0 : 1;
  }
}

void vzbnfc(std::string_view key, vz::text_field chst, std::int32_t& length,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("VZBNFC");
  struct entry {
    std::string_view key;
    std::string_view text;
  };
  static const std::array<entry, 5> table{{
      {"npch", std::string_view("\x01", 1)},
      {"max real", "3.39E38"},
      {"min real", "-3.39E38"},
      {"max int", "2147483647"},
      {"min int", "-2147483647"},
  }};
  for (const entry& e : table) {
    if (key_is(key, e.key)) {
      chst.assign(e.text);
      length = static_cast<std::int32_t>(e.text.size());
      return;
    }
  }
  vz_output::vz_to_out('t', 0, "\\\\n Unexpected KEY '", vz::trim_right(key), "'.");
  errmes = "E-Unexpected key";
  termination::error_stop("VZBNFC", errmes.view(), termination::user_err_id);
}

void vzscmp(vz::errmes_t& errmes) {
  for (const compiler_code& c : compiler_codes) {
    if (c.code == build_compiler_code) {
      vzrun::vzrcon.at(compiler_pos) = c.short_form[0];
      vzrun::vzrcon.at(compiler_pos + 1) = c.short_form[1];
      return;
    }
  }
  errmes = "E-Unknown compiler:" + std::string(build_compiler_code);
  termination::error_stop("VZSCMP", errmes.view(), termination::prog_err_id);
}

void vzccmp(vz::text_field cmpile, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCCMP");
  if (cmpile.size() < 6 && !vz::is_error(errmes)) {
    errmes = "E-CMPILE not long enough";
    termination::error_stop("VZCCMP", errmes.view(), termination::prog_err_id);
    return;
  }
  const std::string_view form = vzrun::vzrcon.sub(compiler_pos, compiler_pos + 1);
  for (const compiler_code& c : compiler_codes) {
    if (c.short_form == form) {
      cmpile.assign(c.code);
      return;
    }
  }
  errmes = "E-Unknown compiler:" + std::string(form);
  termination::error_stop("VZCCMP", errmes.view(), termination::prog_err_id);
}

void vzccver(vz::text_field compilerversionstring, vz::errmes_t&) {
  compilerversionstring.assign(vz::build_info::compiler() + " 64 bit");
}

namespace {

[[noreturn]] void machine_constant_out_of_range(std::int32_t inum, std::string_view name) {
  char num[16];
  std::snprintf(num, sizeof num, "%3d", static_cast<int>(inum));
  std::string line = " INUM =";
  line += num;
  line += " OUT OF RANGE IN ";
  line += name;
  line += ". EXECUTION TERMINATED.\n";
  vz::os::write_terminal(line);
  vz::process_exit(4);
}

}  // namespace

float fd05a(std::int32_t inum) {
  static constexpr std::array<std::uint32_t, 5> bits{0x34000032u, 0x33800008u, 0x00000001u,
                                                      0x00800028u, 0x7F7FFFBDu};
  if (inum < 1 || inum > 5) machine_constant_out_of_range(inum, "FD05A");
  return std::bit_cast<float>(bits[static_cast<std::size_t>(inum - 1)]);
}

double fd05ad(std::int32_t inum) {
  static constexpr std::array<std::uint64_t, 5> bits{
      0x3CB000000000000Eull, 0x3CA0000000000037ull, 0x0000000000000001ull,
      0x0010000000000011ull, 0x7FEFFFFFFFFFFFE2ull};
  if (inum < 1 || inum > 5) machine_constant_out_of_range(inum, "FD05AD");
  return std::bit_cast<double>(bits[static_cast<std::size_t>(inum - 1)]);
}

void vztoobigtoa(std::int64_t totalsizebytes, std::string_view, bool& sizetoobig,
                 std::int64_t& maxsizeallowed, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZTooBigToA");
  sizetoobig = false;
  maxsizeallowed = 0;
  vz::ftext<6> code;
  vzccmp(code, errmes);
  if (vz::is_error(errmes)) return;
  if (code == "LF95" || code == "IF32" || code == "GF32") {
    constexpr std::int64_t limit = 1800000000;
    maxsizeallowed = limit;
    sizetoobig = totalsizebytes > limit;
  }
}

namespace vz::memory_probe {

block_source heap() {
  return {[](std::size_t bytes) { return std::malloc(bytes); }, [](void* p) { std::free(p); }};
}

block_source& current_source() {
  static block_source s = heap();
  return s;
}

namespace {

void reset() { current_source() = heap(); }
const bool registered = vz::state::register_reset(&reset);

// The four blocks of one trial. Blocks of a failed trial are kept until released.
class trial_blocks {
 public:
  explicit trial_blocks(const block_source& src) : src_(src) {}
  ~trial_blocks() { release(); }
  trial_blocks(const trial_blocks&) = delete;
  trial_blocks& operator=(const trial_blocks&) = delete;

  // Asks for four blocks of reals/4 reals each; on success they are given back at once.
  bool attempt(std::int64_t reals, std::int32_t chprl) {
    release();
    const std::size_t bytes = static_cast<std::size_t>(reals / 4) * static_cast<std::size_t>(chprl);
    if (bytes == 0) return true;  // four empty arrays
    for (int k = 0; k < 4; ++k) {
      void* p = src_.get(bytes);
      if (p == nullptr) return false;
      held_.push_back(p);
    }
    release();
    return true;
  }
  void release() {
    for (void* p : held_) src_.put(p);
    held_.clear();
  }

 private:
  const block_source& src_;
  std::vector<void*> held_;
};

}  // namespace

bool largest_allocatable(const block_source& src, std::int32_t chprl, std::int32_t& reals,
                         vz::errmes_t& errmes) {
  constexpr std::int64_t top = std::numeric_limits<std::int32_t>::max();
  trial_blocks blocks(src);
  std::int64_t trydim = 1048576 / chprl;
  std::int64_t maxsucc = 0;
  std::int64_t minfail = 0;
  for (;;) {
    if (blocks.attempt(trydim, chprl)) {
      maxsucc = trydim;
      if (minfail != 0) break;
      if (trydim == top) {
        minfail = top;
        break;
      }
      trydim = trydim > 1073741823 ? top : trydim * 2;
    } else {
      if (maxsucc != 0) {
        minfail = trydim;
        break;
      }
      blocks.release();
      minfail = trydim;
      trydim /= 2;
    }
  }
  if (maxsucc > minfail) {
    errmes = "E-MAXSUCC,MINFAIL problem";
    termination::error_stop("VZHMEM", errmes.view(), termination::prog_err_id);
    return false;
  }
  if (maxsucc < minfail) {
    const std::int64_t mingap = 10485760 / chprl;
    do {
      blocks.release();
      trydim = (maxsucc + minfail) / 2;
      if (blocks.attempt(trydim, chprl)) {
        maxsucc = trydim;
      } else {
        minfail = trydim;
      }
    } while (minfail - maxsucc > mingap);
  }
  reals = static_cast<std::int32_t>(maxsucc);
  return true;
}

}  // namespace vz::memory_probe

void vzhmem(std::string_view text, float& rmbyte, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZHMEM");
  std::int32_t chprl = 0;
  vzbnf1("chprl", chprl, errmes);
  std::int32_t reals = 0;
  if (!vz::memory_probe::largest_allocatable(vz::memory_probe::current_source(), chprl, reals,
                                             errmes)) {
    return;
  }
  rmbyte = static_cast<float>(reals) * static_cast<float>(chprl) / 1048576.0f;
  const std::string number(vz::trim_right(real_one_decimal(rmbyte)));
  vz_output::vz_to_out('t', 0, "\\\\n (Are approx ", number,
                       " Mb of allocatable memory available\\\\n ", vz::trim_right(text), ".)");
}

void vz_echo_omp_info(vz::errmes_t&) {
  VZ_ROUTINE("vz_echo_omp_info");
  vz_output::vz_to_out_1('t', 0, " BLAS library: OpenBlas");
  const int threads = omp_get_max_threads();
  vz_output::vz_to_out('t', 0, " OPENMP number of threads: ", m_str::str_from_int(threads));
  // The BLAS library's own threads, which are not OpenMP's: under a limit on the run's memory the
  // program gives it fewer (see os_start.hpp).
  const int blas = openblas_get_num_threads();
  const vz::os::blas_settlement s = vz::os::blas_threads_settled();
  std::string why;
  if (s.threads > 0) {
    why = s.asked > 0 ? " (OPENBLAS_NUM_THREADS=" + std::to_string(s.asked) + " lowered under the limit on the run's memory)"
                      : " (one under the limit on the run's memory, where OPENBLAS_NUM_THREADS gives no number)";
  }
  vz_output::vz_to_out('t', 0, " BLAS number of threads: ", m_str::str_from_int(blas), why);
}

void vz_echo_svn_rev() {
  vz_output::vz_to_out('t', 0, " Built on ", vz::build_info::date(), " from commit ", vz::build_info::commit(), ".");
}

void vzeopsys(vz::errmes_t&) {
  const std::optional<std::string> caption = vz::os::system_caption();
  const vz::ftext<128> field(caption ? *caption : std::string("Unknwon/ Error retrieving info"));
  vz_output::vz_to_out('t', 0, " Operating System is ", field.trimmed());
}
