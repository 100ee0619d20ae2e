#include "vz_test.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/state.hpp"

namespace vz::test {

void VzTest::SetUp() {
  // A table test calls SetUp() again for each of its cases: the folder it works in is then the
  // case's, and the one it started from stays the one to go back to.
  if (made_.empty()) old_cwd_ = std::filesystem::current_path();
  std::string tmpl = (std::filesystem::temp_directory_path() / "vztest_XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) FAIL() << "cannot make a temporary directory";
  dir_ = tmpl;
  made_.push_back(dir_);
  std::filesystem::current_path(dir_);

  auto& s = vz::os::current();
  s = vz::os::defaults();
  s.cpu_seconds = [this] { return fake_cpu; };
  s.wall_seconds = [this] { return fake_wall; };
  s.now = [this] { return fake_now; };
  s.sleep_seconds = [this](double sec) {
    ++sleeps;
    fake_wall += sec;
  };
  s.read_terminal_line = [this](std::string& line) {
    if (input_.empty()) return false;
    line = input_.front();
    input_.pop_front();
    return true;
  };
  s.write_terminal = [this](std::string_view v) { out_.append(v); };
  s.write_error = [this](std::string_view v) { err_.append(v); };
  s.flush = [] {};

  vz::state::reset_all();
  vz::throw_on_exit(true);
}

void VzTest::TearDown() {
  vz::state::reset_all();
  vz::os::restore_defaults();
  std::filesystem::current_path(old_cwd_);
  // Every folder a SetUp() of this test made.
  for (const std::filesystem::path& d : made_) {
    std::error_code ec;
    std::filesystem::remove_all(d, ec);
  }
  made_.clear();
}

void VzTest::feed_terminal(const std::vector<std::string>& lines) {
  for (const auto& l : lines) input_.push_back(l);
}

std::string VzTest::write_file(const std::string& name, const std::string& text) {
  std::ofstream f(dir_ / name, std::ios::binary);
  f << text;
  return name;
}

std::string VzTest::read_file(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace vz::test
