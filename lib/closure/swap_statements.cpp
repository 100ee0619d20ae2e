#include "closure/swap_statements.hpp"

#include <cstdlib>
#include <string>

#include "command/stmt_access.hpp"
#include "command/vzcm.hpp"
#include "core/ftext.hpp"
#include "core/labels.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "manref/vzmanref.hpp"

namespace {

std::string num(std::int64_t v) { return std::to_string(v); }

std::int32_t iat(std::span<const std::int32_t> s, std::int64_t p) {
  VZ_CHECK(p >= 1 && p <= static_cast<std::int64_t>(s.size()), "index out of bounds");
  return s[static_cast<std::size_t>(p - 1)];
}

}  // namespace

void enchvc(char type, std::int32_t, std::int32_t skcmp, std::span<const std::int32_t> comp, std::int32_t ncmp,
            std::int32_t ncomp, std::int32_t colbf, std::int32_t, std::span<char> env, std::int32_t& exog,
            std::int32_t& endog, vz::errmes_t&) {
  VZ_ROUTINE("ENCHVC");
  auto set = [&](std::int64_t position) {
    env[static_cast<std::size_t>(position - 1)] = type;
    if (type == 'n') {
      --exog;
      ++endog;
    } else {
      ++exog;
      --endog;
    }
  };
  if (ncmp == -1) {
    for (std::int32_t j = 1; j <= ncomp; ++j) set(std::int64_t{colbf} + j);
  } else {
    for (std::int32_t m = 1; m <= ncmp; ++m) set(std::int64_t{colbf} + iat(comp, skcmp + m));
  }
}

void encksw(std::int32_t mmcomp, std::string_view vname1, std::int32_t skcmp1, std::span<const std::int32_t> comm1,
            std::int32_t ncmp1, std::string_view vname2, std::int32_t skcmp2, std::span<const std::int32_t> comm2,
            std::int32_t ncmp2, std::span<const std::int32_t> colbf, std::int32_t nvar, const vz::text_array& vnam,
            std::span<const std::int32_t> ncomp, std::span<std::int32_t> endog, std::span<std::int32_t> exog,
            std::int32_t dsset, std::int32_t sksset, std::span<char> subset, bool levok, const vz::text_array& cvclvn,
            const vz::closure_tables* t, std::int32_t cmdnum, std::int32_t cmdpos, vz::errmes_t& errmes) {
  VZ_ROUTINE("ENCKSW");
  bool iscmdf = false;
  vzcmdf(iscmdf, errmes);
  if (!iscmdf) {
    errmes = "E-Expect Command file";
    termination::error_stop("ENCKSW", errmes.view(), termination::prog_err_id);
    return;
  }
  auto say = [](const std::string& s) { vz_output::vz_to_out_1('t', 0, s); };
  auto show = [&] { cmsep("sm", cmdnum, std::abs(vzcm::cmst(cmdnum)) + cmdpos, errmes); };
  auto failed = [&] {
    errmes = "E-Swap failed";
    termination::error_stop("ENCKSW", errmes.view(), termination::user_err_id);
  };
  const std::string name1(vz::trim_right(vname1)), name2(vz::trim_right(vname2));

  // The variables of both sides, the left one first.
  auto find = [&](const std::string& name, std::int32_t& v) {
    bool found = false;
    if (nvar > 0) gicfd(name, nvar, vnam, 1, nvar, found, v, errmes);
    if (!found && levok && nvar > 0) gicfd(name, nvar, cvclvn, 1, nvar, found, v, errmes);
    if (!found) {
      show();
      say("\\\\n There is no variable called '" + name + "'.");
    }
    return found;
  };
  std::int32_t vnum1 = 0, vnum2 = 0;
  if (!find(name1, vnum1) || !find(name2, vnum2)) return failed();

  const std::string heading = "\\\\n Swap of components of variables '" + name1 + "' and '" + name2 + "' failed because:";
  auto count_of = [&](std::int32_t ncmp, std::int32_t v, const std::string& name, std::int32_t& ncv) {
    if (ncmp == -1) {
      ncv = iat(ncomp, v);
      return true;
    }
    ncv = ncmp;
    if (ncmp <= iat(ncomp, v)) return true;
    show();
    say(heading);
    say(" The number of swap components (" + num(ncmp) + ") of '" + name + "' is greater than");
    say(" the total number of components of '" + name + "', (" + num(iat(ncomp, v)) + ").");
    return false;
  };
  std::int32_t ncv1 = 0, ncv2 = 0;
  if (!count_of(ncmp1, vnum1, name1, ncv1) || !count_of(ncmp2, vnum2, name2, ncv2)) return failed();
  if (ncv1 != ncv2) {
    show();
    say("\\\\n Number of components to be swapped between '" + name1 + "'\\\\n  and '" + name2 + "' not compatible.");
    say(" This is because the number of swap components (" + num(ncv1) + ") of  on the left hand side");
    say(" is not equal to the number (" + num(ncv2) + ") on the right hand side.");
    return failed();
  }

  const bool names = t != nullptr && t->knowseteltinfo;
  auto component_name = [&](std::int32_t v, std::int32_t c) {
    vz::ftext<128> chstr;
    std::int32_t l = 0;
    vzcta2(v, c, nvar, nvar, vnam, t->vcnind, t->dvcstn, t->vcstn, t->mmnst, t->stelst, t->ssz, t->elad, t->mmel,
           t->stel, ",", true, chstr, l, errmes);
    return std::string(chstr.view().substr(0, static_cast<std::size_t>(l)));
  };
  auto status = [&](std::int32_t v, std::int32_t c) {
    return subset[static_cast<std::size_t>(sksset + iat(colbf, v) + c - 1)];
  };
  auto side_component = [](std::int32_t ncmp, std::span<const std::int32_t> comm, std::int32_t sk, std::int32_t m) {
    return ncmp == -1 ? m : comm[static_cast<std::size_t>(sk + m - 1)];
  };
  auto range_checks = [&](std::int32_t ncmp, std::span<const std::int32_t> comm, std::int32_t sk, std::int32_t v,
                          const std::string& name) {
    for (std::int32_t m = 1; m <= ncmp; ++m) {
      const std::int32_t c = iat(comm, sk + m);
      if (c >= 1 && c <= iat(ncomp, v)) continue;
      show();
      say(heading);
      say(" Component " + num(c) + " is not in range of valid components for " + name + ".");
      return false;
    }
    return true;
  };
  auto not_specified = [&](std::int32_t v, std::int32_t c, const char* side) {
    show();
    if (names) {
      say("\\\\n " + component_name(v, c) + " [this is component number " + num(c) + "] on the " + side +
          " of the swap\\\\n  statement has not been specified as exogenous or endogenous.");
    } else {
      say("\\\\n Component number " + num(c) + " of " + std::string(vz::trim_right(vnam(v))) + " on the " + side +
          " of the swap\\\\n  statement has not been specified as exogenous or endogenous.");
    }
    say("  [Remember that the order of exog/endog/swap statements is important.]");
    vzmanref::manreftt("vzd3.5.2.4", "[See section 5.2.4 of VZD-3]", errmes);
  };

  if (ncv2 != 0) {
    // Left-hand side: all of one type.
    if (!range_checks(ncmp1, comm1, skcmp1, vnum1, name1)) return failed();
    const std::int32_t first = side_component(ncmp1, comm1, skcmp1, 1);
    const char tp1 = status(vnum1, first);
    if (tp1 != 'x' && tp1 != 'n') {
      not_specified(vnum1, first, "LHS");
      return failed();
    }
    for (std::int32_t m = 2; m <= ncv1; ++m) {
      const std::int32_t c = side_component(ncmp1, comm1, skcmp1, m);
      const char s = status(vnum1, c);
      if (s != 'x' && s != 'n') {
        not_specified(vnum1, c, "LHS");
        return failed();
      }
      if (s == tp1) continue;
      show();
      if (names) {
        say("\\\\n " + component_name(vnum1, first) + " [this is component number " + num(first) + "] and\\\\n  " +
            component_name(vnum1, c) + " [this is component number " + num(c) +
            "] on the LHS side of the swap\\\\n  statement are of different exogenous/endogenous types.");
      } else {
        say("\\\\n Component numbers " + num(first) + " and " + num(c) + " of " +
            std::string(vz::trim_right(vnam(vnum1))) +
            "\\\\n  on the LHS side of the swap statement are\\\\n  of different exogenous/endogenous types.");
      }
      say(tp1 == 'x' ? "   [First is exogenous while the second is endogenous.]"
                     : "   [First is endogenous while the second is exogenous.]");
      return failed();
    }
    // Right-hand side: all of the other type.
    const char rhsdesiredtype = tp1 == 'x' ? 'n' : 'x';
    if (!range_checks(ncmp2, comm2, skcmp2, vnum2, name2)) return failed();
    for (std::int32_t m = 1; m <= ncv2; ++m) {
      const std::int32_t c = side_component(ncmp2, comm2, skcmp2, m);
      const char s = status(vnum2, c);
      if (s != 'x' && s != 'n') {
        not_specified(vnum2, c, "RHS");
        return failed();
      }
      if (s == rhsdesiredtype) continue;
      show();
      const std::string type = tp1 == 'n' ? "endogenous" : "exogenous";
      if (names) {
        say("\\\\n " + component_name(vnum2, c) + " [this is component number " + num(c) +
            "] on the RHS side of the\\\\n  swap statement is of the SAME exogenous/endogenous type as all\\\\n  "
            "components on the LHS of the swap statement, namely " + type + ".");
      } else {
        say("\\\\n Component number " + num(c) + " of " + std::string(vz::trim_right(vnam(vnum2))) +
            " on the RHS side of the\\\\n  swap statement is of the SAME exogenous/endogenous type as all\\\\n  "
            "components on the LHS of the swap statement, namely " + type + ".");
      }
      say("  [Those on RHS should be of opposite type from those on LHS.]");
      return failed();
    }
    vz::errmes_t e;
    enchvc(rhsdesiredtype, mmcomp, skcmp1, comm1, ncmp1, iat(ncomp, vnum1), iat(colbf, vnum1), dsset,
           subset.subspan(static_cast<std::size_t>(sksset)), exog[static_cast<std::size_t>(vnum1 - 1)],
           endog[static_cast<std::size_t>(vnum1 - 1)], e);
    enchvc(tp1, mmcomp, skcmp2, comm2, ncmp2, iat(ncomp, vnum2), iat(colbf, vnum2), dsset,
           subset.subspan(static_cast<std::size_t>(sksset)), exog[static_cast<std::size_t>(vnum2 - 1)],
           endog[static_cast<std::size_t>(vnum2 - 1)], e);
  }
  say(" (Swapped " + num(ncv1) + " component(s) of '" + std::string(vz::trim_right(vnam(vnum1))) + "' and '" +
      std::string(vz::trim_right(vnam(vnum2))) + "'.)");
}
