// The export of a tearing: the LHS file (a Header Array file of the nonzero arrays, their permuted
// copies and the permutations) and the SBBD file (the permuted system by rows, its right-hand side
// and the column permutations, as text), both beside the Solution file.
#include <filesystem>
#include <string>
#include <vector>

#include "closure/component_list_headers.hpp"
#include "command/input_guard.hpp"
#include "core/fortran_format.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "lu/solution_stem.hpp"
#include "lu/sparse_utils.hpp"
#include "lu/support_errors.hpp"
#include "lu/tearing.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmemwf.hpp"
#include "memory/kvmnz.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"
#include "run/open_files.hpp"

namespace {

using i32 = std::int32_t;

// A new output file of this run (debug switch 259, noted with the run's other files before the
// first pass): never a file the run reads; a file of that name left by an earlier run is replaced
// when the run ends without error.
bool open_new(i32 unit, const std::string& name, std::string_view type, std::string_view what, vz::errmes_t& errmes) {
  kvchnew(name, what, errmes, "-deb=259");
  bool ok = false;
  opflpn(unit, name, "new", type, ok, errmes);
  return ok;
}

// One record of the SBBD file: list-directed values, eight to a line.
class sbbd_writer {
 public:
  sbbd_writer(i32 unit, vz::errmes_t& errmes) : unit_(unit), errmes_(errmes) {}
  template <class T>
  void values(const T* v, std::size_t n) {
    std::string line;
    for (std::size_t i = 0; i < n; ++i) {
      vz::fmt::append_list_item(line, v[i]);
      if ((i + 1) % 8 == 0 && i + 1 < n) {
        write(line);
        line.clear();
      }
    }
    write(line);
  }
  template <class T>
  void values(const std::vector<T>& v) {
    values(v.data(), v.size());
  }
  void blank() { write(" "); }
  void write(const std::string& line) {
    if (failed_) return;
    const i32 ios = vz::io::write_line(unit_, line);
    if (ios == 0) return;
    failed_ = true;
    errmes_ = "E-Error writing the SBBD file";
    termination::error_stop("KVTEAROUT", errmes_.view(), termination::write_err_id, ios, unit_);
  }

 private:
  i32 unit_;
  vz::errmes_t& errmes_;
  bool failed_ = false;
};

}  // namespace

void kvtearout(tearing_result& r, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVTEAROUT");
  const i32 t = r.totrow, nnz = r.nnz;
  // 1-3. The LHS file and the copies before and after their sort by rows.
  i32 lhsun = 0;
  vzuni2("new", lhsun, "LHS", errmes);
  const std::string lhsname = beside_solution_file(".LHS", "MODEL", errmes);
  if (!open_new(lhsun, lhsname, "header", "LHS file", errmes))
    return lu_support::error_exit("KVTEAROUT", "E-Unable to open LHS file", termination::prog_err_id, errmes);
  const i32 dim = std::max(nnz, 1);
  putiv(lhsun, "RWCO", r.eqrowcopy.data(), dim, 1, nnz, 1, "EQRowCopy before MC20A", errmes);
  putiv(lhsun, "CLCO", r.eqcolcopy.data(), dim, 1, nnz, 1, "EQColCopy before MC20A", errmes);
  putrv(lhsun, "CFCO", r.eqcoefcopy.data(), dim, 1, nnz, 1, "EQCoefCopy before MC20A", errmes);
  std::vector<i32> rowptr(static_cast<std::size_t>(t) + 1, 1);
  if (nnz > 0)
    mc20a(t, nnz, vz::fview<float>(r.eqcoefcopy.data(), {vz::fdim(nnz)}),
          vz::fview<i32>(r.eqcolcopy.data(), {vz::fdim(nnz)}), vz::fview<i32>(rowptr.data(), {vz::fdim(t + 1)}),
          vz::fview<i32>(r.eqrowcopy.data(), {vz::fdim(nnz)}), 0);
  else
    std::fill(rowptr.begin(), rowptr.end(), 1);
  rowptr[static_cast<std::size_t>(t)] = nnz + 1;
  for (i32 i = 1; i <= t; ++i)
    for (i32 q = rowptr[static_cast<std::size_t>(i - 1)]; q < rowptr[static_cast<std::size_t>(i)]; ++q)
      r.eqrowcopy[static_cast<std::size_t>(q - 1)] = i;
  // 4-5. The SBBD file.
  i32 sbbdun = 0;
  vzuni2("new", sbbdun, "SBBD", errmes);
  const std::string sbbdname = beside_solution_file(".SBBD", "MODEL", errmes);
  if (!open_new(sbbdun, sbbdname, "formatted", "SBBD file", errmes))
    return lu_support::error_exit("KVTEAROUT", "E-Unable to open SBBD file", termination::prog_err_id, errmes);
  sbbd_writer out(sbbdun, errmes);
  const i32 counts[3] = {t, r.numtearblocks, nnz};
  out.values(counts, 3);
  out.values(r.numeqteargroup);
  out.blank();
  out.values(rowptr);
  out.blank();
  out.values(r.eqcolcopy);
  out.blank();
  out.values(r.eqcoefcopy);
  out.blank();
  // 6-8. The right-hand side, unpermuted on the LHS file, permuted and negated on the SBBD file.
  auto& cumcol = dxinc5::cumcol;
  putrm(lhsun, "RHSO", cumcol.data(), dxinc5::mmnrow, dxinc5::mmsbt + 1, t, 1, "Original RHS", errmes);
  std::vector<float> permuted(static_cast<std::size_t>(t), 0.0F);
  for (i32 i = 1; i <= t; ++i) permuted[static_cast<std::size_t>(r.ceqperm[static_cast<std::size_t>(i - 1)] - 1)] = -cumcol(i, 1);
  out.values(permuted);
  out.blank();
  out.values(r.cvcperm);
  out.blank();
  out.values(r.cvcinverseperm);
  // 9. Permuted right-hand side and column permutations on the LHS file.
  const i32 tdim = std::max(t, 1);
  putrv(lhsun, "RHSP", permuted.data(), tdim, 1, t, 1, "Permuted RHS", errmes);
  putiv(lhsun, "CVCP", r.cvcperm.data(), tdim, 1, t, 1, "CVCPerm", errmes);
  putiv(lhsun, "CVIP", r.cvcinverseperm.data(), tdim, 1, t, 1, "CVCInversePerm", errmes);
  // 10. The retained endogenous components of the condensed and backsolved variables.
  const i32 nbvc = dxinc1::numbvc, ncvc = dxinc1::numcvc;
  std::vector<i32> cndcmp(static_cast<std::size_t>(std::max(nbvc, 1)), 0);
  std::vector<i32> cndlst(static_cast<std::size_t>(std::max(dxinc5::mmlist, 1)), 0);
  i32 cndun = 0;
  vzuni2("new", cndun, "CNDWKU", errmes);
  bool ok = false;
  opflpn(cndun, kvmemwf::cndwkfil.trimmed(), "old", "header", ok, errmes);
  if (!ok) return lu_support::error_exit("KVTEAROUT", "E-Unable to open CND Work file", termination::user_err_id, errmes);
  i32 total = 0;
  rptrd(cndun, "CMND", true, "ha", nbvc, std::span<const i32>(dxinc1::bvcncp.data(), static_cast<std::size_t>(nbvc)),
        cndcmp, total, dxinc5::mmlist, "MMLIST", cndlst, errmes);
  clseq(cndun, "keep", errmes);
  vzunit("end", cndun, errmes);
  // 11. The condensed variables.
  out.write(vz::fmt::list_item(ncvc) + "      NUMCVC");
  for (i32 kc = 1; kc <= ncvc; ++kc) out.write(std::string(dxinc1::cvcnam(kc).view()));
  // 12. Their counts, from those of all results variables.
  i32 kbvc = 0, kcvc = 0;
  for (i32 v = 1; v <= kxkvcom1::numvc; ++v) {
    const bool c = kxkvcom1::vcstat(v) == "c";
    if (!(c || kxkvcom1::vcstat(v) == "b")) continue;
    ++kbvc;
    if (!c) continue;
    ++kcvc;
    cndcmp[static_cast<std::size_t>(kcvc - 1)] = cndcmp[static_cast<std::size_t>(kbvc - 1)];
  }
  if (kcvc != ncvc || kbvc != nbvc) return lu_support::error_exit("KVTEAROUT", "E-KCVC/KBVC problem", termination::prog_err_id, errmes);
  // 13-14.
  out.blank();
  out.values(cndcmp.data(), static_cast<std::size_t>(ncvc));
  clseq(sbbdun, "keep", errmes);
  vzunit("end", sbbdun, errmes);
  // 15-16. The unpermuted arrays and the copies by rows.
  putiv(lhsun, "EQRW", kvmnz::eqrow.data(), dim, 1, nnz, 1, "EQRow", errmes);
  putiv(lhsun, "EQCL", kvmnz::eqcol.data(), dim, 1, nnz, 1, "EQCol", errmes);
  putrv(lhsun, "EQCF", kvmnz::eqcoef.data(), dim, 1, nnz, 1, "EQCoef", errmes);
  putiv(lhsun, "RWPT", rowptr.data(), t + 1, 1, t + 1, 1, "ROWPTR", errmes);
  putiv(lhsun, "CLCP", r.eqcolcopy.data(), dim, 1, nnz, 1, "EQColCopy", errmes);
  putrv(lhsun, "CFCP", r.eqcoefcopy.data(), dim, 1, nnz, 1, "EQCoefCopy", errmes);
  clnwhf(lhsun, "keep", errmes);
  vzunit("end", lhsun, errmes);
}
