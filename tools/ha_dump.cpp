// ha_dump FILE [HEADER]: lists the headers of a Header Array file (name, type, version, storage,
// dimensions, long name, sets) and, with HEADER, prints that header's values one per line with
// their indices.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/process_exit.hpp"
#include "headerarray/create_header_methods.hpp"
#include "headerarray/ha_seek_stream.hpp"
#include "headerarray/har_data_blocks.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/read_header_methods.hpp"

namespace {

using header_index_types::header_index;
using header_info_types::header_info;
constexpr std::int32_t unit = 91;

std::string dims_text(const std::vector<std::int32_t>& d) {
  std::string s;
  for (std::size_t k = 0; k < d.size(); ++k) s += (k ? "x" : "") + std::to_string(d[k]);
  return s.empty() ? "-" : s;
}

// "REG(k) COM(u) REG(e:usa)" from the header's set and element structure, or "-".
std::string sets_text(header_index* h, header_info* data) {
  std::string out;
  for (const auto& f : data->friends_list) {
    header_info* fr = header_index_types::subheader(h, f);
    if (fr != nullptr && m_str::equals_str_char(m_str::str(fr->role), "SetElStruc")) {
      const auto s = header_info_types::all_strings(fr);
      out.clear();
      for (std::size_t k = 0; k + 1 < s.size(); k += 2) {
        header_info* el = header_index_types::subheader(h, s[k + 1]);
        std::string st = "?";
        if (el != nullptr) {
          if (m_str::equals_str_char(m_str::str(el->role), "ElementSet")) st = "k";
          if (m_str::equals_str_char(m_str::str(el->role), "IntegerSet")) st = "u";
          if (m_str::equals_str_char(m_str::str(el->role), "ElementInd"))
            st = "e:" + std::string(vz::trim_right(header_info_types::first_string(el)));
        }
        header_info_types::header_info_release(el);
        out += (out.empty() ? "" : " ") + std::string(vz::trim_right(s[k])) + "(" + st + ")";
      }
    }
    header_info_types::header_info_release(fr);
  }
  return out.empty() ? "-" : out;
}

std::string long_name(header_index* h, header_info* data) {
  std::string out;
  for (const auto& f : data->friends_list) {
    header_info* fr = header_index_types::subheader(h, f);
    if (fr != nullptr && m_str::equals_str_char(m_str::str(fr->role), "LongName"))
      out = std::string(vz::trim_right(header_info_types::first_string(fr)));
    header_info_types::header_info_release(fr);
  }
  return out;
}

std::string type_text(const header_index* h, const header_info* d) {
  if (h->headerversion == 1) return d->onfile_dtype;
  return std::string(1, d->data_type);
}

// Indices of flat position k (0-based) of an array of the given dimensions.
std::string index_text(std::int64_t k, const std::vector<std::int32_t>& d) {
  std::string s = "(";
  for (std::size_t j = 0; j < d.size(); ++j) {
    const std::int64_t e = std::max<std::int32_t>(d[j], 1);
    s += (j ? "," : "") + std::to_string(k % e + 1);
    k /= e;
  }
  return s + ")";
}

template <class T>
data_container_types::data_args args_for(std::vector<T>& v, const std::vector<std::int32_t>& dims) {
  data_container_types::data_args a;
  vz::ha::hview<T> view{v.data(), static_cast<std::int64_t>(v.size()), 1};
  if constexpr (std::is_same_v<T, double>) a.ddat = view;
  if constexpr (std::is_same_v<T, std::int32_t>) a.idat = view;
  if constexpr (std::is_same_v<T, m_str::str>) a.strdat = view;
  a.data_dim = dims.empty() ? std::vector<std::int32_t>{1} : dims;
  return a;
}

int dump_values(const std::string& header) {
  header_info* d = nullptr;
  har_files::get_subheader_info(unit, header, std::nullopt, d);
  header_index* h = nullptr;
  har_files::get_header_index(unit, header, h, false);
  const auto dims = d->onfile_dim;
  std::int64_t n = 1;
  for (auto x : dims) n *= x;
  const char t = d->data_type;
  std::ostringstream os;
  if (t == 'c') {
    std::vector<m_str::str> v(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)));
    create_header_methods::register_header_data_obj(unit, header, std::nullopt, args_for(v, dims));
    read_header_methods::read_header_data(unit, header);
    for (std::int64_t k = 0; k < n; ++k) os << index_text(k, dims) << " \"" << v[static_cast<std::size_t>(k)].view() << "\"\n";
  } else if (t == 'i' && h->headerversion == 1) {
    std::vector<std::int32_t> v(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)));
    create_header_methods::register_header_data_obj(unit, header, std::nullopt, args_for(v, dims));
    read_header_methods::read_header_data(unit, header);
    for (std::int64_t k = 0; k < n; ++k) os << index_text(k, dims) << " " << v[static_cast<std::size_t>(k)] << "\n";
  } else if (t == 'r' || t == 'd' || t == 'i') {
    std::vector<double> v(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)));
    create_header_methods::register_header_data_obj(unit, header, std::nullopt, args_for(v, dims));
    read_header_methods::read_header_data(unit, header);
    for (std::int64_t k = 0; k < n; ++k) {
      char b[40];
      std::snprintf(b, sizeof b, "%.9g", v[static_cast<std::size_t>(k)]);
      os << index_text(k, dims) << " " << b << "\n";
    }
  } else if (t == 'l' || t == 'q') {
    std::vector<std::int64_t> q(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)));
    std::vector<vz::ha::logical4> l(q.size());
    indexing_types::indexer* ix = nullptr;
    const std::vector<std::int32_t> ones(dims.size(), 1);
    indexing_types::indexer_init(ix, dims, ones, dims);
    {
      vz::ha::seek_scope sc(unit, d->data_pos);
      if (t == 'q') har_data_write_q_q::read_header_q_q(unit, {q.data(), n, 1}, ix, d->issparse);
      else har_data_write_l_l::read_header_l_l(unit, {l.data(), n, 1}, ix, d->issparse);
    }
    indexing_types::indexer_release(ix);
    for (std::int64_t k = 0; k < n; ++k) {
      os << index_text(k, dims) << " ";
      if (t == 'q') os << q[static_cast<std::size_t>(k)] << "\n";
      else os << (l[static_cast<std::size_t>(k)] != 0 ? "T" : "F") << "\n";
    }
  }
  header_info_types::header_info_release(d);
  header_index_types::header_index_release(h);
  std::cout << os.str();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: ha_dump FILE [HEADER]\n";
    return 1;
  }
  try {
    vz::throw_on_exit();
    vz::io::open_spec how;
    how.file = argv[1];
    how.status = vz::io::status_t::old_file;
    how.access = vz::io::access_t::stream;
    how.form = vz::io::form_t::unformatted;
    how.action = vz::io::action_t::read;
    if (vz::io::open(unit, how) != 0) {
      std::cerr << "ha_dump: cannot open " << argv[1] << "\n";
      return 1;
    }
    read_header_methods::create_har_file_index(unit);
    if (argc == 3) {
      if (!har_files::file_has_header(unit, argv[2])) {
        std::cerr << "ha_dump: no header \"" << argv[2] << "\" on " << argv[1] << "\n";
        return 1;
      }
      return dump_values(argv[2]);
    }
    const auto names = har_files::get_headers_on_file(unit);
    std::cout << "Header Array file \"" << argv[1] << "\": " << names.size() << " headers\n";
    std::cout << "name  type version storage dimensions long-name sets\n";
    for (const auto& name : names) {
      header_index* h = nullptr;
      har_files::get_header_index(unit, name, h, false);
      header_info* d = header_index_types::subheader(h, "DATA");
      if (d == nullptr) {
        std::cout << name << " (no data)\n";
      } else {
        std::cout << name << " " << type_text(h, d) << " v" << h->headerversion << " "
                  << (d->issparse ? "SPSE" : "FULL") << " " << dims_text(d->onfile_dim)
                  << (d->data_type == 'c' ? "*" + std::to_string(d->onfile_clen) : "") << " \"" << long_name(h, d)
                  << "\" " << sets_text(h, d) << "\n";
      }
      header_info_types::header_info_release(d);
      header_index_types::header_index_release(h);
    }
    return 0;
  } catch (const vz::ProcessExit& e) {
    return e.code == 0 ? 1 : e.code;
  }
}
