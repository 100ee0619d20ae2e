#include "memory/memory_estimates.hpp"

#include <string>

#include "core/fatal.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/platform_constants.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "memory/decimal_text.hpp"
#include "memory/kvmemwf.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc4.hpp"

namespace {

using vz::core_fatal::raise;

constexpr float megabyte = 1048576.0F;

// A megabyte or kilobyte figure in a 10-character field: 2 decimals below 10000, else 1.
std::string field_text(float scaled, vz::errmes_t& errmes) {
  vz::ftext<10> text;
  std::int32_t len = 0;
  kvr2dnc(scaled, "F", 10, scaled < 10000.0F ? 2 : 1, 0, text, len, errmes);
  return std::string(text.trimmed());
}

// A figure in megabytes inside the brackets of the reports.
std::string mb(float bytes) {
  std::string t(m_str::str_from_re(bytes / megabyte).view());
  const std::size_t b = t.find_first_not_of(' ');
  t = b == std::string::npos ? std::string() : t.substr(b);
  return std::string(vz::trim_right(t));
}

bool is_two_step_method() {
  const std::string_view m = dxinc1::method.view().substr(0, 5);
  return m == "gragg" || m == "midpt";
}

bool caller_known(std::string_view caller, std::string_view routine, vz::errmes_t& errmes) {
  const std::string_view c = vz::trim_right(caller);
  if (c == "kv" || c == "dx") return true;
  raise(errmes, routine, "E-Unexpected CALLER", termination::prog_err_id);
  return false;
}

}  // namespace

void kvmem1(const kvmem1_inputs& in, vz::errmes_t& errmes) {
  if (!caller_known(in.caller, "KVMEM1", errmes)) return;
  std::int32_t chprl = 4, chpi = 4;
  vzbnf1("chprl", chprl, errmes);
  vzbnf1("chpi", chpi, errmes);
  const float R = static_cast<float>(chprl), I = static_cast<float>(chpi);
  const float d1 = static_cast<float>(in.xmncoldouble), dR = static_cast<float>(in.xmnrowdouble),
              dC = static_cast<float>(in.xmcompdouble);
  const float sbt = static_cast<float>(in.mmsbt + 1);
  const bool sim = dxinc1::pgdsim;
  kvmemwf::mstsolmem = kvmemwf::vnfgamem = kvmemwf::dimmvmem = 0.0F;

  float r = static_cast<float>(dxinc4::tprcmdouble), i = static_cast<float>(dxinc4::tpicmdouble), b = 0.0F;
  float xmnrowmem = 0.0F, xmncolmem = 0.0F, mmlistmem = 0.0F;
  kvmemwf::submatricesmem = 0.0F;
  if (in.doeqmd) {
    b += 5.0F * d1 + sbt * d1;
    i += 2.0F * d1 + 1.0F + 4.0F * (d1 + 1.0F);
    r += 4.0F * d1 + sbt * dR + 2.0F * dC;
    xmnrowmem = sbt * R * dR + I;
    xmncolmem = (2.0F * I + 6.0F + 3.0F * R + static_cast<float>(in.mmsbt)) * d1 + 1.0F;
    mmlistmem = 4.0F * (d1 + 1.0F) * I;
    kvmemwf::submatricesmem = dC * (3.0F * I + R);
  }
  const bool simulation_arrays = sim || in.doshck;
  const float xb = static_cast<float>(in.xbncol);
  float mmshkmem = 0.0F, levresmem = 0.0F, xbncolmem = 0.0F, release8 = 0.0F;
  std::int32_t dv = 1, dl = 1;
  if (simulation_arrays) {
    const float x = d1 - dR + dC + 1.0F;
    r += x;
    mmshkmem = x * R;
    if (sim) r += static_cast<float>(in.tpucm);
    const std::int32_t m = (in.mmsbt + 1) * in.xbncol * in.nmstsl;
    r += static_cast<float>(in.xsmres) + 2.0F * xb + static_cast<float>(in.newterr_dim) + static_cast<float>(m);
    kvmemwf::mstsolmem = static_cast<float>(m) * R;
    dv = in.nsint < 2 && !in.autacc ? 1 : in.xbncol;
    const float fdv = static_cast<float>(dv);
    kvmemwf::vnfgamem = 6.0F * fdv;
    b += 7.0F * fdv;
    r += 4.0F * fdv;
    i += fdv;
    kvmemwf::dimmvmem = fdv * (4.0F * R + I + 1.0F);
    dl = sim ? in.xbncol : 1;
    r += static_cast<float>(dl);
    levresmem = static_cast<float>(dl) * R;
    const float k = is_two_step_method() ? static_cast<float>(in.mmsbt + 3) : 2.0F;
    r += k * xb;
    kvmemwf::sol1mem = k * xb * R;
    xbncolmem = 2.0F * R * xb;
    release8 = ((sbt * 4.0F + 13.0F) * R + 28.0F + 2.0F * I) * xb;
  }
  float ilu = 26.0F, rlu = 5.0F;
  if (sim) {
    ilu = 19.0F * dR + 7.0F;
    rlu = 11.0F * dR + (in.scaleq ? 2.0F * dR : 0.0F);
    if (is_two_step_method()) r += static_cast<float>(in.xrcow);
  }
  const float sim1mem = ilu * I + rlu * R;
  const float tlval = static_cast<float>(in.tlval);
  const float mmlvalmem = 4.0F * tlval * R;
  const float simwkmem = d1 * (I + 5.0F + 4.0F * R) + 2.0F * R * xb + mmlvalmem;
  kvmemwf::tmem1 = b + (ilu + i) * I + (r + rlu + 4.0F * tlval) * R;

  kvmemwf::coeffmem = R * static_cast<float>(dxinc4::tprcmdouble) + I * static_cast<float>(dxinc4::tpicmdouble);
  kvmemwf::updatedcoeffmem = sim ? static_cast<float>(in.tpucm) * R : 0.0F;
  kvmemwf::formulasmem = kvmemwf::coeffmem + kvmemwf::updatedcoeffmem;
  kvmemwf::variablesmem = R * static_cast<float>(in.xsmres);
  kvmemwf::updatemem = kvmemwf::formulasmem + kvmemwf::variablesmem;
  kvmemwf::lusolvememexcmmnz = sim1mem + kvmemwf::mstsolmem;
  const float sol1 = simulation_arrays ? kvmemwf::sol1mem : 0.0F;
  kvmemwf::backsolvemem = kvmemwf::coeffmem + kvmemwf::variablesmem + kvmemwf::dimmvmem + sol1 + kvmemwf::mstsolmem;
  kvmemwf::extrapmem = kvmemwf::mstsolmem + kvmemwf::dimmvmem + kvmemwf::vnfgamem;
  kvmemwf::unshareablekvmem1 = kvmemwf::tmem1 - kvmemwf::updatemem -
                               (kvmemwf::mstsolmem + kvmemwf::dimmvmem + kvmemwf::vnfgamem + sol1) -
                               (sim1mem + simwkmem) - kvmemwf::submatricesmem;

  const std::string estimate = field_text(kvmemwf::tmem1 / megabyte, errmes);
  if (kvdebg::debg(96) == 0) return;
  const auto say = [](auto... pieces) { vz_output::vz_to_out('t', 0, pieces...); };
  const auto n = [](std::int64_t v) { return std::to_string(v); };
  say("\\\\n Memory required for coefficient and sim-related\\\\n  arrays (KVMEM1 part) in this program will be\\\\n   "
      "approximately ",
      estimate, " MB (megabytes).");
  say("  [This includes ", mb(kvmemwf::coeffmem), " MB for the Coefficients and\\\\n   ", mb(kvmemwf::updatedcoeffmem),
      " MB for the Updated Coefficients.]");
  if (sim) {
    const float variables = R * static_cast<float>(in.xsmres) * (vz::trim_right(in.caller) == "kv" ? 2.0F : 1.0F);
    say("  [It also includes ", mb(variables), " MB for the Variables.]");
  }
  if (in.doeq) say("  [This does NOT include memory related to MMNZ,MMNZ1.]");
  say("  [Some of the associated arrays may not have been allocated memory at this\\\\n   point.]");
  if (in.doeqmd) {
    say("\\\\n  [XMNROWMEM=", mb(xmnrowmem), " MB (MMNROW=", n(in.xmnrow), ").]");
    say("  [XMNCOLMEM=", mb(xmncolmem), " MB (MMNCOL=", n(in.xmncol), ").]");
    say("  [MMLISTMEM=", mb(mmlistmem), " MB (MMLIST=", n(std::int64_t{in.xmncol} + 1), ").]");
    say("  [MCOMEM=", mb(kvmemwf::submatricesmem), " MB (MMCOMP=", n(in.xmcomp), ").]");
  }
  if (simulation_arrays) {
    say("  [XBNCOLMEM=", mb(xbncolmem), " MB (MBNCOL=", n(in.xbncol), ").]");
    say("  [XBNCOLMEM was ", mb(release8), " MB for Release 8.0.]");
    say("  [MMSHKMEM=", mb(mmshkmem), " MB (MMSHKUSE=",
        n(std::int64_t{in.xmncol} - in.xmnrow + in.xmcomp + 1), ").]");
    say("  [DIMMVMEM=", mb(kvmemwf::dimmvmem), " MB (DIMMVUSE=", n(dv), ").]");
    say("  [VNFGAMEM=", mb(kvmemwf::vnfgamem), " MB (DVNFGAUSE=", n(dv), ").]");
    say("  [LEVRESMEM is ", mb(levresmem), " MB (DLEVRESUSE=", n(dl), ").]");
    say("  [SOL1MEM is ", mb(kvmemwf::sol1mem), " MB (MBNCOL=", n(in.xbncol), ").]");
    say("  [MSTSOLMEM is ", mb(kvmemwf::mstsolmem), " MB (MBNCOL=", n(in.xbncol), ").]");
    say("  [MMLVALMEM is ", mb(mmlvalmem), " MB (TLVAL=", n(in.tlval), ").]");
    say("  [SIMWKMEM is ", mb(simwkmem), " MB.]");
  }
  say("  [FormulasMem is ", mb(kvmemwf::formulasmem), " MB, LUSolveMemExcMMNZ is ", mb(kvmemwf::lusolvememexcmmnz),
      " MB.]");
  say("  [BacksolveMem is ", mb(kvmemwf::backsolvemem), " MB, UpdateMem is ", mb(kvmemwf::updatemem), " MB.]");
  say("  [ExtrapMem is ", mb(kvmemwf::extrapmem), " MB, UnShareableKVMem1 is ", mb(kvmemwf::unshareablekvmem1),
      " MB.]");
  say("  [SubmatricesMem is ", mb(kvmemwf::submatricesmem), " MB, Sim1Mem is ", mb(sim1mem), " MB.]");
}

void kvmem2(const kvmem2_inputs& in, vz::errmes_t& errmes) {
  if (!caller_known(in.caller, "KVMEM2", errmes)) return;
  std::int32_t chprl = 4, chpi = 4;
  vzbnf1("chprl", chprl, errmes);
  vzbnf1("chpi", chpi, errmes);
  std::int32_t n = in.tcsmvc + in.xnumig + in.xcsrig + 8 * in.xnumst + 4 * in.xnumss + 16 * in.numcs + in.ncsstn +
                   in.xnumwr + 10 * in.numrd + 2 * in.xnumfl;
  std::int32_t c = 3 * in.xnumig + 104 * in.xnumst + 96 * in.numcs + 4 * in.xnumwr + 72 * in.numrd + 1231 * in.xnumfl;
  if (in.doeq) {
    n += 14 * in.numvc + in.nvcstn + 4 * in.numeq + in.neqstn + 7 * in.numcvc;
    c += 114 * in.numvc + 102 * in.numeq + 31 * in.numcvc;
  }
  if (in.pgdsim) {
    n += in.xcvcsn + 3 * in.numbvc + in.xbvcsn;
    c += 29 * in.numbvc;
  }
  std::int32_t m = 0;
  if (vz::trim_right(in.caller) == "dx") {
    m = in.mxdxrs * (1 + in.dmmtog);
    n += in.dmmtog * (in.mxdxlg + in.mxdxis) + in.mxdxin + in.mxdxic;
    c += 2 * in.mxdxop;
  }
  kvmemwf::tmem2 = static_cast<float>(n * chpi + m * chprl + c);
  const bool in_mb = kvmemwf::tmem2 > 999999.0F;
  const float scaled = in_mb ? kvmemwf::tmem2 / megabyte : kvmemwf::tmem2 / 1024.0F;
  const std::string text = field_text(scaled, errmes);
  if (in.debg.size() < 96 || in.debg[95] == 0) return;
  vz_output::vz_to_out('t', 0,
                       "\\\\n Memory required for arrays whose size is \\\\n   determined by the KAVRO file and "
                       "condensation\\\\n  (the KVMEM2 part) in this program will be approximately ",
                       text, in_mb ? " MB (megabytes)." : " KB (kilobytes).");
  if (in.doeq) vz_output::vz_to_out('t', 0, "  [This does NOT include memory related to MMNZ,MMNZ1.]");
  vz_output::vz_to_out('t', 0, "  [Some of the associated arrays may not have been allocated memory at this\\\\n   point.]");
}
