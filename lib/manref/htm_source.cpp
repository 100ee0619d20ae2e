#include "manref/htm_source.hpp"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "manref/vzmanref.hpp"

namespace vzmanref {

bool htm_source::open_first(vz::ftext<512>& fullname) {
  std::vector<std::string> dirs;
  if (const char* vzdir = std::getenv("VZDIR"); vzdir != nullptr && *vzdir != '\0') dirs.emplace_back(vzdir);
  dirs.emplace_back(default_install_dir);
  for (const auto& d : dirs) {
    const std::string name = (std::filesystem::path(d) / std::string(vzhtmmanfile)).string();
    fullname = name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(name, ec)) continue;
    f_ = std::fopen(name.c_str(), "rb");
    if (f_ != nullptr) return true;
  }
  return false;
}

htm_source::status htm_source::read_line(std::string& line) {
  status st;
  line.clear();
  if (f_ == nullptr) {
    st.end_of_file = true;
    return st;
  }
  int c;
  bool any = false;
  while ((c = std::fgetc(f_)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (line.size() < 200) line.push_back(static_cast<char>(c));
  }
  if (std::ferror(f_)) {
    st.iostat = errno != 0 ? errno : 5000;
    return st;
  }
  if (!any) {
    st.end_of_file = true;
    return st;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  st.ok = true;
  return st;
}

void htm_source::close() {
  if (f_ != nullptr) std::fclose(f_);
  f_ = nullptr;
}

}  // namespace vzmanref
