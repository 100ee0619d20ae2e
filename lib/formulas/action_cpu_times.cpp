#include "formulas/action_cpu_times.hpp"

#include <string>
#include <utility>
#include <vector>

#include "core/clocks.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "model/kxkvcom1.hpp"

namespace {

using namespace kxkvcom1;

bool known_type(std::string_view acttp, std::string_view routine, vz::errmes_t& errmes) {
  const std::string_view t = vz::trim_right(acttp);
  if (t == "fm" || t == "sm" || t == "bs" || t == "ud") return true;
  errmes = "E-Unexpected ACTTP: " + std::string(acttp);
  termination::error_stop(routine, errmes.view(), termination::prog_err_id);
  return false;
}

std::string quoted(std::string_view s) {
  std::string t(vz::trim_right(s));
  if (t.empty()) t = " ";
  return "\"" + t + "\"";
}

void line(const vz::ftext<20>& cpu, const vz::ftext<256>& words) {
  vz_output::vz_to_out('t', 0, " [CPU ", cpu.trimmed(), " sec. ", words.trimmed(), ".]");
}

std::string words_of(std::string_view acttp, std::int32_t igno, std::string_view varname, vz::errmes_t& errmes) {
  // A time whose statement has no instruction group gets no words.
  if (acttp != "ud" && (igno < 1 || igno > numig)) return "";
  vz::ftext<256> w;
  kvcpu1actstring(acttp, igno, varname, w, errmes);
  return w.str();
}

}  // namespace

void kvcpu1actcpustring(float cpuseconds, vz::ftext<20>& cpustring, vz::errmes_t& errmes) {
  (void)errmes;
  if (cpuseconds == 0.0F) {
    cpustring = "zero";
    return;
  }
  const std::string text(m_str::str_from_re(cpuseconds, "F14.4").view());
  cpustring = text == "0.0000" ? std::string("less than 0.0001") : text;
}

void kvcpu1actstring(std::string_view acttp, std::int32_t igno, std::string_view varname, vz::ftext<256>& actstring,
                     vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCPU1ActString");
  (void)errmes;
  const std::string_view t = vz::trim_right(acttp);
  std::string text;
  if (t == "fm") {
    const std::int32_t f = igtbn(igno);
    const std::int32_t c = f >= 1 && f <= numfm ? fmlscn(f) : 0;
    if (c > 0 && fmtp(f).view() == "u") {
      text = "Formula for " + quoted(csnam(c).view()) + " at line number " + std::to_string(iglno(igno));
    } else if (c > 0 && fmtp(f).view() == "e") {
      text = "Formula for " + quoted(csnam(c).view()) + " (introduced in condensation)";
    } else if (c <= 0) {
      text = "Formula at line number " + std::to_string(iglno(igno));
    }
  } else if (t == "sm" || t == "bs") {
    text = std::string(t == "sm" ? "Submat. Var " : "Bsolve. Var ") + quoted(varname) + " eq " +
           quoted(eqnam(igtbn(igno)).view());
  } else if (t == "ud") {
    text = "Update of Coefficient " + quoted(csnam(igno).view());
  }
  actstring = text;
}

void kvicpu1act(std::string_view acttp, double& startcpuvalue, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVICPU1Act");
  if (!known_type(acttp, "KVICPU1Act", errmes)) return;
  vzcpud(startcpuvalue, errmes);
}

void kvcpu1act(std::string_view acttp, double startcpuvalue, std::int32_t igno, std::int32_t vcno,
               vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCPU1Act");
  if (!known_type(acttp, "KVCPU1Act", errmes)) return;
  const std::string_view t = vz::trim_right(acttp);
  if (igno > 0) {
    double now = 0.0;
    vzcpud(now, errmes);
    const float time = static_cast<float>(now - startcpuvalue);
    vz::ftext<20> cpu;
    kvcpu1actcpustring(time, cpu, errmes);
    vz::ftext<256> words;
    if (t == "fm") {
      const std::int32_t f = igtbn(igno);
      if (f >= 1 && f <= numfm) fmcputime(f) = time;
      kvcpu1actstring("fm", igno, " ", words, errmes);
    } else if (t == "sm" || t == "bs") {
      kvcpu1actstring(t, igno, vcnam(vcno).view(), words, errmes);
      if (t == "bs") {
        vcbscputime(vcno) = time;
      } else if (time > minsmtopcputime) {
        if (minsmtopcpupos == 0) {
          if (minsmtopcputime != 0.0F) {
            errmes = "E-Expect MinSMTopCPUTime zero";
            termination::error_stop("KVCPU1Act", errmes.view(), termination::prog_err_id);
            return;
          }
          smtopcpuinfo(1) = tpsmcpuinfo{vcno, igtbn(igno), time};
          minsmtopcpupos = 2;
          minsmtopcputime = 0.0F;
        } else {
          smtopcpuinfo(minsmtopcpupos) = tpsmcpuinfo{vcno, igtbn(igno), time};
          std::int32_t pos = 1;
          float least = smtopcpuinfo(1).cputime;
          for (std::int32_t k = 2; k <= dimsmtopcpuinfo; ++k) {
            if (smtopcpuinfo(k).cputime < least) {
              least = smtopcpuinfo(k).cputime;
              pos = k;
            }
          }
          minsmtopcpupos = pos;
          minsmtopcputime = least;
        }
      }
    } else {
      const std::int32_t c = udlscn(igtbn(igno));
      csudcputime(c) = time;
      kvcpu1actstring("ud", c, " ", words, errmes);
    }
    line(cpu, words);
    return;
  }
  if (igno == 0) return;
  // The report of the longest times of the kind: ten rounds of a maximum search, each winner
  // negated.
  std::vector<std::int32_t> group;  // formula or equation number -> its instruction group
  const std::string_view kind = t == "fm" ? "fm" : "eq";
  for (std::int32_t k = 1; k <= numig; ++k) {
    if (vz::trim_right(igtp(k).view()) != kind) continue;
    const std::int32_t n = igtbn(k);
    if (n < 1) continue;
    if (static_cast<std::int32_t>(group.size()) <= n) group.resize(static_cast<std::size_t>(n) + 1, 0);
    group[static_cast<std::size_t>(n)] = k;
  }
  const auto group_of = [&](std::int32_t n) {
    return n >= 1 && n < static_cast<std::int32_t>(group.size()) ? group[static_cast<std::size_t>(n)] : 0;
  };
  const std::int32_t count = t == "fm" ? numfm : t == "bs" ? numvc : t == "ud" ? numcs : dimsmtopcpuinfo;
  const auto time_of = [&](std::int32_t k) -> float& {
    if (t == "fm") return fmcputime(k);
    if (t == "bs") return vcbscputime(k);
    if (t == "ud") return csudcputime(k);
    return smtopcpuinfo(k).cputime;
  };
  std::vector<std::pair<std::int32_t, float>> report;
  for (int round = 0; round < 10; ++round) {
    float most = 0.0F;
    std::int32_t at = 0;
    for (std::int32_t k = 1; k <= count; ++k) {
      if (time_of(k) >= most) {
        most = time_of(k);
        at = k;
      }
    }
    if (most > 0.0F) {
      report.emplace_back(at, most);
      time_of(at) = -most;
    }
  }
  if (report.empty()) return;
  const char* what = t == "fm" ? " Formula CPU times follow." : t == "sm" ? " Submatrix CPU times follow."
                     : t == "bs" ? " Backsolve CPU times follow." : " Update CPU times follow.";
  vz_output::vz_to_out('t', 0, "\\\\nLongest ", std::to_string(report.size()), what);
  for (const auto& [k, time] : report) {
    vz::ftext<20> cpu;
    kvcpu1actcpustring(time, cpu, errmes);
    std::string w;
    if (t == "fm") {
      w = words_of("fm", group_of(k), " ", errmes);
    } else if (t == "ud") {
      w = words_of("ud", k, " ", errmes);
    } else if (t == "bs") {
      w = words_of("bs", group_of(vcbseq(k)), vcnam(k).view(), errmes);
    } else {
      w = words_of("sm", group_of(smtopcpuinfo(k).eqno), vcnam(smtopcpuinfo(k).vcno).view(), errmes);
    }
    line(cpu, vz::ftext<256>(w));
  }
  vz_output::vz_to_out('t', 0, "End of report of longest ", std::to_string(report.size()), " CPU times.\\\\n");
}
