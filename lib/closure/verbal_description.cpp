#include "closure/verbal_description.hpp"

#include <cstdlib>
#include <string>
#include <vector>

#include "command/stmt_access.hpp"
#include "command/vzcm.hpp"
#include "core/ftext.hpp"
#include "core/names.hpp"
#include "core/platform_constants.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "model/kvbas1.hpp"
#include "model/table_family.hpp"
#include "run/answers.hpp"
#include "run/command_line.hpp"
#include "run/list_writers.hpp"

namespace verbal_description {
namespace {
const bool registered = vz::state::register_reset(&reset);
}
void reset() {
  desc.deallocate();
  mmdesc = numdes = 0;
}
}  // namespace verbal_description

namespace {

using vz_output::say;

bool allocate(std::int32_t n, const char* routine, vz::errmes_t& errmes) {
  namespace v = verbal_description;
  if (v::desc.allocated()) {
    termination::error_stop(routine, errmes.view(), termination::alloc_err_id, vz::tables::status_already_allocated);
    return false;
  }
  if (const std::int32_t st = vz::tables::obtain(v::desc, n, 0, vz::ftext<79>{}); st != 0) {
    termination::error_stop(routine, errmes.view(), termination::alloc_err_id, st);
    return false;
  }
  v::mmdesc = n;
  return true;
}

}  // namespace

void vbdsce(std::int32_t mmdesc, std::int32_t& ndesc, vz::farray<vz::ftext<79>>& desc, std::string_view method,
            std::int32_t nmstsl, std::span<const std::int32_t> mstsl, std::int32_t nsint, bool autacc,
            vz::errmes_t&) {
  auto add = [&](const std::string& line) {
    std::string b = line.substr(0, std::min<std::size_t>(100, line.size()));
    desc(++ndesc) = b;
  };
  if (ndesc < mmdesc) {
    std::string_view m = vz::trim_right(method);
    if (m.empty()) m = method.substr(0, std::min<std::size_t>(1, method.size()));
    std::string line = "[Solution method is " + std::string(m) + "." + " Steps = ";
    for (std::int32_t k = 1; k <= nmstsl; ++k) {
      if (k > 1) line += ',';
      line += std::to_string(mstsl[static_cast<std::size_t>(k)]);
    }
    if (autacc) {
      line += ". Automatic accuracy.]";
    } else if (nsint == 1) {
      line += ".]";
    } else {
      line += ". " + std::to_string(nsint) + " subintervals.]";
    }
    add(line);
    const char h = kvbas1::autohomosimtodo;
    if ((h == 'r' || h == 'n') && ndesc < mmdesc)
      add(h == 'r' ? "[Automated real homogeneity simulation.]" : "[Automated nominal homogeneity simulation.]");
  }
  bool iscmdf = false;
  vz::errmes_t e;
  vzcmdf(iscmdf, e);
  if (!iscmdf) return;
  std::string_view name = vzbas1_variables::cmdfil.trimmed();
  const std::int32_t len = std::max<std::int32_t>(static_cast<std::int32_t>(name.size()), 1);
  const std::int32_t lines = (len + 11) / 79 + 1;
  if (ndesc + lines > mmdesc) return;
  std::string full(name);
  full.resize(static_cast<std::size_t>(len), ' ');
  std::vector<std::string> out;
  out.push_back("[CMF file: " + full.substr(0, std::min<std::size_t>(68, full.size())));
  for (std::size_t p = 68; out.size() < static_cast<std::size_t>(lines); p += 79)
    out.push_back(p < full.size() ? full.substr(p, 79) : std::string());
  std::string& last = out.back();
  const std::string_view t = vz::trim_right(last);
  last = t.empty() ? std::string(" ]") : std::string(t) + "]";
  for (const std::string& l : out) desc(++ndesc) = l;
}

void pzvdcf(std::string_view method, std::int32_t nmstsl, std::span<const std::int32_t> mstsl, std::int32_t nsint,
            bool autacc, vz::errmes_t& errmes) {
  VZ_ROUTINE("PZVDCF");
  namespace v = verbal_description;
  const char* me = "PZVDCF";
  vz::ftext<4> npch;
  std::int32_t lnpch = 0;
  vzbnfc("npch", npch, lnpch, errmes);
  const char marker = npch.at(1);
  std::int32_t cmdnum = 0;
  cmgnck("verbal", cmdnum, errmes);
  if (cmdnum == 0) {
    say("\\\\n Verbal description missing.");
    errmes = "E-no verbal description";
    termination::error_stop(me, errmes.view(), termination::user_err_id);
    return;
  }
  const std::string_view st = vzcm::statement(cmdnum);
  std::string word(80, ' ');
  std::int32_t nextp = 0;
  cmgnwc(cmdnum, 1, 1, word, nextp, errmes);
  // nextp is the statement position just after the second word; "=" follows one blank later.
  const std::size_t eq = static_cast<std::size_t>(nextp);
  if (eq >= st.size() || st[eq] != '=') {
    errmes = "E-expected =";
    termination::error_stop(me, errmes.view(), termination::prog_err_id);
    return;
  }
  if (st.empty() || st.back() != ';') {
    errmes = "E-expected ;";
    termination::error_stop(me, errmes.view(), termination::prog_err_id);
    return;
  }
  const std::string_view text = st.substr(eq + 1, st.size() - 1 - (eq + 1));
  std::int32_t breaks = 0;
  for (const char c : text)
    if (c == marker) ++breaks;
  if (!allocate(breaks + 4, me, errmes)) return;
  std::int32_t line = 1, col = 0;
  for (const char c : text) {
    if (c == marker) {
      if (++line > v::mmdesc) {
        errmes = "E-CURNUM,MMDES error";
        termination::error_stop(me, errmes.view(), termination::prog_err_id);
        return;
      }
      col = 0;
    } else if (++col <= 79) {
      v::desc(line).at(static_cast<std::size_t>(col)) = c;
    }
  }
  v::numdes = line;
  std::int32_t again = 0;
  cmgnck("verbal", again, errmes);
  if (again != 0) {
    statement_is_place(again);
    say("\\\\n Found at least two lots of verbal description.\\\\n  This is not allowed.");
    errmes = "E-Repeated verbal description";
    termination::error_stop(me, errmes.view(), termination::user_err_id);
    return;
  }
  vbdsce(v::mmdesc, v::numdes, v::desc, method, nmstsl, mstsl, nsint, autacc, errmes);
  say("\\\\n VERBAL DESCRIPTION IS AS FOLLOWS:\\\\n");
  vztoac('t', 0, v::mmdesc, vz::text_array(v::desc), 1, v::numdes, errmes);
}

void vbdsc(std::string_view method, std::int32_t nmstsl, std::span<const std::int32_t> mstsl, std::int32_t nsint,
           bool autacc, vz::errmes_t& errmes) {
  VZ_ROUTINE("VBDSC");
  namespace v = verbal_description;
  say("\\\\n VERBAL DESCRIPTION");
  bool fullpr = true;
  vzfprt(fullpr, errmes);
  if (fullpr) {
    say(" Type in the description, one line at a time, and\\\\n     press RETURN after each line.");
    say("  Each line can have at most 79 characters.");
    say(" After the last line is typed, press RETURN and then type");
    say("**end               (followed by RETURN)");
    say(" at the beginning of the next line.");
  } else {
    say(" (Type '**end' to end it.)");
  }
  say(" ");
  std::vector<vz::ftext<79>> kept;
  for (;;) {
    vz::ftext<79> line;
    vzincs(line, errmes);
    if (vz::equal_ignoring_case(line.trimmed(), "**end")) break;
    kept.push_back(line);
  }
  if (!allocate(static_cast<std::int32_t>(kept.size()) + 1, "VBDSC", errmes)) return;
  for (std::size_t k = 0; k < kept.size(); ++k) v::desc(static_cast<std::int64_t>(k + 1)) = kept[k];
  v::numdes = static_cast<std::int32_t>(kept.size());
  vbdsce(v::mmdesc, v::numdes, v::desc, method, nmstsl, mstsl, nsint, autacc, errmes);
}
