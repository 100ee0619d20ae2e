// Version-1 data records of character vectors ("1C"), integer matrices ("2I") and real matrices
// ("2R"): writers from the array attached to a subheader, readers into the caller's array through
// its indexer.
#pragma once

#include <cstdint>

#include "core/m_str.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/ha_types.hpp"
#include "headerarray/indexing_types.hpp"

namespace putheaders_v1 {

using indexing_types::indexer;
using vz::ha::hview;

void write_header_2r(std::int32_t unitnr, header_info_types::header_info* hinfo, std::int64_t& max_rec_len);
void write_header_2i(std::int32_t unitnr, header_info_types::header_info* hinfo, std::int64_t& max_rec_len);
void write_header_1c(std::int32_t unitnr, header_info_types::header_info* hinfo);
void write_header_1c_s(std::int32_t unitnr, header_info_types::header_info* hinfo, std::int32_t len_out);
// Writes the given strings, each cut or padded to len_out characters, as 1C records.
void write_strings_1c(std::int32_t unitnr, const std::vector<std::string>& strings, std::int32_t len_out);

void read_header_2r(std::int32_t unitnr, hview<float> array, indexer* index, std::int64_t max_rec_len);
void read_header_2r_d(std::int32_t unitnr, hview<double> array, indexer* index, std::int64_t max_rec_len);
void read_header_2i(std::int32_t unitnr, hview<std::int32_t> array, indexer* index, std::int64_t max_rec_len);
void read_header_1c(std::int32_t unitnr, hview<char> cvec, indexer* index, std::int64_t& max_rec_len);
void read_header_1c_s(std::int32_t unitnr, hview<m_str::str> svec, indexer* index, std::int32_t ch_len,
                      std::int64_t& max_rec_len);

}  // namespace putheaders_v1
