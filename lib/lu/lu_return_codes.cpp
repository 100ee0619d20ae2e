#include "lu/lu_return_codes.hpp"

#include <string>

#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "lu/support_errors.hpp"

namespace kvsin1 {
void reset() { lhsing = false; }
}  // namespace kvsin1

namespace {

using i32 = std::int32_t;

enum class outcome { nothing, structural, numerical, memory_a, memory_b, note, warning, failure };

outcome classify(std::string_view whichr, i32 iflag, i32 code) {
  const bool m28 = whichr == "ma28a", m48a = whichr == "ma48a", m48b = whichr == "ma48b";
  if ((m28 && iflag == -1) || (m48a && code == -4)) return outcome::structural;
  if ((m28 && iflag == -2) || ((m48a || m48b) && code == 2)) return outcome::numerical;
  if ((m28 && iflag == -5) || (m48b && code == -3)) return outcome::memory_a;
  if ((m28 && (iflag == -3 || iflag == -4 || iflag == -6)) || (m48a && code == -3)) return outcome::memory_b;
  if (m28) return iflag == 0 ? outcome::nothing : outcome::failure;
  if (m48a || m48b) {
    if (code == 0) return outcome::nothing;
    if (m48a && code == 4) return outcome::note;
    return outcome::failure;
  }
  if (code == 0) return outcome::nothing;
  return code == -8 ? outcome::warning : outcome::failure;
}

void not_enough_memory() {
  vz_output::vz_to_out('t', 0, "\\\\n  %% Not enough memory has been allocated to carry out\\\\n    the LU decomposition of the left-hand-side matrix.");
}

// "The parameter(s) ... must be increased ..." in the one- or two-parameter form.
void size_request(bool two, std::string_view namec, std::string_view namer, i32 licn, i32 value) {
  if (!two)
    vz_output::vz_to_out('t', 0, "\\\\n  The parameter " + std::string(vz::trim_right(namec)) + " must be increased\\\\n   from its present value of " +
        m_str::str_from_int(licn) + " to " + m_str::str_from_int(value) + ".");
  else
    vz_output::vz_to_out('t', 0, "\\\\n  The parameters " + std::string(vz::trim_right(namer)) + " and " + std::string(vz::trim_right(namec)) +
        "\\\\n   must be increased from their present value to " + m_str::str_from_int(value) + ".");
}

}  // namespace

void pziflg(std::string_view caller, std::string_view whichr, i32 iflag, vz::fview<const i32> info,
            std::string_view calctp, i32 licn, std::string_view namec, i32 lirn, std::string_view namer, i32 minicn,
            i32 minirn, vz::errmes_t& errmes) {
  VZ_ROUTINE("PZIFLG");
  const std::string_view w = vz::trim_right(whichr);
  if (w != "ma28a" && w != "ma48a" && w != "ma48b" && w != "ma48c")
    lu_support::error_exit("PZIFLG", "E-Unexpected WHICHR", termination::prog_err_id, errmes);
  if (w != "ma48c") {
    const std::string_view ct = vz::trim_right(calctp);
    if (ct != "1" && ct != "m") lu_support::error_exit("PZIFLG", "E-Unexpected CALCTP", termination::prog_err_id, errmes);
    const std::string_view c2 = caller.substr(0, std::min<std::size_t>(caller.size(), 2));
    if (c2 != "kv" && c2 != "dx" && c2 != "pz") lu_support::error_exit("PZIFLG", "E-Unexpected CALLER", termination::prog_err_id, errmes);
  }
  const i32 code = w == "ma28a" ? 0 : info(1);
  const bool m28 = w == "ma28a";
  switch (classify(w, iflag, code)) {
    case outcome::nothing:
      return;
    case outcome::structural:
      vz_output::vz_to_out('t', 0, "\\\\n  %% Left-hand-side matrix is STRUCTURALLY singular.");
      vz_output::vz_to_out('t', 0, "   This indicates that either the exogenous/endogenous split is not");
      vz_output::vz_to_out('t', 0, "    appropriate or else there is an error in the model implementation.");
      if (w == "ma48a") vz_output::vz_to_out('t', 0, "   (Structural rank is " + m_str::str_from_int(info(10)) + ".)");
      kvsin1::lhsing = true;
      lu_support::error_exit("PZIFLG", "E-LHS structurally singular", termination::user_err_id, errmes);
      return;
    case outcome::numerical:
      vz_output::vz_to_out('t', 0, "\\\\n  %% Left-hand-side matrix is NUMERICALLY singular.");
      if (!m28) vz_output::vz_to_out('t', 0, "  (Numerical rank seems to be " + m_str::str_from_int(info(5)) + ".)");
      kvsin1::lhsing = true;
      lu_support::error_exit("PZIFLG", "E-LHS numerically singular", termination::user_err_id, errmes);
      return;
    case outcome::note:
      vz_output::vz_to_out('t', 0, "  [After call to " + std::string(w) + ", INFO(1) = " + m_str::str_from_int(code) + ".]");
      return;
    case outcome::warning:
      vz_output::vz_to_out('t', 0, "\\\\n %%WARNING. Iterative refinement in MA48C has not converged.\\\\n   The LHS matrix may be very ill-conditioned.");
      errmes = "W-Iterative refinement in MA48C did not converge";
      termination::vzwrn("in", 1, "accuracy");
      return;
    case outcome::failure:
      if (m28) {
        vz_output::vz_to_out('t', 0, "\\\\n  After call to MA28A, IFLAG = " + m_str::str_from_int(iflag) + ".");
        lu_support::error_exit("PZIFLG", "E--Problem detected in MA28A", termination::user_err_id, errmes);
      } else if (w == "ma48c") {
        vz_output::vz_to_out('t', 0, "\\\\n  After call to MA48C, INFO(1) = " + m_str::str_from_int(code) + ".");
        lu_support::error_exit("PZIFLG", "E--Problem detected in MA48C", termination::user_err_id, errmes);
      } else {
        vz_output::vz_to_out('t', 0, "\\\\n  After call to " + std::string(w) + ", INFO(1) = " + m_str::str_from_int(code) + ".");
        lu_support::error_exit("PZIFLG", "E--Problem detected in MA48A/MA48B", termination::user_err_id, errmes);
      }
      return;
    case outcome::memory_a:
    case outcome::memory_b:
      break;
  }
  std::string xerrm;
  if (classify(w, iflag, code) == outcome::memory_a) {
    const i32 value = m28 ? minicn : info(4);
    not_enough_memory();
    if (m28)
      vz_output::vz_to_out('t', 0, "    (IFLAG returned from MA28A has the value " + m_str::str_from_int(iflag) + ".)");
    else
      vz_output::vz_to_out('t', 0, "    (INFO(1) returned from MA48B has the value " + m_str::str_from_int(code) + ".)");
    size_request(!m28, namec, namer, licn, value);
    if (vz::trim_right(calctp) == "m") {
      vz_output::vz_to_out('t', 0, "  (Increasing to this value will ensure completion of the LU decomposition");
      vz_output::vz_to_out('t', 0, "   for the current step of your multi-step calculation, but it may need to \\\\n   be more for subsequent steps.)");
    }
    xerrm = "E-Must increase " + std::string(namec);
  } else {
    if (w == "ma48a" || licn < minicn) {
      const i32 value = m28 ? minicn : info(3);
      not_enough_memory();
      if (m28)
        vz_output::vz_to_out('t', 0, "   (IFLAG returned from MA28A has the value " + m_str::str_from_int(iflag) + ".)");
      else
        vz_output::vz_to_out('t', 0, "   (INFO(1) returned from MA48A has the value " + m_str::str_from_int(code) + ".)");
      size_request(!m28, namec, namer, licn, value);
      vz_output::vz_to_out('t', 0, "  However the value " + m_str::str_from_int(value) + " may not be large enough to ensure completion of");
      vz_output::vz_to_out('t', 0, "   the LU decomposition, so we suggest using a larger value if possible.");
    }
    if (m28 && lirn < minirn) {
      vz_output::vz_to_out('t', 0, "\\\\n  %% Not enough memory has been allocated to carry out\\\\n    the LU decomposition of the left-hand-side "
          "matrix.\\\\n   (IFLAG returned from MA28A has the value " +
          m_str::str_from_int(iflag) + ".)");
      vz_output::vz_to_out('t', 0, "\\\\n  The parameter " + std::string(vz::trim_right(namer)) + " must be increased\\\\n   from its present value of " +
          m_str::str_from_int(lirn) + " to " + m_str::str_from_int(minirn) + ".");
      vz_output::vz_to_out('t', 0, "  However the value " + m_str::str_from_int(minirn) + " may not be large enough to ensure completion of");
      vz_output::vz_to_out('t', 0, "   the LU decomposition, so we suggest using a larger value if possible.");
    }
    xerrm = "E-Must increase " + std::string(namec) + " and/or " + std::string(namer);
  }
  if (caller.substr(0, std::min<std::size_t>(caller.size(), 2)) == "kv") {
    vz_output::vz_to_out('t', 0, "\\\\n  You should edit this KAVRO-generated program to make this change or\\\\n   rerun KAVRO and choose Code option "
        "CDM to set the desired values.");
    vz_output::vz_to_out('t', 0, "  In either case you must then recompile and relink\\\\n   the program before running it again.");
  }
  lu_support::error_exit("PZIFLG", xerrm, termination::user_err_id, errmes);
}
