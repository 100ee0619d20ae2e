#include "closure/selection_dialogue.hpp"

#include <array>
#include <string>

#include "closure/compact_print.hpp"
#include "closure/component_lists.hpp"
#include "closure/set_selection.hpp"
#include "core/consistency_checks.hpp"
#include "core/ftext.hpp"
#include "core/int_helpers.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "run/answers.hpp"
#include "run/line_scan.hpp"

namespace {

using vz_output::say;

}  // namespace

void chssl(std::int32_t nvar, std::span<const std::int32_t> ncomp, const vz::text_array& vname,
           std::span<const std::int32_t> bcomp, std::int32_t dblist, std::span<const std::int32_t> blist,
           std::int32_t dbset, std::int32_t stbset, std::span<char> bset, std::string_view bname,
           std::string_view sname, bool& quit, std::int32_t& nchosn, std::span<std::int32_t> scomp,
           std::int32_t dslist, std::string_view dslnam, std::span<std::int32_t> slist, std::int32_t& tslist,
           std::int32_t dsset, std::int32_t stsset, std::span<char> sset, std::int32_t mmline,
           const vz::closure_tables& t, bool remord, std::int32_t dvord, std::span<std::int32_t> vord,
           std::int32_t& nvch, vz::errmes_t& errmes) {
  VZ_ROUTINE("CHSSL");
  const char* me = "CHSSL";
  if (remord) nvch = 0;
  if (t.stvaav) tstlei(nvar, static_cast<std::int32_t>(t.vcnind.size()), "E 1 95", errmes);
  bool isrec = false;
  vzrec(isrec, errmes);
  if (mmline > 200) {
    errmes = "E-Variable LINE not long enough";
    termination::error_stop(me, errmes.view(), termination::prog_err_id);
    return;
  }
  std::int64_t total64 = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) total64 += ncomp[static_cast<std::size_t>(i - 1)];
  const auto total = static_cast<std::int32_t>(total64);
  incpar(nvar, dslist, dslnam, errmes);
  if (vz::is_error(errmes)) return;
  std::int32_t before = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) {
    slist[static_cast<std::size_t>(i - 1)] = before;
    before += ncomp[static_cast<std::size_t>(i - 1)];
  }
  const std::span<const std::int32_t> colbf(slist.data(), static_cast<std::size_t>(nvar));
  ssltc('y', 'n', bcomp, blist, ncomp, total, nvar, dblist, dbset, stbset, bset, errmes);
  quit = false;
  tstlei(total + stsset - 1, dsset, "E 1 110", errmes);
  if (total > 0) std::fill_n(sset.begin() + (stsset - 1), total, 'n');
  for (std::int32_t i = 1; i <= nvar; ++i) scomp[static_cast<std::size_t>(i - 1)] = 0;

  const std::array<vz::ftext<1>, 8> legcom{"a", "s", "w", "f", "q", "m", "c", "?"};
  const vz::text_array legal(legcom.front().data(), 1, 8);
  std::array<std::int32_t, 7> arg{};
  for (;;) {
    say("\\\\n > Next command (or ? for help)");
    std::string line(static_cast<std::size_t>(std::max(mmline, 1)), ' ');
    vzincs(line, errmes);
    const std::string_view whole = vz::trim_right(line);
    if (whole.size() == 1) {
      const char c = static_cast<char>(whole[0] >= 'A' && whole[0] <= 'Z' ? whole[0] + 32 : whole[0]);
      if (c == 'm') {
        std::int32_t nfound = 0;
        chsvs({nvar, ncomp, vname, colbf, bname, sname, dbset, stbset - 1, bset, dsset, stsset - 1, sset}, bcomp, scomp,
              mmline, t, 7, 0, arg, nfound, {remord, dvord, vord, nvch}, true, 'y', errmes);
        continue;
      }
      if (c == 'w') {
        whichc(0, nvar, vname, ncomp, bcomp, dblist, 0, blist, bname, mmline, errmes);
        continue;
      }
      if (c == 'c') {
        chwch(0, nvar, vname, ncomp, scomp, dsset, stsset - 1, sset, sname, 'y', 79, errmes);
        continue;
      }
      if (c == 'f') break;
      if (c == 'q') {
        if (isrec) {
          say("\\\\n Are you sure [y/n] ?   ");
          vz::ftext<1> sure;
          ansck(sure, "yn", errmes);
          if (sure != "y") continue;
        }
        quit = true;
        break;
      }
    }
    bool found = false;
    std::int32_t ts = 0, te = 0;
    vzgnwl(line, 1, found, ts, te, errmes);
    if (!found) continue;
    const std::string word = line.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1));
    const std::int32_t startp = te + 1;
    std::int32_t pos = 0;
    bool legalword = false;
    if (word[0] == '?') {
      legalword = true;
      pos = 8;
    } else {
      gicfd(word, 8, legal, 1, 8, legalword, pos, errmes);
    }
    const char c = legalword ? legcom[static_cast<std::size_t>(pos - 1)].at(1) : ' ';
    if (c == '?') {
      chhlp(line, ts + 1, bname, sname, 8, legal, errmes);
    } else if (c == 'a' || c == 's') {
      chasl(line, startp, {nvar, ncomp, vname, colbf, bname, sname, dbset, stbset - 1, bset, dsset, stsset - 1, sset},
            c, 'y', 't', {dslist, dslnam, nvar, slist, {}}, true, 'y', bcomp, scomp, mmline, t, 7,
            {remord, dvord, vord, nvch}, errmes);
    } else {
      say("\\\\n This is not one of the expected commands.");
      if (!isrec) {
        termination::error_stop(me, errmes.view(), termination::inp_non_recov_err_id);
        return;
      }
      say(" Do you want a list of the legal commands?   [Y/n]");
      vz::ftext<1> answer;
      ansck(answer, " yn", errmes);
      if (answer.at(1) != 'n') chhlp("? ", 2, bname, sname, 8, legal, errmes);
    }
  }
  ssctl('y', dsset, stsset, sset, nvar, ncomp, nvar, 0, scomp, dslist, dslnam, 0, slist, tslist, errmes);
  std::int64_t chosen = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) chosen += scomp[static_cast<std::size_t>(i - 1)];
  nchosn = static_cast<std::int32_t>(chosen);
}

void chwch(std::int32_t unit, std::int32_t nvar, const vz::text_array& vnam, std::span<const std::int32_t> ncomp,
           std::span<const std::int32_t> scomp, std::int32_t, std::int32_t sksset, std::span<const char> sset,
           std::string_view setdes, char setch, std::int32_t linwid, vz::errmes_t& errmes) {
  VZ_ROUTINE("CHWCH");
  std::int64_t total = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) total += scomp[static_cast<std::size_t>(i - 1)];
  vz_output::vz_to_out('u', unit, "\\\\n  TOTAL NUMBER OF ", vz::trim_right(setdes), " VARIABLES (SO FAR) IS ",
                       std::to_string(total), ".\\\\n    THEY ARE AS FOLLOWS:\\\\n");
  std::int64_t pos = sksset;
  for (std::int32_t i = 1; i <= nvar; ++i) {
    const std::int32_t k = scomp[static_cast<std::size_t>(i - 1)];
    const std::int32_t n = ncomp[static_cast<std::size_t>(i - 1)];
    tstlei(0, k, "E 1 110", errmes);
    tstlei(k, n, "E 1 120", errmes);
    if (k > 0 && k <= n) {
      const std::string name(vz::trim_right(vnam(i)));
      if (k == n) {
        vz_output::vz_to_out('u', unit, " All ", std::to_string(k), " components of '", name);
      } else {
        vz_output::vz_to_out('u', unit, " Just ", std::to_string(k), " of the ", std::to_string(n),
                             " components of '", name, "' -- namely components:");
        vz::ftext<200> line;
        bool islast = false;
        std::int32_t last = 0, rngst = 0, curend = 0;
        for (std::int32_t j = 1; j <= n; ++j)
          if (sset[static_cast<std::size_t>(pos + j - 1)] == setch)
            vzlstc(unit, linwid, line, true, j, islast, last, rngst, curend, errmes);
        vzlstc(unit, linwid, line, false, 0, islast, last, rngst, curend, errmes);
      }
    }
    pos += n;
  }
}
