#include "manref/htm_source.hpp"

#include <string>
#include <vector>

#include "core/errmes.hpp"
#include "core/file_names.hpp"
#include "core/io_runtime.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "manref/vzmanref.hpp"

namespace vzmanref {

bool htm_source::open_first(vz::ftext<512>& fullname) {
  vz::errmes_t errmes;
  vzuni2("new", unit_, "MREFUN", errmes);
  if (vz::is_error(errmes)) return false;
  std::vector<std::string> dirs;
  vz::ftext<512> vzdir;
  std::int32_t lenv = 0;
  getvzdir(vzdir, lenv, errmes);
  if (lenv > 0 && !vzdir.blank()) dirs.emplace_back(vzdir.trimmed());
  dirs.emplace_back(default_install_dir);
  for (const auto& d : dirs) {
    vzflfn(d, vzhtmmanfile, fullname, errmes);
    bool exists = false;
    vzflexst(fullname.trimmed(), exists, errmes);
    if (!exists) continue;
    std::int32_t acrecl = 0;
    bool openok = false;
    opseq(unit_, fullname.trimmed(), "old", "formatted", 0, acrecl, openok, errmes);
    if (openok && !vz::is_error(errmes)) {
      open_ = true;
      return true;
    }
    errmes.clear();
  }
  vzunit("end", unit_, errmes);
  unit_ = 0;
  return false;
}

htm_source::status htm_source::read_line(std::string& line) {
  status st;
  line.clear();
  if (!open_) {
    st.end_of_file = true;
    return st;
  }
  const std::int32_t ios = vz::io::read_line(unit_, line);
  if (ios == vz::io::ios_end_of_file) {
    st.end_of_file = true;
  } else if (ios != vz::io::ios_ok) {
    st.iostat = ios;
  } else {
    if (line.size() > 200) line.resize(200);
    st.ok = true;
  }
  return st;
}

void htm_source::close() {
  if (!open_) return;
  vz::errmes_t errmes;
  clseq(unit_, "keep", errmes);
  vzunit("end", unit_, errmes);
  open_ = false;
}

}  // namespace vzmanref
