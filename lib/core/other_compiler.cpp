#include "core/other_compiler.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/process_exit.hpp"
#include "core/m_str.hpp"
#include "core/seqfile_deps.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/text_field.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

namespace {

namespace io = vz::io;
namespace deps = vz::seqfile_deps;

// The TEMP value, read once per run.
bool g_temp_read = false;
std::string g_temp;
// The temporary files this process claimed (converted copies, loop sections of the Auxiliary
// Statement file): whatever of them is still there when the run ends, or when the library is
// reset for another run, goes.
std::vector<std::string>& claimed() {
  static std::vector<std::string> names;
  return names;
}
// Tells apart the names this process tries, whatever the random generator gives (a fixed clock
// in the tests, or no seed at all, gives the same digits every time).
std::uint64_t g_name_serial = 0;
void remove_claimed() {
  for (const std::string& n : claimed()) {
    std::error_code ec;
    std::filesystem::remove(n, ec);
  }
  claimed().clear();
}
void reset() {
  remove_claimed();
  g_temp_read = false;
  g_temp.clear();
}
const bool registered = vz::state::register_reset(&reset);
const bool cleanup_registered = vz::register_exit_cleanup(&remove_claimed);

constexpr int k_name_tries = 999999;
constexpr unsigned char k_la_first = 0xFD;

// Number of extra bytes of an la marker of value v.
std::int32_t extra_bytes(std::int64_t v) {
  if (v <= 63) return 0;
  if (v <= 16383) return 1;
  if (v <= 4194303) return 2;
  return 3;
}


bool is_la_build_code(std::string_view c) {
  for (std::string_view k : {"LF95", "IF32", "IF64", "GF32", "GF64", "GFUnix", "IF64IT"}) {
    if (c == k) return true;
  }
  return false;
}

// Reads n bytes; false when they are not all there (status in ios: -1 at the end of the file).
bool read_exact(std::int32_t unit, void* dst, std::size_t n, std::int32_t& ios) {
  std::size_t got = 0;
  ios = io::read_bytes(unit, dst, n, &got);
  return ios == 0 && got == n;
}

}  // namespace

void wr_lse(std::int32_t wrun, std::string_view action, std::int32_t rlen, std::int32_t& nextra,
            vz::errmes_t& errmes) {
  const std::string_view act = vz::trim_right(action);
  if (act != "s" && act != "e") {
    termination::error_stop("WR_LSE", "E-Unexpected ACTION", termination::prog_err_id);
    return;
  }
  const std::int32_t k = extra_bytes(rlen);
  nextra = k;
  const std::uint32_t v = static_cast<std::uint32_t>(rlen) * 4u + static_cast<std::uint32_t>(k);
  unsigned char b[4];
  for (std::int32_t i = 0; i <= k; ++i) {
    const std::int32_t at = act == "s" ? i : k - i;
    b[at] = static_cast<unsigned char>(v >> (8 * i));
  }
  const std::int32_t ios = io::write_bytes(wrun, b, static_cast<std::size_t>(k + 1));
  if (ios != 0) termination::error_stop("WR_LSE", errmes.view(), termination::write_err_id, ios, wrun);
}

void get_rl(std::int32_t rdun, bool, std::int32_t& rlen, std::int32_t& rl_size, bool& eof,
            vz::errmes_t& errmes) {
  rlen = -1;
  rl_size = -1;
  eof = false;
  unsigned char b[4] = {0, 0, 0, 0};
  std::int32_t ios = 0;
  if (!read_exact(rdun, b, 1, ios)) {
    if (ios == io::ios_end_of_file) {
      eof = true;
    } else {
      termination::error_stop("GET_RL", errmes.view(), termination::read_err_id, ios, rdun);
    }
    return;
  }
  const std::int32_t k = b[0] & 3;
  if (k > 0 && !read_exact(rdun, b + 1, static_cast<std::size_t>(k), ios)) {
    termination::error_stop("GET_RL", errmes.view(), termination::read_err_id, ios, rdun);
    return;
  }
  rl_size = k;
  std::uint32_t v = 0;
  for (std::int32_t i = k; i >= 0; --i) v = (v << 8) | b[i];
  rlen = static_cast<std::int32_t>(v >> 2);
}

namespace {

// vztclf, or, with given_wr a connected unit (stream, writable), the same copy written to that
// unit, which is neither opened nor closed here.
void tclf(std::string_view rdfltp, std::string_view rdflnm, std::string_view wrfltp,
          std::string_view wrflnm, std::int32_t given_wr, bool silent, bool& doneok, bool& result,
          vz::errmes_t& errmes) {
  doneok = false;
  result = false;
  std::string verdict;

  const std::string_view rt = vz::trim_right(rdfltp);
  const bool la_read = rt == "laq" || rt == "lah";
  if (!la_read && rt != "fuq" && rt != "fuj") {
    termination::error_stop("VZTCLF", "E-Unexpected RDFLTP", termination::prog_err_id);
    return;
  }
  const bool quick = rt.back() == 'q';
  const std::string_view wt = vz::trim_right(wrfltp);
  const bool writing = !wt.empty();
  const bool la_write = wt == "lah";
  if (writing && !la_write && wt != "fuj") {
    termination::error_stop("VZTCLF", "E-Unexpected WRFLTP", termination::prog_err_id);
    return;
  }

  std::int32_t rd = 0, wr = given_wr;
  vzunit("new", rd, errmes);
  if (given_wr <= 0) vzunit("new", wr, errmes);
  const std::string rname(vz::trim_right(rdflnm));
  const std::string wname(vz::trim_right(wrflnm));

  io::open_spec rs;
  rs.file = rname;
  rs.status = io::status_t::old_file;
  rs.access = io::access_t::stream;
  rs.form = io::form_t::unformatted;
  rs.action = io::action_t::read;
  if (io::open(rd, rs) != 0) {
    if (!silent) vz_output::vz_to_out('t', 0, "Unable to open old file \\\\b", rname);
    doneok = true;
    vzunit("end", rd, errmes);
    if (given_wr <= 0) vzunit("end", wr, errmes);
    return;
  }
  deps::register_file(rd, "", "keep", rname);

  bool out_open = false;
  bool stopped = false;  // an error stop returned: leave without finishing
  // Read and write failures while copying.
  auto read_fail = [&](std::int32_t ios, bool in_record) {
    if (in_record && ios == io::ios_end_of_file) {
      termination::error_stop("VZTCLF", errmes.view(), termination::end_in_read_err_id, ios, rd);
    } else {
      termination::error_stop("VZTCLF", errmes.view(), termination::read_err_id, ios, rd);
    }
    stopped = true;
  };
  auto write = [&](const void* p, std::size_t n) {
    const std::int32_t ios = io::write_bytes(wr, p, n);
    if (ios == 0) return true;
    termination::error_stop("VZTCLF", errmes.view(), termination::write_err_id, ios, wr);
    stopped = true;
    return false;
  };
  auto le32 = [](const unsigned char* b) {
    return static_cast<std::int32_t>(std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) |
                                     (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24));
  };
  const std::string not_form = la_read ? "This is not a Lahey file" : "This is not a Fujitsu file";

  do {  // steps that end by leaving this block go on to the closing step
    if (writing && given_wr > 0) {
      if (la_write && !write(&k_la_first, 1)) break;
    } else if (writing) {
      io::open_spec os;
      os.file = wname;
      os.status = io::status_t::old_file;
      os.access = io::access_t::stream;
      os.form = io::form_t::unformatted;
      if (io::open(wr, os) == 0 && io::close(wr, io::close_t::remove) != 0) {
        if (!silent) {
          vz_output::vz_to_out('t', 0, "Unable to delete existing version of file \\\\b", wname);
        }
        break;
      }
      os.status = io::status_t::new_file;
      if (io::open(wr, os) != 0) {
        if (!silent) vz_output::vz_to_out('t', 0, "Unable to open new file \\\\b", wname);
        break;
      }
      out_open = true;
      deps::register_file(wr, "", "keep", wname);
      if (la_write && !write(&k_la_first, 1)) break;
    }

    unsigned char first = 0;
    std::int32_t ios = 0;
    if (!read_exact(rd, &first, 1, ios)) {
      if (ios != io::ios_end_of_file) {
        read_fail(ios, false);
        break;
      }
      verdict = "This is an emtpy file";
      break;
    }
    if (la_read && first != k_la_first) {
      verdict = not_form;
      break;
    }
    if (!la_read) {
      if (const std::int32_t rs2 = io::rewind(rd); rs2 != 0) {
        vz_output::vz_to_out('t', 0, "\\\\n Error rewinding unit ", m_str::str_from_int(rd),
                             ". IOSTAT=", m_str::str_from_int(rs2));
        errmes = "E-Rewind error";
        termination::error_stop("VZTCLF", errmes.view(), termination::read_err_id, rs2, rd);
        stopped = true;
        break;
      }
    }

    std::vector<char> buf;
    for (;;) {
      // Leading length.
      std::int64_t len = 0;
      std::int32_t k = 0;
      if (la_read) {
        std::int32_t rlen = 0, rl_size = 0;
        bool eof = false;
        get_rl(rd, silent, rlen, rl_size, eof, errmes);
        if (eof) {
          result = true;
          break;
        }
        if (rlen < 0) {
          stopped = true;
          break;
        }
        len = rlen;
        k = rl_size;
      } else {
        unsigned char m[4];
        std::size_t got = 0;
        ios = io::read_bytes(rd, m, 4, &got);
        if (got == 0 && ios == io::ios_end_of_file) {
          result = true;
          break;
        }
        if (ios != 0 && ios != io::ios_end_of_file) {
          read_fail(ios, false);
          break;
        }
        len = le32(m);
        if (got < 4 || len < 0) {  // a cut or negative length is not this framing
          verdict = not_form;
          break;
        }
      }
      if (quick) {
        result = len == 4;
        verdict = not_form;
        break;
      }
      std::int32_t wk = 0;
      if (writing) {
        if (la_write) {
          wr_lse(wr, "s", static_cast<std::int32_t>(len), wk, errmes);
        } else {
          unsigned char m[4];
          for (int i = 0; i < 4; ++i) m[i] = static_cast<unsigned char>(len >> (8 * i));
          if (!write(m, 4)) break;
        }
      }
      // The record's bytes; a length beyond the end of the file fails like the read would.
      std::int64_t here = 0;
      io::get_pos(rd, here);
      io::inquiry q;
      io::inquire_unit(rd, q);
      if (len > q.size - here + 1) {
        io::set_pos(rd, q.size + 1);
        read_fail(io::ios_end_of_file, true);
        break;
      }
      try {
        buf.resize(static_cast<std::size_t>(std::max<std::int64_t>(len, 1)));
      } catch (const std::bad_alloc&) {
        termination::error_stop("VZTCLF", errmes.view(), termination::alloc_err_id, 1);
        stopped = true;
        break;
      }
      if (len > 0 && !read_exact(rd, buf.data(), static_cast<std::size_t>(len), ios)) {
        read_fail(ios, true);
        break;
      }
      if (writing && len > 0 && !write(buf.data(), static_cast<std::size_t>(len))) break;
      // Trailing length.
      std::int64_t tail = 0;
      if (la_read) {
        const std::int64_t lk = len + k;
        const std::size_t size = lk <= 62 ? 1 : lk <= 16382 ? 2 : lk <= 4194302 ? 3 : 4;
        unsigned char m[4];
        if (!read_exact(rd, m, size, ios)) {
          read_fail(ios, true);
          break;
        }
        if ((m[size - 1] & 3u) != size - 1) {
          verdict = not_form;
          break;
        }
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < size; ++i) v = (v << 8) | m[i];
        tail = static_cast<std::int64_t>(v >> 2) - (k + 1);
      } else {
        unsigned char m[4];
        if (!read_exact(rd, m, 4, ios)) {
          read_fail(ios, true);
          break;
        }
        tail = le32(m);
      }
      if (tail != len) {
        verdict = not_form;
        break;
      }
      if (writing) {
        if (la_write) {
          std::int32_t ignored = 0;
          wr_lse(wr, "e", static_cast<std::int32_t>(len + 1 + wk), ignored, errmes);
        } else {
          unsigned char m[4];
          for (int i = 0; i < 4; ++i) m[i] = static_cast<unsigned char>(len >> (8 * i));
          if (!write(m, 4)) break;
        }
      }
    }
  } while (false);

  if (!stopped) {
    doneok = true;
    if (!result && !silent && !verdict.empty()) {
      vz_output::vz_to_out('t', 0, "\\\\n ", verdict, ".\\\\n");
    }
  }
  io::close(rd, io::close_t::keep);
  deps::deregister_file(rd);
  if (out_open) {
    io::close(wr, io::close_t::keep);
    deps::deregister_file(wr);
  }
  vzunit("end", rd, errmes);
  if (given_wr <= 0) vzunit("end", wr, errmes);
}

}  // namespace

void vztclf(std::string_view rdfltp, std::string_view rdflnm, std::string_view wrfltp,
            std::string_view wrflnm, bool silent, bool& doneok, bool& result,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("VZTCLF");
  tclf(rdfltp, rdflnm, wrfltp, wrflnm, 0, silent, doneok, result, errmes);
}

void vzlahtbf(std::string_view filnam, std::int32_t& omess, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZLAHTBF");
  if (deps::rcon(10) != 'y') return;
  bool doneok = false, result = false;
  vztclf("laq", filnam, "   ", "", true, doneok, result, errmes);
  if (doneok && result) omess = 22;
}

void vzclf(bool& convlf, bool& echcon, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCLF ");
  const char c = deps::rcon(12);
  convlf = c == 'y' || c == 'Y';
  echcon = c == 'Y';
  if (c == 'y' || c == 'Y' || c == 'n') return;
  deps::set_rcon(12, 'n');
  if (vz::is_error(errmes)) return;
  termination::error_stop("VZCLF", "E-Unexpected value in VZRCON(12:12): " + std::string(1, c),
                          termination::prog_err_id);
}

void vzcvbf_field(std::string_view filnam, bool& isconv, char* convnm, std::size_t len,
                  vz::errmes_t& errmes) {
  isconv = false;
  if (len < filnam.size()) {
    termination::error_stop("VZCVBF", "E-CONVNM not long enough", termination::prog_err_id);
    return;
  }
  vz::text_field(convnm, len).assign(filnam);
  bool convlf = false, echcon = false;
  vzclf(convlf, echcon, errmes);
  if (convlf) vzlahcvb_field(filnam, echcon, isconv, convnm, len, errmes);
}

void vzlahcvb_field(std::string_view filnam, bool echcon, bool& isconv, char* convnm,
                    std::size_t len, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZLAHCVB");
  isconv = false;
  if (len < filnam.size()) {
    termination::error_stop("VZLAHCVB", "E-CONVNM not long enough", termination::prog_err_id);
    return;
  }
  vz::text_field(convnm, len).assign(filnam);
  const std::string code = deps::compiler_code();
  const bool to_la = code == "LF90";
  if (!to_la && !is_la_build_code(code)) {
    termination::error_stop("VZLAHCVB", "E-Unexpected CMPILE", termination::prog_err_id);
    return;
  }
  bool doneok = false, result = false;
  vztclf(to_la ? "fuq" : "laq", filnam, "   ", "", true, doneok, result, errmes);
  if (!(doneok && result)) return;  // the file already has this build's framing

  // The copy goes to a file that this run claims by creating it, and is written through the
  // unit it was created on; it is removed when its reader closes it, and on any failure.
  vz::ftext<512> tmpnam;
  std::int32_t wr = 0;
  vzunit("new", wr, errmes);
  if (!vzlahtmn_unit(".tmg", wr, tmpnam, errmes)) {
    vzunit("end", wr, errmes);
    return;
  }
  const std::string copy(vz::trim_right(tmpnam.view()));
  deps::register_file(wr, "Converted copy", "delete", copy);
  tclf(to_la ? "fuj" : "lah", filnam, to_la ? "lah" : "fuj", copy, wr, true, doneok, result, errmes);
  const std::int32_t closed = io::close(wr, (doneok && result) ? io::close_t::keep : io::close_t::remove);
  deps::deregister_file(wr);
  if (closed != 0) {
    std::error_code ec;
    std::filesystem::remove(copy, ec);
    termination::error_stop("VZLAHCVB", "E-Cannot write the converted copy", termination::write_err_id, closed,
                            wr);
    vzunit("end", wr, errmes);
    return;
  }
  vzunit("end", wr, errmes);
  if (!(doneok && result)) {
    // The file begins as one of the other framing but does not go on as one: a damaged file, which
    // another try would read the same way.
    vz_output::vz_to_out('t', 0, "\\\\n %% The file \\\\b'", vz::trim_right(filnam),
                         "'\\\\b begins like a binary file written by another compiler,\\\\n   but its records "
                         "are damaged, so it cannot be converted.");
    termination::error_stop("VZLAHCVB", "E-Could not do file conversion", termination::user_err_id);
    return;
  }
  isconv = true;
  vz::text_field(convnm, len).assign(copy);
  if (echcon) {
    const bool fujitsu_first = code == "LF90" || code == "F77L3";
    vz_output::vz_to_out('t', 0,
                         fujitsu_first ? "[Converted Fujitsu file \\\\b" : "[Converted Lahey file \\\\b",
                         "\"", vz::trim_right(filnam), "\"",
                         fujitsu_first ? " to Lahey file \\\\b" : " to Fujitsu file \\\\b", "\"", copy, "\".]");
  }
}

bool vzlahtmn_unit(std::string_view suffix, std::int32_t unit, vz::ftext<512>& tmpnam, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZLAHTMN");
  if (!g_temp_read) {
    g_temp = std::string(vz::trim_right(deps::getenv_value("TEMP")));
    g_temp_read = true;
  }
  std::string dir = g_temp;
  if (dir.empty()) {
    std::error_code ec;
    dir = std::filesystem::temp_directory_path(ec).string();
    if (ec || dir.empty()) dir = ".";
  }
  const std::string tail(vz::trim_right(suffix));
  const std::uint64_t process = static_cast<std::uint64_t>(::getpid());
  for (int attempt = 1; attempt <= k_name_tries; ++attempt) {
    // The random digits, mixed with the process and a count of the names this process tried:
    // a name is never tried twice by one process, and two processes whose generators started
    // alike still try different names. The exclusive create settles any clash that remains.
    const vz::ftext<19> random = deps::random_digits19();
    std::uint64_t v = 0;
    for (const char c : random.view()) v = v * 10 + static_cast<std::uint64_t>(c >= '0' && c <= '9' ? c - '0' : 0);
    v ^= (process * 0x9E3779B97F4A7C15ULL) ^ (++g_name_serial * 0xC2B2AE3D27D4EB4FULL);
    char digits[24];
    std::snprintf(digits, sizeof digits, "%019llu", static_cast<unsigned long long>(v % 10000000000000000000ULL));
    const std::string name = dir + "/vz" + digits + tail;
    io::open_spec s;
    s.file = name;
    s.status = io::status_t::new_file;
    s.access = io::access_t::stream;
    s.form = io::form_t::unformatted;
    s.action = io::action_t::readwrite;
    const std::int32_t st = io::open(unit, s);
    if (st == 0) {
      claimed().push_back(name);
      tmpnam = name;
      return true;
    }
    if (st != io::ios_file_exists && st != io::ios_already_open) break;  // not a question of the name
  }
  vz_output::vz_to_out_1('t', 0,
                         " \\\\n %% Unable to find a suitable name to use when\\\\n    converting "
                         "binary file - see section 15.2.1 of VZD-4.");
  vz_output::vz_to_out_1('t', 0,
                         " Please set Environment variable TEMP to point to a\\\\n   simple place "
                         "such as C:\\TEMP and try again.");
  if (!g_temp.empty()) {
    vz_output::vz_to_out('t', 0, " [At present, it seems that TEMP points to\\\\n   ", g_temp,
                         "]\\\\n");
  } else {
    vz_output::vz_to_out_1('t', 0, " [At present, it seems that TEMP is not set.]\\\\n");
  }
  if (!io::last_message().empty()) vz_output::vz_to_out_1('t', 0, " (" + io::last_message() + ")");
  termination::error_stop("VZLAHTMN", "E-Cannot find new temporary file name",
                          termination::user_err_id);
  return false;
}

void vzlahtmn(std::string_view suffix, vz::ftext<512>& tmpnam, vz::errmes_t& errmes) {
  std::int32_t unit = 0;
  vzunit("new", unit, errmes);
  if (vzlahtmn_unit(suffix, unit, tmpnam, errmes)) io::close(unit, io::close_t::keep);
  vzunit("end", unit, errmes);
}
