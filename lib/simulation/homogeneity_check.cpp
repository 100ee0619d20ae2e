#include "simulation/homogeneity_check.hpp"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <type_traits>

#include "core/argument_text.hpp"
#include "core/io_runtime.hpp"
#include "core/m_str.hpp"
#include "core/os_files.hpp"
#include "core/os_seam.hpp"
#include "core/seq_files.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzjobs.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "memory/dxinc5.hpp"
#include "model/dxinc1.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "run/open_files.hpp"

namespace homogeneity {

namespace {

using vz_output::say;

constexpr std::string_view nl = "\\\\n";
constexpr float shock_percent = 1.0F;
// The longest a job may run, in seconds, before the check gives up on it.
constexpr double job_time_limit = 3600.0;

// Whether the type of a variable moves with the shocks in the test.
bool moves(char test, char vpq) {
  return test == 'r' ? (vpq == 'q' || vpq == 'v') : (vpq == 'p' || vpq == 'v');
}

// The expected result of one component: a percentage change of 1 or none; a change of the
// pre-simulation level / 100 or none.
float expected_of(char test, char vpq, bool percentage, float level) {
  if (!moves(test, vpq)) return 0.0F;
  return percentage ? shock_percent : level / 100.0F;
}

// What a job prints goes where the run's own output goes (to the LOG only in a run with
// "-los"): it is caught in a file of the system's temporary folder and passed on when the job ends.
struct caught_output {
  std::string path = vzjobs::new_job_output_file();
  caught_output() = default;
  ~caught_output() {
    const std::string text = vzjobs::take_job_output(path);
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = std::min(text.find('\n', at), text.size());
      std::string line = text.substr(at, end - at);
      at = end + 1;
      if (!line.empty() && line.front() == ' ') line.erase(0, 1);  // the job's own leading blank
      say(line.empty() ? std::string(" ") : line);
    }
  }
  caught_output(const caught_output&) = delete;
  caught_output& operator=(const caught_output&) = delete;
};

int run_by_spawning(const job& j) {
  std::int32_t thread = 0, process = 0;
  const caught_output output;
  if (vzjobs::vzlaunchjob(j.argv, j.workdir.empty() ? std::string(" ") : j.workdir, 0, thread, process,
                          output.path) != 0)
    return -1;
  const double start = vz::os::wall_seconds();
  vz::errmes_t own;
  std::int32_t code = 0;
  while (vzjobs::vzisjobdone(thread, process, 1000, code, own) == 0) {
    if (vz::os::wall_seconds() - start > job_time_limit) return -1;
  }
  return code;
}

std::string own_program() {
  const auto p = vz::os::program_path();
  return p ? *p : std::string();
}

job_runner& runner() {
  static job_runner r = run_by_spawning;
  return r;
}
program_finder& finder() {
  static program_finder f = own_program;
  return f;
}
const bool reset_registered = vz::state::register_reset(&reset);

std::string in_quotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

namespace fs = std::filesystem;

// The folder the jobs run in: made exclusively beside the Solution file, removed with all it
// holds when the check ends, whichever way.
struct job_folder {
  std::string path;
  explicit job_folder(const std::string& stem) {
    const fs::path s(stem);
    const fs::path parent = s.parent_path().empty() ? fs::path(".") : s.parent_path();
    std::string tmpl = (parent / ("." + s.filename().string() + ".vzjobsXXXXXX")).string();
    if (::mkdtemp(tmpl.data()) != nullptr) path = tmpl;
  }
  ~job_folder() {
    if (path.empty()) return;
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  job_folder(const job_folder&) = delete;
  job_folder& operator=(const job_folder&) = delete;
  // The run's view of file, under the name name in the folder: a link to it, or a copy.
  bool hold(const std::string& file, const std::string& name) const {
    const std::string from = vz::io::disk_path(file);
    const fs::path to = fs::path(path) / name;
    std::error_code ec;
    fs::create_hard_link(from, to, ec);
    if (ec) fs::copy_file(from, to, ec);
    return !ec;
  }
  std::string in(const std::string& name) const { return (fs::path(path) / name).string(); }
};

}  // namespace

void set_job_runner(job_runner r) { runner() = std::move(r); }
void set_program_finder(program_finder f) { finder() = std::move(f); }
void reset() {
  runner() = run_by_spawning;
  finder() = own_program;
}

file_names names_of(std::string_view slnfil, char test) {
  std::string r(vz::trim_right(slnfil));
  vz::errmes_t ignored;
  vzomsf(r, ".sl4", ignored);
  r = std::string(vz::trim_right(r));
  if (r.empty()) r = " ";
  file_names f;
  f.stem = r;
  f.tag = test == 'r' ? "-rhomo" : "-nhomo";
  f.solution = r + ".sl4";
  f.values = r + f.tag + ".val";
  f.stored_input = r + f.tag + "-vantil2.sti";
  f.job_log = r + f.tag + "-vantil2.log";
  f.expected_stem = r + f.tag + "-expected";
  f.expected_solution = f.expected_stem + ".sl4";
  f.solution_text = r + ".sol";
  f.expected_text = f.expected_stem + ".sol";
  f.comparison = r + "-sl4-sol.cmh";
  return f;
}

bool none_exists(std::string_view slnfil, char test, vz::errmes_t& errmes) {
  const file_names f = names_of(slnfil, test);
  for (const std::string* p : {&f.values, &f.stored_input, &f.job_log, &f.expected_solution, &f.solution_text,
                               &f.expected_text, &f.comparison}) {
    if (!vz::os::file_exists(*p)) continue;
    vz_output::vz_to_out('t', 0, "\\\\n %% The homogeneity check would write the file ", in_quotes(*p),
                         "\\\\n   but it exists already. Please move or remove it and run again.");
    termination::stop("KVTHSIM", "E-Homogeneity check file exists already", termination::user_err_id, errmes);
    return false;
  }
  return true;
}

std::vector<job> jobs_of(std::string_view program, const file_names& f) {
  const std::string p(program);
  return {
      {"VANTIL2B", {p, "-job", "vantil2b", "-sti", f.stored_input}, f.expected_solution, ""},
      {"first RAFTUN", {p, "-job", "raftun", f.stem, "-homo"}, f.solution_text, ""},
      {"second RAFTUN", {p, "-job", "raftun", f.expected_stem, "-homo"}, f.expected_text, ""},
      {"VERGLE", {p, "-job", "vergle", f.solution, f.expected_solution, "-sol"}, f.comparison, ""},
  };
}

std::vector<std::string> stored_input_lines(std::string_view slnfil, const file_names& f) {
  return {"bat",    "log", "b", f.job_log, " ", "1", "2R", std::string(slnfil), f.expected_stem, "a", f.values,
          "n",      "Expected homogenity results on this file", "**end"};
}

outcome expected_results(char test, std::span<const variable> vars, std::span<const std::int32_t> endcmp,
                         std::span<const float> endsol, std::span<const float> prelev,
                         std::span<const std::int32_t> endlst) {
  outcome o;
  std::int64_t total = 0;
  std::int32_t kcvc = 0;
  for (const variable& v : vars) {
    if (v.status != 'c' && v.status != 'b') continue;
    if (v.vpq != 'u' && (v.change == 'p' || v.levels)) o.meaningful = true;
    total += v.status == 'c' ? endcmp[static_cast<std::size_t>(kcvc++)] : v.ncp;
  }
  o.expected.assign(static_cast<std::size_t>(std::max<std::int64_t>(total, 0)), not_worked_out);
  if (!o.meaningful) return o;

  std::size_t res = 0, lev = 0, exp = 0, list = 0;
  kcvc = 0;
  auto result = [&](std::size_t k) { return k < endsol.size() ? endsol[k] : 0.0F; };
  auto level = [&](std::size_t k) { return k < prelev.size() ? prelev[k] : 0.0F; };
  auto compare = [&](float diff, bool percentage, std::int32_t vcno) {
    float& max = percentage ? o.maxpchangediff : o.maxchangediff;
    std::int32_t& at = percentage ? o.maxpchangevcno : o.maxchangevcno;
    if (diff > max) {
      max = diff;
      at = vcno;
    }
  };
  for (std::size_t i = 0; i < vars.size(); ++i) {
    const variable& v = vars[i];
    if (v.status != 'c' && v.status != 'b') continue;
    const auto vcno = static_cast<std::int32_t>(i + 1);
    const auto ncp = static_cast<std::size_t>(std::max(v.ncp, 0));
    const std::int32_t n = v.status == 'c' ? endcmp[static_cast<std::size_t>(kcvc++)] : v.ncp;
    // The endogenous components of a condensed variable that has some but not all of them.
    const bool partial = v.status == 'c' && n > 0 && n < v.ncp;
    const std::size_t first_listed = list;
    if (partial) list += static_cast<std::size_t>(n);
    if (n > 0 && v.vpq != 'u') {
      if (v.change == 'p') {
        const float value = expected_of(test, v.vpq, true, 0.0F);
        std::fill_n(o.expected.begin() + static_cast<std::ptrdiff_t>(exp), n, value);
        for (std::size_t m = 0; m < ncp; ++m) compare(std::fabs(result(res + m) - value), true, vcno);
      } else if (v.levels) {
        for (std::int32_t m = 0; m < n; ++m) {
          // The component: all in order, or the listed ones of a partly endogenous variable.
          std::size_t c = static_cast<std::size_t>(m);
          if (partial) {
            const std::size_t at = first_listed + static_cast<std::size_t>(m);
            const std::int32_t listed = at < endlst.size() ? endlst[at] : 0;
            if (listed < 1 || static_cast<std::size_t>(listed) > ncp) continue;
            c = static_cast<std::size_t>(listed - 1);
          }
          const float value = expected_of(test, v.vpq, false, level(lev + c));
          o.expected[exp + static_cast<std::size_t>(m)] = value;
          compare(std::fabs(result(res + c) - value), false, vcno);
        }
      } else if (moves(test, v.vpq)) {
        o.no_levels.push_back(vcno);
      }
    }
    if (v.vpq == 'u') o.unspecified.push_back(vcno);
    res += ncp;
    if (v.levels) lev += ncp;
    exp += static_cast<std::size_t>(std::max(n, 0));
  }
  return o;
}

void check(char test, std::string_view slnfil, std::span<const variable> vars, std::span<const std::int32_t> endcmp,
           std::span<const float> endsol, std::span<const float> prelev, std::span<const std::int32_t> endlst,
           std::int32_t slnun, bool& slnop, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVTHSIM");
  const outcome o = expected_results(test, vars, endcmp, endsol, prelev, endlst);
  if (!o.meaningful) {
    say("\\\\n %% No variable has meaningful results on Solution\\\\n  file containing expected homogeneity "
        "results,\\\\n   so no point in continuing.");
    return termination::stop("KVTHSIM", "E-No meaningful \"expected\" results", termination::user_err_id, errmes);
  }
  auto name = [&](std::int32_t vcno) { return in_quotes(vars[static_cast<std::size_t>(vcno - 1)].name); };
  for (std::int32_t vcno : o.no_levels) {
    vz_output::vz_to_out('t', 0, " %%WARNING. Cannot work out expected homogeneity result for change variable  ",
                         name(vcno), " since its pre-sim levels value is not known.");
  }

  say("\\\\n<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<");
  say(" Checking automated homogeneity sim results\\\\n ------------------------------------------\\\\n");
  say(test == 'r' ? " Automated sim is Real Homogeneity test\\\\n" : " Automated sim is Nominal Homogeneity test\\\\n");
  say("Summary (ignoring variables whose VPQType is Unspecified):");
  vz_output::vz_to_out('t', 0, "Max error for percent-change variables is ", m_str::str_from_re(o.maxpchangediff),
                       " (variable ", name(o.maxpchangevcno), ").", nl, "Max error for change variables is ",
                       m_str::str_from_re(o.maxchangediff), " (variable ", name(o.maxchangevcno), ").");
  say("End of summary. More details follow in VERGLE output.\\\\n");
  if (!o.unspecified.empty()) {
    say("\\\\n %%WARNING. Some variables have Value/Price/Quant \\\\n   type not specified. List follows.");
    vz_output::vz_to_out('t', 0, "  These variables have been given value ", m_str::str_from_re(not_worked_out),
                         " on the Solution\\\\n   file containing the expected homogeneity results.");
    termination::vzwrn("in", 1);
    errmes = "W-Some variables have Value/Price/Quant type not specified";
    for (std::int32_t vcno : o.unspecified)
      vz_output::vz_to_out('t', 0, " %%WARNING. VPQType of variable ", name(vcno), " has not been specified.");
    say("\\\\n Note that the VERGLE output file below only contains\\\\n  information about variables other than "
        "those listed above.\\\\n");
  }

  // No file of another run is overwritten or deleted.
  if (!none_exists(slnfil, test, errmes)) return;
  const file_names f = names_of(slnfil, test);

  // The values file.
  std::int32_t valun = 0;
  vzuni2("new", valun, "valun ", errmes);
  bool ok = false;
  opflpn(valun, f.values, "new", "header", ok, errmes);
  if (!ok) return termination::stop("KVTHSIM", "E-Could not open Values file", termination::prog_err_id, errmes);
  const auto rows = static_cast<std::int32_t>(o.expected.size());
  const float none = 0.0F;
  putrm(valun, "CUMS", rows > 0 ? o.expected.data() : &none, std::max(rows, 1), 1, rows, 1,
        "Expected solution values", errmes);
  clnwhf(valun, "keep", errmes);
  vzunit("end", valun, errmes);

  // The names the jobs use, in their folder: the files' own names without their folder.
  const std::string sln_base = fs::path(f.solution).filename().string();
  std::string job_slnfil = sln_base;
  job_slnfil.resize(std::max(slnfil.size(), job_slnfil.size()), ' ');
  const file_names g = names_of(job_slnfil, test);

  // The Stored-input file of the first job.
  std::int32_t stiun = 0;
  vzuni2("new", stiun, "stiun ", errmes);
  opflpn(stiun, f.stored_input, "new", "formatted", ok, errmes);
  if (!ok) return termination::stop("KVTHSIM", "E-Could not open VANTIL2 STI file", termination::prog_err_id, errmes);
  for (const std::string& line : stored_input_lines(job_slnfil, g)) {
    const std::int32_t ios = vz::io::write_line(stiun, line);
    if (ios != 0) {
      errmes = "E-Error writing VANTIL2 STI file";
      termination::error_stop("KVTHSIM", errmes.view(), termination::write_err_id, ios, stiun);
      return;
    }
  }
  clseq(stiun, "keep", errmes);
  vzunit("end", stiun, errmes);

  // The Solution file closed so that the jobs can read it.
  clseq(slnun, "keep", errmes);
  slnop = false;

  const std::string program = finder()();
  if (program.empty() || !vz::os::file_exists(program)) {
    say("\\\\n %% Sorry, the following program(s) are not present.");
    vz_output::vz_to_out('t', 0, "    ", program.empty() ? std::string("(this program)") : program);
    say("  These are needed to create the Solution file containing\\\\n   expected values and to compare those "
        "values\\\\n   with your results. So will skip that part here.\\\\n");
  } else {
    const job_folder folder(f.stem);
    if (folder.path.empty() || !folder.hold(f.solution, g.solution) || !folder.hold(f.values, g.values) ||
        !folder.hold(f.stored_input, g.stored_input))
      return termination::stop("KVTHSIM", "E-Could not make the folder of the homogeneity jobs",
                               termination::user_err_id, errmes);
    std::vector<job> jobs = jobs_of(program, g);
    for (job& j : jobs) j.workdir = folder.path;
    const char* failure[] = {"E-Expected Solution file not produced by VANTIL2B",
                             "E-Expected first SOL file not produced by RAFTUN",
                             "E-Expected second SOL file not produced by RAFTUN",
                             "E-Expected VERGLE output file not produced"};
    const char* output_line[] = {"VANTIL2B job expected output file name is ",
                                 "First RAFTUN job expected output file name is ",
                                 "Second RAFTUN job expected output file name is ",
                                 "VERGLE expected output file name is "};
    for (std::size_t k = 0; k < jobs.size(); ++k) {
      const int code = runner()(jobs[k]);
      if (code != 0 || !vz::os::file_exists(folder.in(jobs[k].output))) {
        vz_output::vz_to_out('t', 0, output_line[k], in_quotes(jobs[k].output));
        if (code != 0) vz_output::vz_to_out('t', 0, "The job ended with exit code ", std::to_string(code), ".");
        vz_output::vz_to_out('t', 0, "Sorry, ", jobs[k].name, " job has not worked");
        return termination::stop("KVTHSIM", failure[k], termination::prog_err_id, errmes);
      }
      if (k == 0)
        vz_output::vz_to_out('t', 0, "Solution file containing expected homogeneity results is ",
                             in_quotes(f.expected_solution));
    }
    // What the jobs made becomes the run's output under its own name.
    for (const auto& [made, name] : {std::pair{g.expected_solution, f.expected_solution},
                                     std::pair{g.solution_text, f.solution_text},
                                     std::pair{g.expected_text, f.expected_text}, std::pair{g.comparison, f.comparison},
                                     std::pair{g.job_log, f.job_log}}) {
      if (!vz::os::file_exists(folder.in(made))) continue;
      if (vz::io::copy_file(folder.in(made), name) != vz::io::ios_ok) {
        vz_output::vz_to_out('t', 0, " %% ", vz::io::last_message());
        return termination::stop("KVTHSIM", "E-Could not keep a file of the homogeneity jobs", termination::user_err_id,
                                  errmes);
      }
    }
    char logch = 'n';
    std::int32_t logun = 0;
    vz::errmes_t own;
    vzlog(logch, logun, own);
    if (logch != 'n') {
      say("Inserting VERGLE output file into LOG file");
      say("\\\\n &&& Begin VERGLE output file.");
      vz_output::vz_to_out('t', 0, "  This file is\\\\b   ", in_quotes(f.comparison), nl);
      vzaptf(logun, f.comparison, errmes);
      say("\\\\n &&& End VERGLE output file.\\\\n");
    }
  }

  // The Solution file as it was found: open, at its end.
  opflpn(slnun, vz::trim_right(slnfil), "wro", "header", ok, errmes);
  if (!ok) return termination::stop("KVTHSIM", "E-Could not reopen (WRO) Solution file", termination::prog_err_id, errmes);
  slnop = true;
  bool atend = false;
  endseq(slnun, "header", atend, errmes);
  if (!atend) return termination::stop("KVTHSIM", "E-Could not go to end of Solution file", termination::prog_err_id, errmes);
  say(" End of checking automated homogeneity sim results.");
  say(">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>\\\\n\\\\n");
}

}  // namespace homogeneity

void kvthsim(std::int32_t slnun, bool& slnop, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  std::vector<homogeneity::variable> vars;
  for (std::int32_t v = 1; v <= numvc; ++v) {
    homogeneity::variable x;
    x.name = std::string(vcnam(v).trimmed());
    x.status = vcstat(v).at(1);
    x.change = vctp(v).at(1);
    x.vpq = vcvpqtype(v).at(1);
    x.levels = vclev(v) > 0;
    x.ncp = ncp(v);
    vars.push_back(std::move(x));
  }
  auto first = [](const auto& a, std::int64_t n) {
    using T = std::remove_cvref_t<decltype(*a.data())>;
    return std::span<const T>(a.data(), static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, a.size())));
  };
  homogeneity::check(kvbas1::autohomosimtodo == 'n' ? 'n' : 'r', kvbas1::slnfil.view(), vars,
                     first(dxinc1::endcmp, dxinc1::numcvc), first(dxinc5::endsol, dxinc5::kxcol),
                     first(dxinc5::prelev, dxinc5::tlval), first(dxinc5::endlst, dxinc5::tndlst), slnun, slnop,
                     errmes);
}
