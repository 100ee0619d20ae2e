#include "output/hmd_line.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "command/component_numbers.hpp"
#include "core/conversions.hpp"
#include "core/io_runtime.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/platform_constants.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/header_checks.hpp"
#include "manref/vzmanref.hpp"
#include "run/line_scan.hpp"
#include "run/run_helpers.hpp"

namespace {

constexpr std::string_view nl = "\\\\n";
constexpr std::int32_t line_buffer = 512;

bool is_word(std::string_view w, std::string_view keyword) {
  if (w.size() != keyword.size()) return false;
  for (std::size_t i = 0; i < w.size(); ++i)
    if (m_str::lower_map[static_cast<unsigned char>(w[i])] != static_cast<unsigned char>(keyword[i])) return false;
  return true;
}

std::string digits(std::int64_t v) { return std::to_string(v); }

}  // namespace

void txhmdf2(std::int32_t actun, std::span<std::int32_t> dimsz, std::int32_t& numdim, bool knowtp, char& dattp,
             vz::text_field dftopt, bool& imeof, bool& isok, std::int32_t& lengthstrings, bool& hdfnd,
             vz::text_field header, bool& lnfnd, vz::text_field lname, bool cfchk, bool& cffnd, std::int32_t mdstnm,
             std::int32_t ndstnm, const vz::text_array& dsstnm, std::span<const std::int64_t> dssetsize,
             vz::text_field csname, bool& argfound, bool& argok, std::int32_t& narg, std::span<std::int32_t> arg,
             std::span<vz::ftext<12>> arge, vz::text_field argstring, vz::errmes_t& errmes) {
  if (actun == 0) {
    errmes = "E-Unexpected ACTUN";
    termination::error_stop("TXHMDF2", errmes.view(), termination::prog_err_id);
    return;
  }
  // The caller's lists hold the largest statement there is.
  if (dimsz.size() < 15 || arg.size() < 15 || arge.size() < 15) {
    errmes = "E-Size and argument lists need 15 entries";
    termination::error_stop("TXHMDF2", errmes.view(), termination::prog_err_id);
    return;
  }
  lengthstrings = 0;
  numdim = 0;
  std::fill(dimsz.begin(), dimsz.end(), 1);
  std::fill(arg.begin(), arg.end(), 0);
  for (auto& a : arge) a.clear();
  argfound = false;
  argok = true;
  argstring.clear();
  narg = 0;
  imeof = true;
  isok = true;
  header.clear();
  lname.clear();
  hdfnd = lnfnd = cffnd = false;

  bool typegiven = false, ordergiven = false;
  bool headerexp = false, lnameexp = false;  // the quoted text of header or longname comes next
  bool lengthexp = false, lengthvalexp = false;  // "length", then its number
  bool csnameexp = false, csnameread = false;    // after "coefficient", after its name
  bool coefkeyword = false;

  vz::ftext<line_buffer> line;
  std::string raw;

  // The failure path: the line shown, the flags set; stops outside recovery mode.
  auto failure = [&]() {
    vz_output::vz_to_out('t', 0, "Line: ", line.trimmed(), " ", nl);
    isok = false;
    if (!knowtp) dattp = 'x';
    if (dftopt.size() > 0) dftopt.assign("xxx");
    bool isrec = false;
    vzrec(isrec, errmes);
    if (isrec) return;
    errmes = "E-Unexpected input in non-recovery mode";
    termination::error_stop("TXHMDF2", errmes.view(), termination::user_err_id);
  };
  // A statement error: the help text, the manual reference, the message, the failure path.
  auto statement_error = [&](const std::string& message) {
    if (dattp != 'c') {
      vz_output::vz_to_out('t', 0, " For real or integer data, the expected format is", nl,
                           "   <sizes>  <type>  <order>  <header>  <longname> ; ", nl,
                           "  where <sizes> is a list of 1 to 7 positive integers,");
      vz_output::vz_to_out('t', 0, "        <type> is either 'real' or 'integer', and", nl,
                           "        <order> is either 'row_order', 'col_order' or 'spreadsheet'.");
    }
    if (dattp != 'r' && dattp != 'i') {
      vz_output::vz_to_out('t', 0, " For character string data, the expected format is", nl,
                           "   <n1>  strings length <n2>  <header> <longname> ; ", nl,
                           "       where <n1> and <n2> are positive integers specifying respectively");
      vz_output::vz_to_out_1('t', 0, "     the number of strings and the length of each string.");
    }
    vz_output::vz_to_out('t', 0, "  <header> and <longname> are optional.", nl,
                         " They take the form HEADER \"....\" and LONGNAME \".....\" respectively.");
    vz_output::vz_to_out_1('t', 0, " In all cases a semicolon ';' is required at the end.");
    vz_output::vz_to_out_1('t', 0, " The documentation has syntax details and examples.");
    vzmanref::manreftt("vzd4.6", "See chapter 6 of ORVANTE document VZD-4.", errmes);
    const std::string file = har_files::unit_file_name(actun);
    vz_output::vz_to_out('t', 0, nl, " %% When reading \"amount of data\" information from text file",
                         file.empty() ? std::string() : " '" + file + "'", ",", nl, "  ", message, ".");
    failure();
  };
  // Checks a type found against the caller's; false after the failure path.
  auto type_ok = [&](char found) {
    if (!knowtp) {
      dattp = found;
      return true;
    }
    bool dtok = false;
    vzcdt(std::string_view(&dattp, 1), std::string_view(&found, 1), dtok, errmes);
    if (!dtok) failure();
    return dtok;
  };

  std::int32_t tab = 9;
  vzbnf1("tab", tab, errmes);
  const std::string tab_text(1, static_cast<char>(tab));

  for (;;) {
    // Step 3: the next line.
    raw.clear();
    const std::int32_t ios = vz::io::read_line(actun, raw);
    if (ios == vz::io::ios_end_of_file) {
      if (imeof) return;
      vz_output::vz_to_out('t', 0, nl, "  End of file reached unexpectedly while reading data from a text file.");
      return failure();
    }
    if (ios != 0) {
      vz_output::vz_to_out('t', 0, nl, "  There was an error reading data from a text file.");
      return failure();
    }
    line = raw;  // the first 512 characters
    vzrcst(line, tab_text, " ", errmes);
    std::int32_t len = 0;
    vzisex(line, len, errmes);
    len = static_cast<std::int32_t>(vz::trim_right(line.view().substr(0, static_cast<std::size_t>(len))).size());
    // Step 5: control characters.
    {
      bool anycc = false;
      std::int32_t fstpos = 0, numcc = 0;
      std::string none;
      vz::text_field nofield(none);
      vzrmcc2(line.view().substr(0, static_cast<std::size_t>(len)), "", "", ' ', false, nofield, anycc, fstpos, numcc,
              errmes);
      if (anycc) {
        vz_output::vz_to_out('t', 0, nl, " ?? The \"how much data\" line contains ", digits(numcc),
                             " control characters.", nl,
                             " %%WARNING. Is this really a text file (or perhaps a binary file)?", nl);
        termination::vzwrn("in", 1);
        errmes = "W-Is this really a text file?";
      }
    }
    // Step 6: columns 501 to 512.
    if (len > 500 && !vz::trim_right(line.sub(501, 512)).empty()) {
      vz_output::vz_to_out('t', 0, nl, " ", line.trimmed());
      vz_output::vz_to_out('t', 0, nl, " %% Unable to read the file since the ", nl,
                           " above line from the file has more than 500 characters.", nl,
                           "  Please modify the file to break this line into shorter lines.");
      return failure();
    }
    if (len == 0) continue;
    const std::string_view text = line.view().substr(0, static_cast<std::size_t>(len));
    std::int32_t startp = 1;
    for (;;) {
      const std::string_view seps = csnameexp ? std::string_view("(;") : csnameread ? std::string_view("(;)")
                                                                                     : std::string_view(";,");
      bool found = false;
      std::int32_t ws = 0, we = 0;
      vzgnw2(text, startp, true, seps, found, ws, we, errmes);
      if (!found) break;  // the next line, the state kept
      const std::string_view w = text.substr(static_cast<std::size_t>(ws - 1), static_cast<std::size_t>(we - ws + 1));
      startp = we + 1;
      imeof = false;
      if (w == ",") continue;
      if (headerexp || lnameexp) {
        if (w.front() != '"') return statement_error("was expecting \"");
        const std::size_t open = static_cast<std::size_t>(ws - 1);
        const std::size_t close = open + 1 < text.size() ? text.find('"', open + 1) : std::string_view::npos;
        if (close == std::string_view::npos) return statement_error("was expecting closing \"");
        if (close == open + 1) return statement_error("did not expect two adjacent \"");
        const std::string_view quoted = text.substr(open + 1, close - open - 1);
        if (headerexp) {
          if (quoted.size() > header.size())
            return statement_error("found header name with more than " + digits(static_cast<std::int64_t>(header.size())) +
                                   " characters");
          header.assign(quoted);
          hdfnd = true;
        } else {
          const std::size_t used = std::max<std::size_t>(vz::trim_right(quoted).size(), 1);
          if (used > lname.size())
            return statement_error("found a long name with more than " + digits(static_cast<std::int64_t>(lname.size())) +
                                   " characters");
          lname.assign(quoted.substr(0, std::min(quoted.size(), lname.size())));
          lnfnd = true;
        }
        headerexp = lnameexp = false;
        startp = static_cast<std::int32_t>(close) + 2;
        continue;
      }
      if (lengthexp) {
        if (!is_word(w, "length")) return statement_error("expecting 'length'");
        lengthexp = false;
        lengthvalexp = true;
        continue;
      }
      if (lengthvalexp) {
        bool isint = false;
        std::int32_t v = 0;
        vzctip(w, isint, v, errmes);
        if (!isint) return statement_error("expecting integer to indicate length of each string");
        lengthstrings = v;
        lengthvalexp = false;
        continue;
      }
      if (w == ";") {
        // Step 8: the end of the statement.
        if (!typegiven && !type_ok('r')) return;
        if (!ordergiven && dftopt.size() > 0) dftopt.assign("row");
        if (numdim == 0) return statement_error("no sizes were specified");
        if (coefkeyword && !cffnd) return statement_error("no coefficient name was specified");
        if (!cfchk || !argfound) return;
        if (narg != numdim) {
          vz_output::vz_to_out('t', 0, "Error. Found ", digits(narg), " arguments and ", digits(numdim),
                               " dimensions. Number of dimensions and of arguments should be the same.");
          return failure();
        }
        if (!argok) return;
        for (std::int32_t i = 1; i <= narg; ++i) {
          const std::int32_t a = arg[static_cast<std::size_t>(i - 1)];
          const std::int32_t size = dimsz[static_cast<std::size_t>(i - 1)];
          if (a > 0 && a <= static_cast<std::int32_t>(dssetsize.size()) && a <= dsstnm.size() &&
              dssetsize[static_cast<std::size_t>(a - 1)] != size) {
            vz_output::vz_to_out('t', 0, nl, " %% Argument number ", digits(i), ". Size given as ", digits(size),
                                 " but");
            vz_output::vz_to_out('t', 0, "  set for this argument \"", dsstnm(a), "\" has different size ",
                                 digits(dssetsize[static_cast<std::size_t>(a - 1)]), ".");
            errmes = "E-Dimension and set size mismatch";
            termination::error_stop("TXHMDF2", errmes.view(), termination::user_err_id);
            return;
          }
          if (a < 0 && size != 1) {
            vz_output::vz_to_out('t', 0, nl, " %% Argument number ", digits(i), ". Size given as ", digits(size),
                                 " but", nl, "    this argument is shown as an element (so size 1).");
            errmes = "E-set size mismatch for element argument";
            termination::error_stop("TXHMDF2", errmes.view(), termination::user_err_id);
            return;
          }
        }
        return;
      }
      if (is_word(w, "strings") || is_word(w, "string")) {
        if (typegiven) return statement_error("Type already specified in character case");
        if (!type_ok('c')) return;
        typegiven = true;
        if (numdim == 0) return statement_error("no sizes were specified");
        lengthexp = true;
        continue;
      }
      {
        bool isint = false;
        std::int32_t v = 0;
        vzctip(w, isint, v, errmes);
        if (isint) {
          if (typegiven || ordergiven || hdfnd || lnfnd)
            return statement_error("found an integer after one of order, type etc was specified");
          if (numdim == maxdimtextfile) return statement_error("found more than 12 sizes");
          dimsz[static_cast<std::size_t>(numdim)] = v;
          ++numdim;
          continue;
        }
      }
      if (is_word(w, "real") || is_word(w, "integer")) {
        if (typegiven) return statement_error("type was specified twice");
        if (!type_ok(is_word(w, "real") ? 'r' : 'i')) return;
        typegiven = true;
        continue;
      }
      if (is_word(w, "col_order") || is_word(w, "row_order") || is_word(w, "spreadsheet")) {
        if (ordergiven) return statement_error("order found specified twice");
        ordergiven = true;
        if (dftopt.size() > 0) dftopt.assign(is_word(w, "col_order") ? "col" : is_word(w, "row_order") ? "row" : "sso");
        continue;
      }
      if (is_word(w, "header")) {
        headerexp = true;
        continue;
      }
      if (is_word(w, "longname")) {
        lnameexp = true;
        continue;
      }
      if (is_word(w, "coefficient")) {
        coefkeyword = true;
        csnameexp = true;
        continue;
      }
      if (csnameexp) {
        csname.assign(w);
        cffnd = true;
        csnameexp = false;
        csnameread = true;
        continue;
      }
      if (csnameread) {
        if (w == "(") {
          const std::size_t open = static_cast<std::size_t>(ws - 1);
          const std::size_t close = open + 1 < text.size() ? text.find(')', open + 1) : std::string_view::npos;
          if (close == std::string_view::npos) {
            vz_output::vz_to_out_1('t', 0, " Expecting closing )");
            return failure();
          }
          if (close == open + 1) {
            vz_output::vz_to_out_1('t', 0, " Did not expect adjacent brackets ()");
            return failure();
          }
          argstring.assign(text.substr(open, close - open + 1));
          argfound = true;
          vz_output::vz_to_out('t', 0, nl, " Coefficient = ", csname.trimmed(), " ", argstring.trimmed(), ". ");
          startp = static_cast<std::int32_t>(close) + 2;
        }
        if (cfchk && argfound) {
          // Step 9: the argument analysis.
          bool syntok = false, fndend = false;
          std::int32_t endpos = 0;
          clas('w', argstring.trimmed(), ndstnm, dsstnm, true, 15, true, narg, arg, arge, syntok, argok, fndend,
               endpos, errmes);
          if (!argok) {
            vz_output::vz_to_out_1('t', 0, " Error in set names for coefficient information");
          } else if (!fndend) {
            vz_output::vz_to_out_1('t', 0, syntok ? " Error in finding closing bracket"
                                                  : " Error in syntax for coefficient information");
            return failure();
          } else if (ndstnm == 0) {
            vz_output::vz_to_out_1('t', 0, " No sets defined for coefficients.");
            cffnd = false;
          }
        }
        continue;
      }
      return statement_error("encountered unexpected word '" + std::string(w) + "'");
    }
  }
}

void txhmdf(std::int32_t actun, std::span<std::int32_t> dimsz, std::int32_t& numdim, bool knowtp, char& dattp,
            vz::text_field dftopt, bool& imeof, bool& isok, std::int32_t& lengthstrings, bool& hdfnd,
            vz::text_field header, bool& lnfnd, vz::text_field lname, bool cfchk, bool& cffnd, std::int32_t mdstnm,
            std::int32_t ndstnm, const vz::text_array& dsstnm, vz::text_field csname, std::span<std::int32_t> arg,
            std::span<vz::ftext<12>> arge, vz::errmes_t& errmes) {
  VZ_ROUTINE("TXHMDF");
  if (cfchk) {
    errmes = "E-Expect to call TXHMDF2 directly when CFCHK is true";
    termination::error_stop("TXHMDF", errmes.view(), termination::prog_err_id);
    return;
  }
  std::vector<std::int64_t> dssetsize(static_cast<std::size_t>(std::max(mdstnm, 1)), 0);
  vz::ftext<256> argstring;
  bool argfound = false, argok = false;
  std::int32_t narg = 0;
  txhmdf2(actun, dimsz, numdim, knowtp, dattp, dftopt, imeof, isok, lengthstrings, hdfnd, header, lnfnd, lname,
          false, cffnd, mdstnm, ndstnm, dsstnm, dssetsize, csname, argfound, argok, narg, arg, arge, argstring,
          errmes);
}

void txhmd2(std::int32_t flun, bool knowtp, char& dattp, std::int32_t& numdim, std::span<std::int32_t> dimsz,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("TXHMD2");
  vz::ftext<3> dftopt;
  vz::ftext<80> header, lname, csname;
  std::array<vz::ftext<40>, 1> stnm{};
  std::array<std::int32_t, 15> arg{};
  std::array<vz::ftext<12>, 15> arge{};
  bool imeof = false, isok = false, hdfnd = false, lnfnd = false, cffnd = false;
  std::int32_t lengthstrings = 0;
  txhmdf(flun, dimsz, numdim, knowtp, dattp, dftopt, imeof, isok, lengthstrings, hdfnd, header, lnfnd, lname, false,
         cffnd, 1, 0, stnm, csname, arg, arge, errmes);
  if (imeof || !isok) {
    errmes = "E-Error reading how much data is on text file";
    termination::error_stop("TXHMD2", errmes.view(), termination::user_err_id);
  }
}
