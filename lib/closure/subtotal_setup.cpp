#include "closure/subtotal_setup.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "headerarray/header_records.hpp"
#include "closure/component_lists.hpp"
#include "closure/subtotal_statements.hpp"
#include "command/stmt_access.hpp"
#include "command/vzcm.hpp"
#include "core/consistency_checks.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/names.hpp"
#include "core/platform_constants.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "files/file_suffix.hpp"
#include "headerarray/ha_4b.hpp"
#include "run/open_files.hpp"

namespace {

constexpr std::int32_t user = termination::user_err_id;
constexpr std::int32_t prog = termination::prog_err_id;
constexpr std::string_view blanks = "    ";

using vz_output::say;

// One record of four blanks and an item.
void put(std::int32_t unit, const void* item, std::size_t n, vz::errmes_t& errmes) {
  std::string r(blanks);
  r.append(static_cast<const char*>(item), n);
  if (const std::int32_t ios = vz::header_records::put_rec(unit, r); ios != 0)
    termination::error_stop("PZUIST", errmes.view(), termination::write_err_id, ios, unit);
}

// The item of the next such record; false after the stop of a failed read.
bool get(std::int32_t unit, void* item, std::size_t n, const char* routine, vz::errmes_t& errmes) {
  std::string r(n + 4, ' ');
  std::size_t got = 0;
  const std::int32_t ios = vz::io::read_record(unit, r.data(), r.size(), &got);
  if (ios == vz::io::ios_end_of_file) {
    termination::error_stop(routine, "E-End of file on the subtotal work file", termination::end_in_read_err_id,
                            std::nullopt, unit);
    return false;
  }
  if (ios != 0 || got != r.size()) {
    termination::error_stop(routine, "E-Error reading the subtotal work file", termination::read_err_id,
                            ios != 0 ? ios : vz::io::ios_short_record, unit);
    return false;
  }
  (void)errmes;
  std::memcpy(item, r.data() + 4, n);
  return true;
}

}  // namespace

namespace vz {

void write_subtotal(std::int32_t unit, std::int32_t number, std::string_view description, std::int32_t nvar,
                    std::span<const std::int32_t> sbcomp, std::int32_t tsubli, std::span<const std::int32_t> sblist,
                    vz::errmes_t& errmes) {
  std::int32_t mmr = 0;
  vzbnf1("mmrlr", mmr, errmes);
  vz::ftext<subtotal_description_length> desc;
  desc = description;
  put(unit, &number, 4, errmes);
  put(unit, desc.data(), desc.size(), errmes);
  put(unit, &tsubli, 4, errmes);
  const std::int32_t none = 0;
  wr1i1b(unit, std::max(nvar, 1), sbcomp.empty() ? &none : sbcomp.data(), 1, nvar, mmr, blanks, errmes);
  wr1i1b(unit, std::max(tsubli, 1), sblist.empty() ? &none : sblist.data(), 1, tsubli, mmr, blanks, errmes);
}

void read_subtotal(std::int32_t unit, std::int32_t number, std::int32_t nvar, std::span<std::int32_t> sbcomp,
                   std::int32_t mmlist, std::span<std::int32_t> sblist, std::int32_t& tsubli, vz::text_field sbtdes,
                   vz::errmes_t& errmes, std::string_view number_code, const char* routine) {
  std::int32_t k = 0;
  if (!get(unit, &k, 4, routine, errmes)) return;
  tsteqi(k, number, number_code, errmes);
  vz::ftext<subtotal_description_length> desc;
  if (!get(unit, desc.data(), desc.size(), routine, errmes)) return;
  sbtdes.assign(desc.view());
  if (!get(unit, &tsubli, 4, routine, errmes)) return;
  std::int32_t n = 0;
  vz::ftext<4> prefix;
  rd1i1b(unit, std::min<std::int32_t>(std::max(nvar, 1), static_cast<std::int32_t>(sbcomp.size())), sbcomp.data(), 1, n,
         blanks, prefix, errmes);
  tsteqi(n, nvar, "E 2 460", errmes);
  std::int32_t dummy = 0;
  const std::int32_t room = std::min<std::int32_t>(mmlist, static_cast<std::int32_t>(sblist.size()));
  rd1i1b(unit, std::max(room, 1), room > 0 ? sblist.data() : &dummy, 1, n, blanks, prefix, errmes);
  tsteqi(n, tsubli, "E 2 470", errmes);
}

}  // namespace vz

void pzuist(std::string_view caller, bool iscmdf, bool& sbtope, std::int32_t sbtuni, std::string_view basfil,
            std::string_view basftp, std::int32_t& nsubto, std::int32_t nvar, const vz::text_array& var,
            std::span<const std::int32_t> vectle, std::int32_t mmaxli, const vz::component_list_view& shocked,
            const vz::component_list& subtotal, const vz::component_list_view& exogenous, std::int32_t llinew,
            std::int32_t mmtcol, std::span<char> bigset, std::span<char> subset, std::int32_t mmaxle,
            const vz::closure_tables& t, vz::text_field sbtdes, char cpapproxassubtot, bool reexamineall,
            vz::errmes_t& errmes) {
  const std::span<const std::int32_t> shockc = shocked.counts, shockl = shocked.list;
  const std::span<const std::int32_t> excmp = exogenous.counts, exlst = exogenous.list;
  const std::int32_t tshlis = shocked.total, texlst = exogenous.total;
  const std::span<std::int32_t> sbcomp = subtotal.counts, sblist = subtotal.list;
  std::int32_t& tsubli = subtotal.total;
  VZ_ROUTINE("PZUIST");
  (void)caller;
  (void)iscmdf;
  std::vector<std::int32_t> comps(static_cast<std::size_t>(std::max(mmaxle, 1)), 0);
  std::int32_t ncol = 0;
  for (std::int32_t v = 0; v < nvar; ++v) ncol += vectle[static_cast<std::size_t>(v)];
  if (mmtcol < ncol || static_cast<std::int32_t>(bigset.size()) < ncol || static_cast<std::int32_t>(subset.size()) < ncol) {
    errmes = "E-MMTCOL too small";
    termination::error_stop("PZUIST", errmes.view(), prog);
    return;
  }
  // The subtotal statements.
  if (reexamineall) {
    for (std::int32_t i = 1; i <= vzcm::ncm; ++i) {
      if (!vzcm::used(i)) continue;
      std::string w(128, ' ');
      std::int32_t next = 0;
      cmgnwc(i, 1, 0, w, next, errmes);
      if (vz::equal_ignoring_case(vz::trim_right(w), "subtotal")) vzcm::cmst(i) = std::abs(vzcm::cmst(i));
    }
    ++vzcm::generation;
  }
  // The next unused subtotal statement, left unused for the statement reader.
  auto next_statement = [&] {
    std::int32_t n = 0;
    cmgnck("subtotal", n, errmes);
    if (n == 0) return false;
    vzcm::cmst(n) = std::abs(vzcm::cmst(n));
    ++vzcm::generation;
    return true;
  };
  bool more = next_statement();
  const bool automatic = cpapproxassubtot == 'f' || cpapproxassubtot == 'l';
  if (!more && !automatic) return;

  // The file: the Solution file's name with the suffix of subtotal work files.
  vz::ftext<20> solsuf, sbtsuf;
  std::int32_t lsuf = 0;
  vzsuf(basftp, solsuf, lsuf, errmes);
  vzsuf("sbt", sbtsuf, lsuf, errmes);
  vz::ftext<512> name;
  vzchsf(basfil, solsuf.trimmed(), sbtsuf.trimmed(), name, errmes);
  bool openok = false;
  opflpn(sbtuni, name.trimmed(), "new", "unformatted", openok, errmes);
  if (!openok) {
    errmes = "E--could not open " + std::string(sbtsuf.trimmed()) + " file.";
    termination::error_stop("PZUIST", errmes.view(), user);
    return;
  }
  sbtope = true;

  auto write_automatic = [&] {
    ++nsubto;
    sbtdes.assign("Cumulative solution from approximate run");
    vz::write_subtotal(sbtuni, nsubto, sbtdes.view(), nvar, shockc, tshlis, shockl, errmes);
    say("");
    say(" SUBTOTAL NUMBER " + std::to_string(nsubto) + " will be the cumulative\\\\n    solution from the approximate run.");
    say("");
  };
  if (cpapproxassubtot == 'f') write_automatic();
  while (more) {
    ++nsubto;
    say("");
    say(" SHOCKED VARIABLES DEFINING SUBTOTAL NUMBER " + std::to_string(nsubto) + " \\\\n");
    std::int32_t nchosn = 0;
    cmchss("exogenous", "subtotal", '?', nvar, var, vectle, mmaxli, "MMAXLI", excmp, texlst, exlst, excmp, texlst,
           exlst, sbcomp, tsubli, sblist, nchosn, llinew, mmtcol, bigset, mmtcol, subset, mmaxle, "MMAXLE", comps, t,
           sbtdes, errmes);
    if (vz::is_error(errmes)) return;
    if (nchosn == 0) {
      // The statement just read is the place of the error.
      statement_is_place(statement_of_last_word());
      say(" %% No exogenous components chosen to be summed over: a subtotal sums the effects of shocks to\\\\n"
          "    exogenous components, and the statement names none.");
      errmes = "E-Nothing summed over";
      termination::error_stop("PZUIST", errmes.view(), user);
      return;
    }
    // Only shocked components count.
    ssltc('y', 'n', shockc, shockl, vectle, ncol, nvar, std::max(mmaxli, 1), mmtcol, 1, bigset, errmes);
    ssltc('y', 'n', sbcomp, sblist, vectle, ncol, nvar, std::max(mmaxli, 1), mmtcol, 1, subset, errmes);
    std::int32_t kpos = 0;
    for (std::int32_t v = 1; v <= nvar; ++v) {
      for (std::int32_t c = 1; c <= vectle[static_cast<std::size_t>(v - 1)]; ++c, ++kpos) {
        char& s = subset[static_cast<std::size_t>(kpos)];
        if (s == 'y' && bigset[static_cast<std::size_t>(kpos)] != 'y') {
          s = 'n';
          --sbcomp[static_cast<std::size_t>(v - 1)];
        }
      }
    }
    if (kpos != ncol) {
      errmes = "E-KPOS,NCOL problem";
      termination::error_stop("PZUIST", errmes.view(), prog);
      return;
    }
    ssctl('y', mmtcol, 1, subset, nvar, vectle, nvar, 0, sbcomp, mmaxli, "MMAXLI", 0, sblist, tsubli, errmes);
    vz::write_subtotal(sbtuni, nsubto, sbtdes.view(), nvar, sbcomp, tsubli, sblist, errmes);
    more = next_statement();
  }
  if (cpapproxassubtot == 'l') write_automatic();
}
