#include "simulation/equation_system.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "command/kvsim_vz.hpp"
#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "core/clocks.hpp"
#include "core/fortran_format.hpp"
#include "core/ftext.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/kvdebg.hpp"
#include "core/vzrun.hpp"
#include "core/io_errors.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "equations/condensed_records.hpp"
#include "equations/equations_file.hpp"
#include "equations/set_headers.hpp"
#include "equations/subset_headers.hpp"
#include "equations/variable_headers.hpp"
#include "headerarray/ha_calls.hpp"
#include "lu/nonzero_start_sizes.hpp"
#include "lu/sparse_utils.hpp"
#include "lu/tearing.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmemwf.hpp"
#include "memory/kvmnz.hpp"
#include "memory/lhs_organise.hpp"
#include "memory/memory_work_files.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kvbas1.hpp"
#include "model/kvrun1.hpp"
#include "model/kxkvcom1.hpp"
#include "simulation/equation_homogeneity.hpp"
#include "simulation/equation_order.hpp"
#include "lu/nonzero_start_sizes.hpp"
#include "lu/tearing.hpp"
#include "simulation/newton_report.hpp"
#include "lu/default_step_solve.hpp"
#include "lu/classic_step_solve.hpp"

namespace kveqb_solve {
void reset() { replacement = nullptr; }
}  // namespace kveqb_solve

namespace kvoreq_state {
void reset() { written = false; }
}  // namespace kvoreq_state

namespace {

// Sorts the entries into groups by key (rows or columns, 1..groups) with the values and the other
// index carried along; starts(g) is where group g begins and starts(groups + 1) = eqnz + 1. The
// sort leaves every key 0; with renumber the keys are written again from the starts.
void group_by(std::int32_t groups, std::int32_t eqnz, std::span<float> values, std::span<std::int32_t> carried,
              std::span<std::int32_t> starts, std::span<std::int32_t> keys, bool renumber) {
  auto view = [](auto s) {
    return vz::fview<typename decltype(s)::element_type>(s.data(), {vz::fdim(static_cast<std::int64_t>(s.size()))});
  };
  mc20a(groups, eqnz, view(values), view(carried), view(starts), view(keys), 0);
  starts[static_cast<std::size_t>(groups)] = eqnz + 1;
  if (!renumber) return;
  for (std::int32_t g = 1; g <= groups; ++g)
    for (std::int32_t k = starts[static_cast<std::size_t>(g - 1)]; k < starts[static_cast<std::size_t>(g)]; ++k)
      keys[static_cast<std::size_t>(k - 1)] = g;
}

}  // namespace

void kvoreq(std::int32_t eqsun, std::int32_t numcvc, const vz::text_array& cvcnam, std::span<const std::int32_t> cvcncp,
            const vz::equation_matrix::set_tables& sets, const vz::equation_matrix::block_tables& blocks,
            std::int32_t totrow, std::int32_t totcol, std::int32_t eqnz, std::int32_t mmnz, std::span<float> eqcoef,
            std::span<std::int32_t> eqrow, std::span<std::int32_t> eqcol, bool svef, std::string_view prognv,
            std::int32_t dim1, std::span<std::int32_t> rowptr, std::int32_t dim2, std::span<std::int32_t> colptr,
            std::string_view model, std::int32_t vers, std::string_view modid, bool& kpeqs, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVOREQ");
  const char* me = "KVOREQ";
  if (svef) {
    if (kvoreq_state::written) {
      errmes = "E-Equations file written twice";
      termination::error_stop(me, errmes.view(), termination::prog_err_id);
      return;
    }
    kvoreq_state::written = true;
    vz_output::vz_to_out_1('t', 0, " (Writing the Equations file.)");
  }
  vz_output::vz_to_out('t', 0, "\\\\nIn the coefficient matrix for all the equations\\\\n total number of rows is ",
                       std::to_string(totrow), ",");
  vz_output::vz_to_out('t', 0, " total number of columns is ", std::to_string(totcol),
                       ", and\\\\n total number of nonzero entries is ", std::to_string(eqnz), ".");

  // Empty rows and columns, on the matrix as collected; columns by number.
  vz::equation_matrix::column_tables cols;
  cols.mmnvar = cols.nvar = numcvc;
  cols.vnam = cvcnam;
  cols.ncomp = cvcncp;
  cols.endcmp = cvcncp;
  cols.vcarav = false;
  vz::equation_matrix::block_tables rows = blocks;
  rows.useqst = true;
  bool rowne = false, rowaez = false, colne = false, colaez = false;
  eqrcz2(totrow, totcol, "eqs", eqnz, eqcoef, eqrow, eqcol, cols, sets, rows, dim1, dim2, rowne, rowaez, colne, colaez,
         errmes);

  // By row, then by column: within a column the entries stand in the order the second sort leaves.
  // The two orders are found over the numbers alone; mc20a sorts what they cannot take.
  if (!vz::order_by_rows_then_columns(totrow, totcol, eqnz, eqcoef, eqrow, eqcol, rowptr, colptr)) {
    group_by(totrow, eqnz, eqcoef, eqcol, rowptr, eqrow, true);
    group_by(totcol, eqnz, eqcoef, eqrow, colptr, eqcol, true);
  }

  if (svef) {
    wreq4(eqsun, vzbas1_variables::programeqfilewritetype.view(), model, vers, modid, numcvc, numcvc, cvcnam, cvcncp,
          totrow, mmnz, eqnz, eqcoef, eqrow, dim2 - 1, totcol, colptr, errmes);
    vziefn(0, eqsun, "Equations file is", errmes);
    kpeqs = true;
    if (rowne) {
      vz_output::vz_to_out_1('t', 0,
                             "\\\\n %% Because all entries in one or more rows of the Equations file   are zero (see "
                             "the earlier message to check which rows),");
      vz_output::vz_to_out_1('t', 0,
                             "   this file cannot be used for simulations.\\\\n  However the Equations file will be "
                             "kept to assist you in\\\\n   remedying this problem.");
      errmes = "E-One row is zero";
      termination::error_stop(me, errmes.view(), termination::user_err_id);
      return;
    }
  }
  if (kvbas1::homotypetocheck == 'n' || kvbas1::homotypetocheck == 'r')
    kvhomot(mmnz, eqnz, eqcoef, eqrow, prognv, errmes);
}

namespace {

// The levels information of the variables: one line of 80 characters each (a blank, "lv", "ol" or
// "nl", the name, then the levels coefficient's name or the ORIG_LEVEL value), and the longest
// significant length. False, after the stop, for a levels entry that is none of the known kinds.
bool levels_lines(std::vector<std::string>& lines, std::size_t& longest, vz::errmes_t& errmes) {
  namespace k = kxkvcom1;
  lines.clear();
  longest = 1;
  for (std::int32_t v = 1; v <= k::numvc; ++v) {
    const std::int32_t lev = k::vclev(v);
    std::string line = " ";
    if (lev >= 1 && lev <= k::numcs) {
      line += k::csdif(lev) == v ? "lv" : "ol";
      line += vz::trim_right(k::vcnam(v).view());
      line += k::csnam(lev).view();
    } else if (lev == -1) {
      line += "ol";
      line += vz::trim_right(k::vcnam(v).view());
      line += k::vclevc(v).view();
    } else if (lev == 0) {
      line += "nl";
      line += vz::trim_right(k::vcnam(v).view());
    } else {
      errmes = "E-Unexpected VCLEV value";
      termination::error_stop("KVEQB", errmes.view(), termination::prog_err_id);
      return false;
    }
    line.resize(80, ' ');
    longest = std::max(longest, vz::trim_right(line).size());
    lines.push_back(line);
  }
  return true;
}

void write_levels(std::int32_t unit, const std::vector<std::string>& lines, std::size_t longest, vz::errmes_t& errmes) {
  std::string all;
  for (const std::string& l : lines) all += l.substr(0, longest);
  const auto n = static_cast<std::int32_t>(lines.size());
  if (all.empty()) all.assign(longest, ' ');
  std::string lname = "Info about levels value of variables lv=levels var, ol=ORIG_LEV";
  lname.resize(70, ' ');
  putcv(unit, "VCLE", vz::text_array(all.data(), longest, std::max(n, 1)), std::max(n, 1), 1, n,
        static_cast<std::int32_t>(longest), lname, errmes);
}

// The model description of the Equations file before its matrix: the sets and elements, the
// condensed variables and equation blocks, the subsets; post-simulation sets left out.
void equations_file_description(std::int32_t unit, vz::errmes_t& errmes) {
  namespace k = kxkvcom1;
  const std::string_view wt = vzbas1_variables::programeqfilewritetype.view();
  const std::int32_t nst = k::numst;
  wrsts(unit, wt, k::mmnst, nst, k::stnam, k::ssz.storage(), k::stlb, true, true, k::mmnst, k::stpostsim, errmes);
  wrstel(unit, wt, k::mmnst, nst, k::ssz.storage(), k::stelst, dxinc3::mmel, dxinc3::stel, true, true, k::mmnst,
         k::stpostsim, true, k::stadd.storage(), k::stszub.storage(), errmes);
  kvwcva("c", unit, wt, k::numvc, k::vcstat, k::vcnind.storage(), k::dvcstn, k::vcstn.storage(), k::vclb,
         k::vcvpqtype, true, k::mmnst, nst, k::stpostsim, errmes);
  kvwcei(unit, kvun1::axtun, k::numeq, k::eqstat, k::eqnam, k::neq.storage(), k::eqnind.storage(), k::deqstn,
         k::eqstn.storage(), k::eqlb, kvpf1::mmi, kvpf1::mmc, true, k::mmnst, nst, k::stpostsim, errmes);
  wrssmpi8(unit, wt, k::mmnss, k::numss, k::ssltsn.storage(), k::ssbgsn.storage(), k::ssios.storage(),
           k::ssmpst.storage(), k::mmnst, nst, k::sttp, k::ssz.storage(), dxinc6::dssmp, dxinc6::nssmp,
           dxinc6::ssmp.storage(), true, true, k::mmnst, k::stpostsim, k::mmnss, k::sspostsim, errmes);
}

}  // namespace

void kveqb(kveqb_args& a, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVEQB");
  const char* me = "KVEQB";
  namespace k = kxkvcom1;
  kvtzz1(a.caller.view(), kvmnz::mmnz1, kvmnz::mmnz, false, errmes);
  dxinc1::scshm = false;
  vzseha("off", errmes);

  std::int32_t ncondensed = 0, nbacksolve = 0;
  for (std::int32_t v = 1; v <= k::numvc; ++v) {
    const char s = k::vcstat(v).at(1);
    if (s == 'c') ++ncondensed;
    if (s == 'c' || s == 'b') ++nbacksolve;
  }
  if (ncondensed != dxinc1::numcvc || nbacksolve != dxinc1::numbvc) {
    errmes = "E-NUMCVC/NUMBVC problem";
    termination::error_stop(me, errmes.view(), termination::prog_err_id);
    return;
  }
  const bool first_step =
      a.ksinta == 1 && a.kstepa == 1 && nwnz::nmnzal == 1 && !cplog2::cprdos &&  // and not after an enlargement
      !cplog1::cpdoac;  // nor in the accurate complementarity run, which repeats the first attempt's numbers
  if (dxinc1::method != "path" && dxinc1::docbc) {
    float cpu0 = 0.0F;
    vzcpu(cpu0, errmes);
    if (kvmemwf::nzshm && a.svef) {
      if (dxinc1::pgdsim) {
        errmes = "E-NZSHM,SVEF,PGDSIM problem";
        termination::error_stop(me, errmes.view(), termination::prog_err_id);
        return;
      }
      dxinc5::kvwdsimwk(dxinc1::totcol, false, errmes);
    }
    if (first_step) {
      std::vector<std::string> lines;
      std::size_t longest = 1;
      if (!levels_lines(lines, longest, errmes)) return;
      if (!(a.pgdocp && a.cpdoac && a.cpalsc)) {
        if (dxinc1::pgdsim) write_levels(kvun1::slnun, lines, longest, errmes);
        if (a.svef) {
          // The condensed variables' lines only, in model order.
          std::vector<std::string> kept;
          for (std::int32_t v = 1; v <= k::numvc; ++v)
            if (k::vcstat(v).at(1) == 'c') kept.push_back(lines[static_cast<std::size_t>(v - 1)]);
          write_levels(kvun1::eqsun, kept, longest, errmes);
        }
      }
    }
    if (kvrun1::fstpas) kvwceqinfo("kv", errmes);
    if (e2wk::use2un) {
      kvcmnz(dxinc1::pgdsim, a.autacc, a.svef, kvrun1::nsint, a.use48, kvpf1::rcpu, dxinc1::totrow, e2wk::e2kun,
             kvdebg::mmdebg, kvdebg::debg.storage(), errmes);
    } else if (kvmnz::eqnz > kvmnz::mmnz) {
      kxinz("eq", kvun1::eqsun, false, kvun1::ewkun, "dx", kvmnz::mmnz, "MMNZ", kvmnz::eqnz, true, errmes);
    }
    if (kvmemwf::nzshm) {
      kvnzbg::mmnzbig = std::max(kvnzbg::mmnzbig, kvmnz::mmnz);
      kvnzbg::mmnz1big = std::max(kvnzbg::mmnz1big, kvmnz::mmnz1);
      kvnzbg::mmnz2big = std::max(kvnzbg::mmnz2big, kvmnz::mmnz2);
    }
    std::span<float> eqcoef = kvmnz::eqcoef.storage();
    std::span<std::int32_t> eqrow = kvmnz::eqrow.storage(), eqcol = kvmnz::eqcol.storage();
    std::span<std::int32_t> colptr = dxinc5::colptr.storage();
    if ((a.svef || kvbas1::homotypetocheck != ' ') && first_step) {
      if (a.svef) equations_file_description(kvun1::eqsun, errmes);
      std::vector<std::int32_t> rowptr(static_cast<std::size_t>(dxinc5::mmnrow) + 1, 0);
      kvoreq(kvun1::eqsun, dxinc1::numcvc, dxinc1::cvcnam, dxinc1::cvcncp.storage(), vz::equation_matrix::model_sets(),
             vz::equation_matrix::model_blocks(true), dxinc1::totrow, dxinc1::totcol, kvmnz::eqnz, kvmnz::mmnz, eqcoef,
             eqrow, eqcol, a.svef, a.prognv.view(), dxinc5::mmnrow + 1, rowptr, dxinc5::mmncol + 1, colptr,
             dxinc1::model.view(), dxinc1::vers, dxinc1::modid.view(), kvlg1::kpeqs, errmes);
      if (a.svef)
        wrvctp(kvun1::eqsun, vzbas1_variables::programeqfilewritetype.view(), "c", dxinc1::numcvc, dxinc1::cvctp,
               errmes);
    } else if (!dxinc1::fmrhsc) {
      // Column order for the driver; the column numbers are left 0 by the sort.
      group_by(dxinc1::totcol, kvmnz::eqnz, eqcoef, eqrow, colptr, eqcol, false);
    }
    float cpu1 = 0.0F;
    vzcpu(cpu1, errmes);
    if (kvpf1::rcpu && !dxinc1::fmrhsc)
      vz_output::vz_to_out_1('t', 0, "[CPU for organising equations is " +
                                         vz::fmt::edit_real(static_cast<double>(cpu1 - cpu0), "F12.2") + " seconds.]");
    if (delnewtl::calcnewterr || (a.usenwt && !dxinc1::pgdsim))
      kvrele(kvrun1::kstep, a.newtcn, kvrun1::ksint, a.newtan.view(), kvmnz::mmnz1, eqcoef, dxinc5::mmncol, colptr,
             dxinc1::totcol, dxinc1::numcvc, dxinc1::cvcnam, dxinc1::cvcncp.storage(), eqrow, kvmnz::mmnz,
             dxinc5::newterr_dim, dxinc5::newterr.storage(), dxinc1::totrow, errmes);
    if (!dxinc1::pgdsim || newtrptlog::rnwtpasend || kvpf1::abtsim) return;
  }

  // The debug check of the columns, and the tearing.
  if (kvdebg::debg(259) != 0 && kvrun1::fstpas && dxinc1::fmrhsc) {
    bool out_of_range = false;
    for (std::int32_t n = 1; n <= std::min(kvmnz::eqnz, kvmnz::mmnz2); ++n) {
      const std::int32_t c = kvmnz::eqcol(n);
      if (c >= 1 && c <= dxinc1::totcol) continue;
      vz_output::vz_to_out_1('t', 0, "EQCol(" + std::to_string(n) + ")=" + std::to_string(c));
      out_of_range = true;
    }
    if (out_of_range) {
      errmes = "EQCol out of range";
      termination::error_stop(me, errmes.view(), termination::prog_err_id);
      return;
    }
    kvtearcve(errmes);
  }

  step_solve_args s;
  s.caller = a.caller.view();
  s.lhsorganised = dxinc1::fmrhsc;
  s.use48 = a.use48;
  s.scaleq = a.scaleq;
  s.rustp1 = a.rustp1;
  s.ssl = a.ssl;
  s.ludecomposetranspose = a.ludecomposetranspose;
  s.newtan = a.newtan.view();
  s.kstepa = a.kstepa;
  s.npassa = a.npassa;
  s.newtcn = a.newtcn;
  s.ksinta = a.ksinta;
  s.autacc = a.autacc;
  s.sidone = a.sidone;
  s.silen = a.silen;
  s.rhonew = a.rhonew;
  s.strhnz = a.strhnz;
  s.lhsnz1 = a.lhsnz1;
  s.prevas = a.prevas;
  s.keepaddingrupivcmffile = a.keepaddingrupivcmffile;
  s.modifypivotinfocmffile = a.modifypivotinfocmffile;
  s.likeserv1 = a.likeserv1;
  s.likeserv2 = a.likeserv2;
  if (kveqb_solve::replacement) {
    kveqb_solve::replacement(kvsim_vz::usevzlu, s, errmes);
  } else if (kvsim_vz::usevzlu) {
    kvsim_vz::kvsim_opt(s, errmes);
  } else {
    kvsim(s, errmes);
  }
  a.use48 = s.use48;
  a.scaleq = s.scaleq;
  a.newtcn = s.newtcn;
  a.prevas = s.prevas;
  a.strhnz = s.strhnz;
  a.lhsnz1 = s.lhsnz1;
}
