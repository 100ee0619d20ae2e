// modelkit: writes a model program's auxiliary files, and an instance of its base data with
// example Command files, from the program's model description.
//
//   modelkit aux MODEL DIR              DIR/MODEL.axs and DIR/MODEL.axt
//   modelkit instance MODEL DIR [K [C]] the set file, base data, shock file and Command files of
//                                       the example instance, every read set K times its default
//                                       size (the commodity sets C times when C is given)
//   modelkit check MODEL                the description's consistency checks
//   modelkit verify MODEL PROGRAM DIR [K [SHOCKED]]
//                                       runs PROGRAM on the instance in DIR (written at scale K) and
//                                       checks its consistency, chaining, smoothness and homogeneity;
//                                       the experiments shock SHOCKED, a closure entry, when it is
//                                       given, else the instance's shocked variable
//   modelkit implications MODEL PROGRAM DIR
//                                       runs PROGRAM on the example instance in DIR, works out the
//                                       effects that the section "What the given terms imply" of the
//                                       model's description.md states, and compares them with it
//   modelkit docs DIR [SOURCE]          the reference pages (docs.hpp) into DIR, from the descriptions
//                                       and the description.md files of the source folder SOURCE
//                                       (default: the one the kit was built from)
//   modelkit list                       the models the kit knows
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "aux_files.hpp"
#include "core/errmes.hpp"
#include "core/vzrun.hpp"
#include "descriptions.hpp"
#include "docs.hpp"
#include "description_checks.hpp"
#include "implications.hpp"
#include "instance_files.hpp"
#include "run_checks.hpp"
#include "tools/tool_version.hpp"

namespace {

constexpr const char* usage_text =
    "usage: modelkit aux MODEL DIR | instance MODEL DIR [K [C]] | check MODEL | verify MODEL PROGRAM DIR [K [SHOCKED]] | implications MODEL PROGRAM DIR | docs DIR [SOURCE] | list | --version\n";

// A scale: a whole number from 1; 0 when the text is none.
int scale_of(const std::string& text) {
  int scale = 0;
  const auto* s = text.data();
  const auto r = std::from_chars(s, s + text.size(), scale);
  return r.ec != std::errc{} || r.ptr != s + text.size() || scale < 1 ? 0 : scale;
}

// A program named by a path is started from the instance's folder: its path made absolute.
std::string program_path(const std::string& name) {
  return name.find('/') == std::string::npos ? name : std::filesystem::absolute(name).string();
}

int usage() {
  std::cerr << usage_text;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (vz::tools::answered_version(argc, argv, "modelkit")) return 0;
  const std::vector<std::string> a(argv + 1, argv + argc);
  if (a.empty()) return usage();
  if (a.size() == 1 && (a[0] == "--help" || a[0] == "-h")) {
    std::cout << usage_text;
    return 0;
  }
  vz::errmes_t e;
  vzseha("off", e);  // the writers print nothing
  if (a[0] == "list" && a.size() == 1) {
    for (const auto& k : modelkit::known_models()) std::cout << k.name << '\n';
    return 0;
  }
  if (a[0] == "docs" && (a.size() == 2 || a.size() == 3)) {
    const std::string err = modelkit::write_docs(a[1], a.size() == 3 ? a[2] : std::string(modelkit::source_folder()));
    if (err.empty()) return 0;
    std::cerr << "modelkit: " << err << '\n';
    return 1;
  }
  if (a.size() < 2) return usage();
  const modelkit::known_model* k = modelkit::find_model(a[1]);
  if (k == nullptr) {
    std::cerr << "modelkit: no model description named " << a[1] << '\n';
    return 1;
  }
  const auto problems = modelkit::check_description(*k->model);
  for (const auto& p : problems) std::cerr << "modelkit: " << a[1] << ": " << p << '\n';
  if (a[0] == "check" && a.size() == 2) return problems.empty() ? 0 : 1;
  if (!problems.empty()) return 1;
  std::string err;
  if (a[0] == "aux" && a.size() == 3) {
    err = modelkit::write_aux_files(*k->model, a[2] + "/" + std::string(k->name));
  } else if (a[0] == "instance" && a.size() >= 3 && a.size() <= 5) {
    const int scale = a.size() >= 4 ? scale_of(a[3]) : 1;
    const int commodity_scale = a.size() == 5 ? scale_of(a[4]) : scale;
    if (scale == 0 || commodity_scale == 0) return usage();
    err = modelkit::write_instance(*k->model, *k->instance, a[2], scale, commodity_scale,
                                   [](const std::string& line) { std::cout << "modelkit: " << line << std::endl; });
  } else if (a[0] == "verify" && a.size() >= 4 && a.size() <= 6) {
    const int scale = a.size() >= 5 ? scale_of(a[4]) : 1;
    if (scale == 0) return usage();
    const auto v = modelkit::verify_runs(*k, program_path(a[2]), a[3], scale, 600.0, a.size() == 6 ? a[5] : std::string());
    for (const auto& line : modelkit::report_lines(v, *k->instance)) std::cout << line << '\n';
    return v.passed() ? 0 : 1;
  } else if (a[0] == "implications" && a.size() == 4) {
    const auto found = modelkit::measure_implications(*k, program_path(a[2]), a[3]);
    if (!found.error.empty()) {
      std::cerr << "modelkit: " << found.error << '\n';
      return 1;
    }
    for (const auto& x : found.effects) std::cout << x.scope << ": " << x.lead << " " << modelkit::written(x) << '\n';
    const std::string md = std::string(modelkit::source_folder()) + "/models/" + std::string(k->name) + "/description.md";
    std::ifstream in(md, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
      std::cerr << "modelkit: cannot read " << md << '\n';
      return 1;
    }
    const auto wrong = modelkit::misstated(modelkit::implications_section(text.str()), found.effects);
    for (const auto& w : wrong) std::cerr << "modelkit: " << md << ": " << w << '\n';
    return wrong.empty() ? 0 : 1;
  } else {
    return usage();
  }
  if (!err.empty()) {
    std::cerr << "modelkit: " << err << '\n';
    return 1;
  }
  return 0;
}
