// Header index of open Header Array files: for every open unit the ordered dictionary of its
// headers, for every header the dictionary of its subheaders, each subheader with its place on the
// file, its type and shape on file and the caller's array attached to it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/m_str.hpp"
#include "headerarray/data_container_types.hpp"
#include "headerarray/ref_dict.hpp"

namespace header_info_types {

struct header_info {
  std::int32_t ref_count = 1;
  std::int64_t pos = -1;
  std::int64_t data_pos = -1;
  char data_type = ' ';
  char transfer_type = 't';
  bool issparse = false;
  std::int32_t onfile_clen = 0;
  std::vector<std::int32_t> onfile_dim;
  bool has_onfile_dim = false;
  std::string onfile_storage = "    ";
  std::string onfile_dtype = "  ";
  std::vector<std::string> friends_list;
  std::string role;
  data_container_types::data_container in_data;
};

void header_info_init(header_info*& hinfo);
void header_info_retain(header_info*& target, header_info* source);
void header_info_release(header_info*& hinfo);
// Gives a reference back when it goes out of scope, on every way out of the scope (a stop on a
// damaged file that returns to its caller among them).
struct held_info {
  header_info*& p;
  ~held_info() { header_info_release(p); }
};
void header_info_copy(const header_info* in, header_info*& out);
void set_header_info(header_info*& hinfo, std::optional<std::string_view> data_type,
                     std::optional<std::string_view> role,
                     std::optional<std::string_view> transfer = std::nullopt,
                     const std::vector<std::int32_t>* onfile_dim = nullptr,
                     std::optional<std::int32_t> onfile_clen = std::nullopt);
// Attaches the array in `args` to the subheader; has_data: the array holds the values (a header
// to write) rather than being a target still to fill.
void set_header_data(header_info* hinfo, bool has_data, const data_container_types::data_args& args);

// The first string of a subheader's character or string data ("" when it holds none).
std::string first_string(const header_info* hinfo);
// All strings of a subheader's character or string data.
std::vector<std::string> all_strings(const header_info* hinfo);
// The same strings as views, in out: of the subheader's own strings where its data are strings,
// else of copies kept in owned. They stay valid while the subheader's data and owned are
// unchanged. Both vectors are cleared first and may be reused from one call to the next.
void string_views(const header_info* hinfo, std::vector<std::string>& owned, std::vector<std::string_view>& out);

}  // namespace header_info_types

namespace header_index_types {

using hinfo_dict_t = vz::ha::ref_dict<header_info_types::header_info>;

struct header_index {
  std::int32_t ref_count = 1;
  std::int32_t headerversion = 1;
  std::string header_name;
  std::int32_t nsubhead = 0;
  std::vector<std::string> sestructs;
  std::int64_t pos = 0;
  std::int64_t max_rec_len = 0;
  hinfo_dict_t* hinfo_dict = nullptr;
  header_index();
  ~header_index();
  header_index(const header_index&) = delete;
  header_index& operator=(const header_index&) = delete;
};

void header_index_init(header_index*& hindex);
void header_index_retain(header_index*& target, header_index* source);
void header_index_release(header_index*& hindex);
// Gives a reference back when it goes out of scope, on every way out of the scope.
struct held_index {
  header_index*& p;
  ~held_index() { header_index_release(p); }
};
void header_index_copy(const header_index* in, header_index*& out);
// A new numbered subheader ("0001", "0002", ...) entered in the header; hinfo receives a new
// reference to it (what it held released), subhead its name.
void add_generic_subheader(header_index* hindex, header_info_types::header_info*& hinfo,
                           std::string& subhead);
// The first subheader named in friends whose role is `role` (case ignored); null when none.
void get_header_friend_by_role(header_index* hindex, const std::vector<std::string>& friends,
                               std::string_view role, header_info_types::header_info*& friend_out,
                               std::string& shead_name);
// A new reference to a subheader by exact name, or null.
header_info_types::header_info* subheader(header_index* hindex, std::string_view name);

}  // namespace header_index_types

namespace vz::ha {
template <>
struct ref_traits<ref_dict<header_index_types::header_index>> {
  static void retain(ref_dict<header_index_types::header_index>* v) { ++v->ref_count; }
  static void release(ref_dict<header_index_types::header_index>*& v) { dict_release(v); }
};
}  // namespace vz::ha

namespace har_files {

using header_dict_t = vz::ha::ref_dict<header_index_types::header_index>;
using index_t = vz::ha::ref_dict<header_dict_t>;

// The index of all open Header Array files; null until the first file is indexed.
inline index_t* index = nullptr;

void ensure_har_file_index(std::int32_t unitnr);
void remove_har_file_index(std::int32_t unitnr);
void add_header_to_har_file(std::int32_t unitnr, header_index_types::header_index* hindex);
// hindex receives a new reference (the caller releases it).
void get_header_index(std::int32_t unitnr, std::string_view header,
                      header_index_types::header_index*& hindex, bool should_generate);
void get_subheader_info(std::int32_t unitnr, std::string_view header,
                        std::optional<std::string_view> subheader,
                        header_info_types::header_info*& hinfo);
bool file_has_header(std::int32_t unitnr, std::string_view header,
                     std::optional<std::string_view> subheader = std::nullopt,
                     std::int64_t* headerpos = nullptr);
// The message of a header that a read asks for and the unit's file does not hold: the header, the
// file and (through the run's cause) the Command-file statement that names the file. quote: the
// quotation mark around the header.
void say_header_missing(std::int32_t unitnr, std::string_view header, char quote = '"');
// The header the unit was last asked for ("" when none).
std::string last_header(std::int32_t unitnr);
// The name the unit's file was opened with ("" when none).
std::string unit_file_name(std::int32_t unitnr);
// Names of the unit's headers in their order (file order, then registration order).
std::vector<std::string> get_headers_on_file(std::int32_t unitnr);
// The unit's header dictionary (no new reference), or null.
header_dict_t* unit_headers(std::int32_t unitnr);

void reset();

}  // namespace har_files
