// The data-block modules by pair of type letters: writers (memory type first, file type second),
// readers (file type first, memory type second), version-1 real records, nonzero counts and
// slice copies (source type first). Every member walks the caller's array through its indexer
// and leaves the indexer restarted.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/m_str.hpp"
#include "headerarray/ha_types.hpp"
#include "headerarray/indexing_types.hpp"

namespace har_data_write_r_r {
using indexing_types::indexer;
using vz::ha::hview;
void write_header_r_r(std::int32_t unitnr, hview<const float> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse);
void read_header_r_r(std::int32_t unitnr, hview<float> array, indexer* index, bool issparse);
void write_header_r_r_v1(std::int32_t unitnr, hview<const float> array, indexer* index,
                         std::int64_t nnon_zero, bool issparse);
void read_header_r_r_v1(std::int32_t unitnr, hview<float> array, indexer* index, bool issparse);
void compute_sparsity_r(hview<const float> array, indexer* index, std::int64_t& nnon_zero);
void copy_header_r_r(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const float> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<float> outarray);
}  // namespace har_data_write_r_r

namespace har_data_write_i_r {
using indexing_types::indexer;
using vz::ha::hview;
void write_header_i_r(std::int32_t unitnr, hview<const std::int32_t> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse);
void read_header_i_r(std::int32_t unitnr, hview<float> array, indexer* index, bool issparse);
void write_header_i_r_v1(std::int32_t unitnr, hview<const std::int32_t> array, indexer* index,
                         std::int64_t nnon_zero, bool issparse);
void copy_header_i_r(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const std::int32_t> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<float> outarray);
}  // namespace har_data_write_i_r

namespace har_data_write_d_r {
using indexing_types::indexer;
using vz::ha::hview;
void write_header_d_r(std::int32_t unitnr, hview<const double> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse);
void read_header_d_r(std::int32_t unitnr, hview<float> array, indexer* index, bool issparse);
void write_header_d_r_v1(std::int32_t unitnr, hview<const double> array, indexer* index,
                         std::int64_t nnon_zero, bool issparse);
void copy_header_d_r(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const double> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<float> outarray);
}  // namespace har_data_write_d_r

namespace har_data_write_i_d {
using indexing_types::indexer;
using vz::ha::hview;
void write_header_i_d(std::int32_t unitnr, hview<const std::int32_t> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse);
void read_header_i_d(std::int32_t unitnr, hview<double> array, indexer* index, bool issparse);
void copy_header_i_d(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const std::int32_t> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<double> outarray);
}  // namespace har_data_write_i_d

namespace har_data_write_r_d {
using indexing_types::indexer;
using vz::ha::hview;
void read_header_r_d(std::int32_t unitnr, hview<double> array, indexer* index, bool issparse);
void write_header_r_d(std::int32_t unitnr, hview<const float> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse);
void read_header_r_d_v1(std::int32_t unitnr, hview<double> array, indexer* index, bool issparse);
void copy_header_r_d(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const float> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<double> outarray);
}  // namespace har_data_write_r_d

namespace har_data_write_d_d {
using indexing_types::indexer;
using vz::ha::hview;
void write_header_d_d(std::int32_t unitnr, hview<const double> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse);
void read_header_d_d(std::int32_t unitnr, hview<double> array, indexer* index, bool issparse);
void compute_sparsity_d(hview<const double> array, indexer* index, std::int64_t& nnon_zero);
void copy_header_d_d(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const double> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<double> outarray);
}  // namespace har_data_write_d_d

namespace har_data_write_i_i {
using indexing_types::indexer;
using vz::ha::hview;
void write_header_i_i(std::int32_t unitnr, hview<const std::int32_t> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse);
void read_header_i_i(std::int32_t unitnr, hview<std::int32_t> array, indexer* index, bool issparse);
void compute_sparsity_i(hview<const std::int32_t> array, indexer* index, std::int64_t& nnon_zero);
void copy_header_i_i(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const std::int32_t> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<std::int32_t> outarray);
}  // namespace har_data_write_i_i

namespace har_data_write_r_i {
using indexing_types::indexer;
using vz::ha::hview;
void read_header_r_i(std::int32_t unitnr, hview<std::int32_t> array, indexer* index, bool issparse);
void write_header_r_i(std::int32_t unitnr, hview<const float> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse);
void read_header_r_i_v1(std::int32_t unitnr, hview<std::int32_t> array, indexer* index,
                        bool issparse);
void copy_header_r_i(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const float> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<std::int32_t> outarray);
}  // namespace har_data_write_r_i

namespace har_data_write_d_i {
using indexing_types::indexer;
using vz::ha::hview;
void read_header_d_i(std::int32_t unitnr, hview<std::int32_t> array, indexer* index, bool issparse);
void write_header_d_i(std::int32_t unitnr, hview<const double> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse);
void copy_header_d_i(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const double> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<std::int32_t> outarray);
}  // namespace har_data_write_d_i

namespace har_data_write_l_l {
using indexing_types::indexer;
using vz::ha::hview;
void write_header_l_l(std::int32_t unitnr, hview<const vz::ha::logical4> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse);
void read_header_l_l(std::int32_t unitnr, hview<vz::ha::logical4> array, indexer* index,
                     bool issparse);
void compute_sparsity_l(hview<const vz::ha::logical4> array, indexer* index,
                        std::int64_t& nnon_zero);
void copy_header_l_l(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const vz::ha::logical4> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<vz::ha::logical4> outarray);
}  // namespace har_data_write_l_l

namespace har_data_write_q_q {
using indexing_types::indexer;
using vz::ha::hview;
void write_header_q_q(std::int32_t unitnr, hview<const std::int64_t> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse);
void read_header_q_q(std::int32_t unitnr, hview<std::int64_t> array, indexer* index, bool issparse);
void compute_sparsity_q(hview<const std::int64_t> array, indexer* index, std::int64_t& nnon_zero);
void copy_header_q_q(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const std::int64_t> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<std::int64_t> outarray);
}  // namespace har_data_write_q_q

namespace har_data_write_c_c {
using indexing_types::indexer;
using vz::ha::hview;
void compute_sparsity_c(hview<const char> array, indexer* index, std::int64_t& nnon_zero);
void write_header_c_c(std::int32_t unitnr, hview<const char> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse);
void read_header_c_c(std::int32_t unitnr, hview<char> array, indexer* index, bool issparse,
                     std::int32_t max_len);
void copy_header_c_c(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const char> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<char> outarray);
}  // namespace har_data_write_c_c

namespace har_data_write_s_c {
using indexing_types::indexer;
using vz::ha::hview;
void compute_sparsity_s(hview<const m_str::str> array, indexer* index, std::int64_t& nnon_zero,
                        std::int32_t& max_len);
void write_header_s_c(std::int32_t unitnr, hview<const m_str::str> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse, std::int32_t max_len);
void read_header_c_s(std::int32_t unitnr, hview<m_str::str> array, indexer* index, bool issparse,
                     std::int32_t max_len);
void copy_header_s_s(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const m_str::str> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<m_str::str> outarray);
}  // namespace har_data_write_s_c
