#include "core/file_names.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "core/ftext.hpp"
#include "core/io_errors.hpp"
#include "core/io_runtime.hpp"
#include "core/os_files.hpp"
#include "core/os_seam.hpp"
#include "core/vzrun.hpp"
#include "core/platform_constants.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"

namespace {

constexpr std::size_t llfnam = 512;
constexpr std::string_view nl = "\\\\n";

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Joins a directory and a name with one separator; a directory that is the root separator
// alone is not doubled.
std::string join(const std::string& dir, char sep, std::string_view name) {
  if (!dir.empty() && dir.back() == sep) return dir + std::string(name);
  return dir + sep + std::string(name);
}

bool too_long(std::size_t length, vz::text_field& fullname, vz::errmes_t& errmes) {
  if (length <= llfnam) return false;
  fullname.clear();
  vz_output::vz_to_out('t', 0, "Length ", m_str::str_from_int(static_cast<std::int32_t>(length)),
                       " of output name is larger than the allowed maximum of ",
                       m_str::str_from_int(static_cast<std::int32_t>(llfnam)), ".");
  errmes = "E-Output name too long";
  termination::error_stop("VZFLPN", errmes.view(), termination::user_err_id);
  return true;
}

}  // namespace

bool vz::known_system(std::string_view caller, errmes_t& errmes) {
  const std::string os = os::system_name();
  if (os == "windows" || os == "unix") return true;
  errmes = "E-Unexpected operating system: " + ftext<7>(os).str();
  termination::error_stop(caller, errmes.view(), termination::prog_err_id);
  return false;
}

void vzflpn(std::string_view directoryname, std::string_view relativename,
            vz::text_field fullname, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZFLPN");
  if (!vz::known_system("VZFLPN", errmes)) return;
  const bool windows = vz::os::system_name() == "windows";
  std::int32_t isep = 0;
  vzbnf1("dirsep", isep, errmes);
  const char sep = static_cast<char>(isep);

  std::string dir(vz::trim_right(directoryname.substr(0, std::min(directoryname.size(), llfnam))));
  std::string rel(vz::trim_right(relativename.substr(0, std::min(relativename.size(), llfnam))));
  for (;;) {
    // A trailing separator of the directory goes (the root directory itself stays).
    if (dir.size() > 1 && dir.back() == sep) {
      dir.pop_back();
      continue;
    }
    // Names that are already absolute.
    std::optional<std::string> result;
    if (!rel.empty() && rel[0] == sep) {
      result = windows ? dir.substr(0, std::min<std::size_t>(2, dir.size())) + rel : rel;
    } else if (windows && rel.size() >= 2 && rel[1] == ':') {
      result = rel;
    }
    std::string problem;
    if (!result && !rel.empty() && rel[0] == '.') {
      if (rel.size() >= 2 && rel[1] == sep) {
        rel.erase(0, 2);
        continue;
      }
      if (rel.size() >= 3 && rel[1] == '.' && rel[2] == sep) {
        const std::size_t q = dir.rfind(sep);
        if (q != std::string::npos) {
          dir.resize(q == 0 ? 1 : q);
          rel.erase(0, 3);
          continue;
        }
        problem = std::string("E-Expect ") + sep + " in DirectoryName here";
      } else {
        problem = "E-Unexpected RelativeName starting with .";
      }
    }
    if (!problem.empty()) {
      const bool slashes = dir.find('/') != std::string::npos || rel.find('/') != std::string::npos;
      if (windows && slashes) {
        std::replace(dir.begin(), dir.end(), '/', '\\');
        std::replace(rel.begin(), rel.end(), '/', '\\');
        continue;
      }
      vz_output::vz_to_out('t', 0, nl, " Making full path name. Illegal combination:", nl,
                           " DirectoryName=", quoted(dir), ", ", nl, " RelativeName=",
                           quoted(rel), nl);
      errmes = problem;
      termination::error_stop("VZFLPN", errmes.view(), termination::prog_err_id);
      peret("VZFLPN");
      return;
    }
    if (!result) {
      const std::size_t p = rel.find(sep);
      if (p == 0) {
        errmes = "E-Should not get here: N1=1";
        termination::error_stop("VZFLPN", errmes.view(), termination::prog_err_id);
        return;
      }
      if (p != std::string::npos) {
        std::string deeper = join(dir, sep, std::string_view(rel).substr(0, p));
        if (too_long(deeper.size(), fullname, errmes)) return;
        dir = std::move(deeper);
        rel.erase(0, p + 1);
        continue;
      }
      result = dir.empty() ? rel : join(dir, sep, rel);
    }
    if (too_long(result->size(), fullname, errmes)) return;
    fullname.assign(*result);
    return;
  }
}

void vzflfn(std::string_view directoryname, std::string_view shortfilename,
            vz::text_field fullfilename, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZFLFN");
  vzflpn(directoryname, shortfilename, fullfilename, errmes);
}

void vzshfn(std::string_view thisfilename, vz::text_field shortfilename, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZSHFN");
  std::int32_t isep = 0;
  vzbnf1("dirsep", isep, errmes);
  const std::size_t p = thisfilename.rfind(static_cast<char>(isep));
  shortfilename.assign(p == std::string_view::npos ? thisfilename : thisfilename.substr(p + 1));
}

void vzflsf(std::string_view thisfilename, vz::text_field thisfilesuffix,
            std::int32_t& lenthisfilesuffix, vz::errmes_t&) {
  VZ_ROUTINE("VZFLSF");
  const std::size_t p = thisfilename.rfind('.');
  const std::string_view suffix =
      p == std::string_view::npos ? std::string_view{} : thisfilename.substr(p);
  thisfilesuffix.assign(suffix);
  lenthisfilesuffix =
      static_cast<std::int32_t>(std::max<std::size_t>(vz::trim_right(suffix).size(), 1));
}

void vzflatun(std::int32_t thisunit, bool erroriffail, std::string_view typeerroriffail,
              bool& isfileattached, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZFLATUN");
  isfileattached = false;
  vz::io::inquiry q;
  const std::int32_t ios = vz::io::inquire_unit(thisunit, q);
  if (ios == vz::io::ios_ok && q.access != "UNDEFINED") {
    isfileattached = true;
    return;
  }
  if (!erroriffail) return;
  const m_str::str unit = m_str::str_from_int(thisunit);
  bool stop = false;
  vzistp(stop);
  if (vz::is_error(errmes) || stop) {
    vz_output::vz_to_out('t', 0, "[VZFLATUN. %% There is no file connected to unit ", unit, "]");
    vztun(thisunit);
    return;
  }
  vz_output::vz_to_out('t', 0, "[ %% There is no file connected to unit ", unit, "]");
  vztun(thisunit);
  errmes = "E-No file connected to unit";
  termination::error_stop("VZFLATUN", errmes.view(),
                          vz::trim_right(typeerroriffail) == "fatal" ? termination::user_err_id
                                                                      : termination::prog_err_id);
}

void vzfnrp(std::string_view fldesc, std::int32_t flunit, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZFNRP");
  bool stop = false;
  vzistp(stop);
  bool fatal = vz::is_error(errmes);
  bool isrpt = false;
  std::int32_t rptun = 0;
  vzrpt(isrpt, rptun, errmes);
  if (vz::is_error(errmes) && !fatal) {
    if (!stop) {
      peret("VZFNRP");
      return;
    }
    fatal = true;
  }
  if (!isrpt) return;
  vz::io::inquiry q;
  const std::int32_t ios = vz::io::inquire_unit(flunit, q);
  if (ios == vz::io::ios_ok) {
    const vz::ftext<612> line(std::string(fldesc) + " = " + vz::ftext<llfnam>(q.name).str());
    vz_output::vz_to_out_1('f', rptun, line.trimmed());
    return;
  }
  if (fatal) return;
  char six[2][16];
  std::snprintf(six[0], sizeof six[0], "%6d", static_cast<int>(flunit));
  std::snprintf(six[1], sizeof six[1], "%6d", static_cast<int>(ios));
  vz_output::vz_to_out_1('t', 0, " ");
  vz_output::vz_to_out('t', 0, "   ** INQUIRE ERROR on unit number ", six[0], ".");
  vz_output::vz_to_out('t', 0, "      (IOSTAT value is ", six[1], ".)");
  errmes = "E-INQUIRE ERROR";
  peretm("VZFNRP", errmes.view());
}

void vzflexst(std::string_view filename, bool& fileexists, vz::errmes_t&) {
  std::string_view name = vz::trim_right(filename);
  if (name.empty()) name = filename.substr(0, std::min<std::size_t>(1, filename.size()));
  fileexists = vz::os::file_exists(name);
}

void vzgetenv(std::string_view envtoget, vz::text_field env, std::int32_t& lenv,
              vz::errmes_t& errmes) {
  constexpr std::size_t value_field = 5120;
  const std::optional<std::string> got = vz::os::get_env(std::string(vz::trim_right(envtoget)));
  std::string value = got ? got->substr(0, std::min(got->size(), value_field)) : std::string();
  const std::string_view trimmed = vz::trim_right(value);
  const std::string text = "\"" + std::string(trimmed) + "\"";
  env.assign(text);
  std::int32_t len = static_cast<std::int32_t>(std::max<std::size_t>(env.trimmed().size(), 1));
  if (trimmed.empty()) len = 1;
  if (static_cast<std::size_t>(len) > value_field) {
    errmes = "E-ENV2 too short";
    termination::error_stop("VZGETENV", errmes.view(), termination::prog_err_id);
    return;
  }
  const std::string inner =
      len >= 2 ? std::string(env.view().substr(1, static_cast<std::size_t>(len) - 2)) : std::string();
  env.assign(inner);
  lenv = len - 2;
}

void getvzdir(vz::text_field env, std::int32_t& lenv, vz::errmes_t& errmes) {
  VZ_ROUTINE("GETVZDIR");
  namespace v = vzbas1_variables;
  if (env.size() < llfnam) {
    errmes = "E-ENV too short";
    termination::error_stop("GETVZDIR", errmes.view(), termination::prog_err_id);
    return;
  }
  if (v::envvaluevzdirknown) {
    env.assign(v::envvaluevzdirasstring.view());
    lenv = static_cast<std::int32_t>(std::max<std::size_t>(v::envvaluevzdirasstring.len_trim(), 1));
    return;
  }
  vzgetenv("VZDIR", env, lenv, errmes);
  if (lenv <= 0 && vz::os::system_name() == "windows") {
    env.assign("C:\\VZ");
    lenv = 5;
  }
  v::envvaluevzdirasstring = env.view();
  v::envvaluevzdirknown = true;
}

void vzpncd(vz::errmes_t& errmes) {
  VZ_ROUTINE("VZPNCD");
  namespace v = vzbas1_variables;
  v::currentdirectory.clear();
  v::currentdirectoryknown = false;
  v::programfullpathname.clear();
  v::programfullpathnameknown = false;

  const std::optional<std::string> cwd = vz::os::current_directory();
  if (cwd && cwd->size() <= llfnam) {
    v::currentdirectory = *cwd;
    v::currentdirectoryknown = true;
    vz_output::vz_to_out('t', 0, nl, " Current directory is: ", nl, v::currentdirectory.trimmed(),
                         nl);
  } else {
    vz_output::vz_to_out('t', 0, nl, " Cannot find current directory.", nl);
  }

  const std::optional<std::string> exe = vz::os::current().running_program();
  if (exe && exe->size() <= llfnam && !exe->empty() && exe->front() == '/') {
    v::programfullpathname = *exe;
    v::programfullpathnameknown = true;
  } else if (exe && !exe->empty() && exe->size() <= llfnam && v::currentdirectoryknown) {
    vzflpn(v::currentdirectory.view(), *exe, v::programfullpathname, errmes);
    if (vz::is_error(errmes)) return;
    v::programfullpathnameknown = true;
  } else {
    vz_output::vz_to_out('t', 0, nl, " Cannot find full pathname of running EXE.");
    return;
  }
  vz_output::vz_to_out('t', 0, nl, " Full path name of running EXE is: ",
                       v::programfullpathname.trimmed());
}
