#include "headerarray/vz_header_interface.hpp"

#include "headerarray/har_files.hpp"

namespace vz_header_interface {

using header_index_types::header_index;
using header_info_types::header_info;

bool get_header_info(std::int32_t unitnr, std::string_view header, std::optional<std::string_view> subheader,
                     header_facts& out) {
  header_index* h = nullptr;
  har_files::get_header_index(unitnr, header, h, false);
  if (h == nullptr) return false;
  header_info* hi = nullptr;
  har_files::get_subheader_info(unitnr, header, subheader, hi);
  if (hi == nullptr) {
    header_index_types::header_index_release(h);
    return false;
  }
  out.dtype = hi->onfile_dtype;
  out.data_type = hi->data_type;
  out.c_len = hi->onfile_clen;
  out.version = h->headerversion;
  out.dims = hi->onfile_dim;
  out.lname.clear();
  for (const auto& f : hi->friends_list) {
    header_info* fr = header_index_types::subheader(h, f);
    if (fr != nullptr && m_str::equals_str_char(m_str::str(fr->role), "LongName"))
      out.lname = header_info_types::first_string(fr);
    header_info_types::header_info_release(fr);
  }
  header_info_types::header_info_release(hi);
  header_index_types::header_index_release(h);
  return true;
}

}  // namespace vz_header_interface
