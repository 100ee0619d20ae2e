#include "command/cmf_params.hpp"

#include <algorithm>
#include <filesystem>
#include <string>

#include "run/line_scan.hpp"
#include "command/vzcm.hpp"
#include "core/io_runtime.hpp"
#include "run/open_files.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "core/state.hpp"
#include "core/run_cause.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "manref/vzmanref.hpp"
#include "model/kvbas1.hpp"
#include "run/mslave.hpp"

namespace kvrwcmf_state {
namespace {
const bool registered = vz::state::register_reset(&reset);
}
void reset() {
  foundparamorigfile = false;
  foundparamnoncommentpart = false;
  translated.clear();
}
}  // namespace kvrwcmf_state

namespace {

constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";
constexpr std::size_t max_before_comment = 500;

// The text before the comment of the first n characters of line.
std::string before_comment_text(const std::string& line, std::size_t n) {
  std::string copy = line.substr(0, std::min(n, line.size()));
  copy.resize(std::max<std::size_t>(n, 1), ' ');
  std::int32_t len = 0;
  vz::errmes_t e;
  vzisex(copy, len, e);
  return copy.substr(0, static_cast<std::size_t>(len));
}

// Length of the text before the comment of the first n characters of line.
std::int32_t before_comment(const std::string& line, std::size_t n) {
  return static_cast<std::int32_t>(before_comment_text(line, n).size());
}

void translation_note(std::string_view cmf) {
  using kvrwcmf_state::foundparamnoncommentpart;
  vz_output::vz_to_out('t', 0, "\\\\n [Have translated parameters <px> occurring in the original Command file \\\\b",
                       "\"", vz::trim_right(cmf), "\".]\\\\n");
  if (!foundparamnoncommentpart)
    vz_output::vz_to_out_1('t', 0, " [No such parameters were found in non-comment parts of the file.]");
}

}  // namespace

void kvrwcmf(std::string_view thiscmfname, vz::ftext<512>& newcmfname, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVRWCMF");
  const char* me = "KVRWCMF";
  using namespace kvrwcmf_state;
  kvbas1::newcmffilewritten = false;
  newcmfname.clear();

  std::int32_t unit = 0;
  vzuni2("new", unit, "CMFUN ", errmes);
  if (vz::is_error(errmes)) return;
  bool openok = false;
  opflpn(unit, vz::trim_right(thiscmfname), "old", "formatted", openok, errmes);
  if (vz::is_error(errmes)) return;
  if (!openok) {
    vzunit("end", unit, errmes);
    errmes = "E-Could not open original Command file";
    termination::error_stop(me, errmes.view(), termination::user_err_id);
    return;
  }
  auto read_error = [&](std::int32_t ios) {
    termination::error_stop(me, errmes.view(), termination::read_err_id, ios, unit);
    if (!vz::is_error(errmes)) errmes = "E-Read error in Command file";
  };

  // First pass: count the lines.
  std::string line;
  std::int32_t nlines = 0;
  for (;;) {
    const std::int32_t ios = vz::io::read_line(unit, line);
    if (ios == vz::io::ios_end_of_file) break;
    if (ios != vz::io::ios_ok) return read_error(ios);
    ++nlines;
  }
  vz::io::rewind(unit);
  translated.clear();
  vzcm::vzalcmfl(nlines, errmes);
  if (vz::is_error(errmes)) return;

  for (std::int32_t ln = 1; ln <= nlines; ++ln) {
    const std::int32_t ios = vz::io::read_line(unit, line);
    if (ios != vz::io::ios_ok) return read_error(ios);
    // A UTF-8 byte-order mark (an editor's mark of the encoding) is no part of the first word.
    if (ln == 1 && line.starts_with(utf8_byte_order_mark)) line.erase(0, utf8_byte_order_mark.size());
    if (line.size() > 512) line.resize(512);
    const std::size_t lenthisline = vz::trim_right(line).size();
    const std::int32_t l0 = before_comment(line, std::max<std::size_t>(lenthisline, 1));
    if (l0 > static_cast<std::int32_t>(max_before_comment)) {
      vz::run_cause::at_command_line(vz::trim_right(thiscmfname), ln);
      vz_output::vz_to_out_1('t', 0,
                             "\\\\n %% This line of the new Command file is too long.\\\\n  At most 500 characters are "
                             "allowed in each line.\\\\n The line in question begins with:");
      vz_output::vz_to_out('t', 0, "  ", before_comment_text(line, lenthisline).substr(0, max_before_comment));
      vzmanref::manreftt("vzd3.2.7", "[See Section 2.7 of VZD-3.]", errmes);
      errmes = "E-Line too long";
      termination::error_stop(me, errmes.view(), termination::user_err_id);
      return;
    }
    std::string nl = line;
    nl.resize(512, ' ');
    auto lennewline = static_cast<std::int32_t>(std::max<std::size_t>(lenthisline, 1));
    std::int32_t l = l0;
    // Substitute from the end of the line. Text just inserted is never scanned again, so a value
    // that names a marker (its own included) is taken literally.
    std::size_t limit = mslave::isslave ? 0 : nl.size();
    while (limit >= 2) {
      const std::size_t k0 = nl.rfind("<p", limit - 2);
      if (k0 == std::string::npos) break;
      const std::size_t k = k0 + 1;  // 1-based
      if (k + 3 > nl.size() || nl[k0 + 2] < '0' || nl[k0 + 2] > '9' || nl[k0 + 3] != '>') break;
      const int n = nl[k0 + 2] - '0';
      foundparamorigfile = true;
      if (static_cast<std::int32_t>(k) < l) foundparamnoncommentpart = true;
      const std::int32_t v = kvbas1::lencmfparam[static_cast<std::size_t>(n)];
      if (kvbas1::cmfparamset[static_cast<std::size_t>(n)] && v > 0) {
        const std::string_view value =
            kvbas1::cmfparam[static_cast<std::size_t>(n)].view().substr(0, static_cast<std::size_t>(std::min(v, 512)));
        nl.replace(k0, 4, value);
        nl.resize(512, ' ');
        lennewline = std::min(512, lennewline + v - 4);
      } else if (static_cast<std::int32_t>(k) < l) {
        // A parameter that no "-pN=" gives would leave a hole in a statement (a file name of its
        // own suffix only, a shock of nothing): the user's error, not an empty value.
        const std::string marker = "<p" + std::string(1, static_cast<char>('0' + n)) + ">";
        vz::run_cause::at_command_line(vz::trim_right(thiscmfname), ln);
        vz_output::vz_to_out('t', 0, "\\\\n %% The Command file uses the parameter ", marker, ", but no \"-p",
                             std::string(1, static_cast<char>('0' + n)),
                             "=\" on the command line gives its value.\\\\n  The line in question is:");
        vz_output::vz_to_out('t', 0, "  ", vz::trim_right(std::string_view(line).substr(0, max_before_comment)));
        vz_output::vz_to_out('t', 0, "  (Line ", std::to_string(ln), " of Command file '", vz::trim_right(thiscmfname),
                             "'.)");
        errmes = "E-Command-file parameter " + marker + " not set on command line";
        termination::error_stop(me, errmes.view(), termination::user_err_id);
        return;
      } else {
        // In a comment it does not matter.
        nl.erase(k0, 4);
        nl.resize(512, ' ');
        lennewline = lennewline - 4;
      }
      l = before_comment(nl, static_cast<std::size_t>(std::max(lennewline, 1)));
      limit = k0;
    }
    if (before_comment(nl, static_cast<std::size_t>(std::max(lennewline, 1))) >
        static_cast<std::int32_t>(max_before_comment)) {
      vz_output::vz_to_out_1('t', 0,
                             "\\\\n %% This line of the new Command file is too long.\\\\n  At most 500 characters are "
                             "allowed in each line.\\\\n The line in question begins with:");
      vz_output::vz_to_out('t', 0, "  ",
                           before_comment_text(nl, static_cast<std::size_t>(lennewline)).substr(0, max_before_comment));
      vz_output::vz_to_out('t', 0,
                           "\\\\n [This new Command file was produced by inserting command-line parameter values    "
                           "into the original Command file\\\\b \"",
                           vz::trim_right(thiscmfname), "\".]");
      vz_output::vz_to_out_1('t', 0,
                             " \\\\n It is your responsibilty to modify the original \\\\n  Command file so that this "
                             "does not happen.\\\\n Remember that each statement (ending with \";\") can \\\\n  be split "
                             "over several lines of the file.");
      vzmanref::manreftt("cmfparm", "[See Section 2.9 of VZD-3.]", errmes);
      errmes = "E-New Line too long after command-line parameter substitution";
      termination::error_stop(me, errmes.view(), termination::user_err_id);
      return;
    }
    if (vzcm::numcmflines >= vzcm::dimcmflines) {
      errmes = "E-DimCMFLines too small";
      termination::error_stop(me, errmes.view(), termination::prog_err_id);
      return;
    }
    ++vzcm::numcmflines;
    vzcm::cmflines(vzcm::numcmflines) = std::string_view(nl).substr(0, static_cast<std::size_t>(std::max(lennewline, 1)));
    translated += vz::trim_right(vzcm::cmflines(vzcm::numcmflines).view());
    translated += '\n';
  }

  if (!kvbas1::newcmfsetcommandline) {
    clseq(unit, "keep", errmes);
    if (foundparamorigfile) translation_note(thiscmfname);
    vzunit("end", unit, errmes);
    return;
  }

  // Write the translated lines to the new Command file.
  const std::string_view given = vz::trim_right(kvbas1::newcmfnamecommandline.view());
  const std::size_t n = std::max<std::size_t>(1, given.size());
  std::string name(kvbas1::newcmfnamecommandline.view().substr(0, n));
  bool has_suffix = false;
  if (n > 3) {
    std::string tail = name.substr(n - 4);
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    has_suffix = tail == ".cmf";
  }
  if (!has_suffix) {
    if (n > 508) {
      vz_output::vz_to_out_1('t', 0,
                             "\\\\n %% Command-line -newcmf=filename too long, cannot add \".cmf\" file extension.");
      vzmanref::manreftt("newcmf", "[See Section 2.9.1 of VZD-3.]", errmes);
      errmes = "E-newcmf=filename too long";
      termination::error_stop(me, errmes.view(), termination::user_err_id);
      return;
    }
    name += ".cmf";
  }
  std::int32_t out = 0;
  vzuni2("new", out, "NWCMF ", errmes);
  if (vz::is_error(errmes)) return;
  const bool replaces = vz::io::exists(name);
  opflpn(out, name, "new", "formatted", openok, errmes);
  if (vz::is_error(errmes)) return;
  if (!openok) {
    errmes = "E-Could not open new Command file";
    termination::error_stop(me, errmes.view(), termination::user_err_id);
    return;
  }
  // The new Command file stays on disk whatever the run's end: it is the Command file the run
  // goes on from, and the user's to look at when the run fails. One that replaces an earlier file
  // waits until the run knows every file it reads (that file may be one of them): kept at any end
  // from then on.
  if (!replaces) vz::io::set_publish(out, vz::io::publish_t::at_close);
  for (std::int32_t ln = 1; ln <= vzcm::numcmflines; ++ln) {
    const std::string_view t = vzcm::cmflines(ln).view();
    const std::int32_t ios = vz::io::write_line(out, t.substr(0, std::max<std::size_t>(1, vz::trim_right(t).size())));
    if (ios != vz::io::ios_ok) {
      termination::error_stop(me, errmes.view(), termination::write_err_id, ios, out);
      if (!vz::is_error(errmes)) errmes = "E-Write error on new Command file";
      return;
    }
  }
  clseq(out, "keep", errmes);
  clseq(unit, "keep", errmes);
  kvbas1::newcmffilewritten = true;
  newcmfname = name;
  if (foundparamorigfile) translation_note(thiscmfname);
  vz_output::vz_to_out('t', 0, "New Command file (contains translated parameters passed in) is: \\\\b   ",
                       vz::trim_right(name));
  vz_output::vz_to_out_1('t', 0, " [Will now proceed as if this were the original CMF file.]");
  // Its name takes the original's place in the outputs' names too: <cmf> and the names made from
  // the Command file's.
  {
    auto stem_of = [](std::string_view file) {
      return std::filesystem::path(std::string(vz::trim_right(file))).stem().string();
    };
    const std::string stem = stem_of(name);
    vz_output::vz_to_out('t', 0, " (So <cmf> in the file names of the Command file stands for '", stem,
                         "',\\\\n  and the outputs named after the Command file by default, the Solution file",
                         "\\\\n  among them, are named after '", stem, "', not after '", stem_of(thiscmfname), "'.)");
  }
  if (!foundparamorigfile)
    vz_output::vz_to_out('t', 0, " %\\", m_str::str_from_int(0),
                         "INFORMATION. Did not find any parameters <px> in\\\\n  the original Command file \\\\b\"",
                         vz::trim_right(thiscmfname), "\".");
  vzunit("end", unit, errmes);
  vzunit("end", out, errmes);
}
