#include "headerarray/har_data_blocks.hpp"

#include "headerarray/har_copy_slice.hpp"
#include "headerarray/har_data_char.hpp"
#include "headerarray/har_data_numeric.hpp"

namespace har_data_write_r_r {

void write_header_r_r(std::int32_t unitnr, hview<const float> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse) {
  vz::ha::write_v3<'r', 'r'>(unitnr, array, index, nnon_zero, issparse);
}

void read_header_r_r(std::int32_t unitnr, hview<float> array, indexer* index, bool issparse) {
  vz::ha::read_v3<'r', 'r'>(unitnr, array, index, issparse);
}

void write_header_r_r_v1(std::int32_t unitnr, hview<const float> array, indexer* index,
                         std::int64_t nnon_zero, bool issparse) {
  vz::ha::write_v1<'r'>(unitnr, array, index, nnon_zero, issparse);
}

void read_header_r_r_v1(std::int32_t unitnr, hview<float> array, indexer* index, bool issparse) {
  vz::ha::read_v1<'r'>(unitnr, array, index, issparse);
}

void compute_sparsity_r(hview<const float> array, indexer* index, std::int64_t& nnon_zero) {
  nnon_zero = vz::ha::count_nonzero<'r'>(array, index);
}

void copy_header_r_r(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const float> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<float> outarray) {
  const vz::ha::copy_selection sel{acdim,       copystyle,    nssmap,        ssdecn,   ssmp,
                                   ssmpst,      ssios,        numtousearray, dimarray, stposarray,
                                   dimoutarray, sizeoutarray, stposoutarray};
  vz::ha::copy_slice(sel, array, outarray, "copy_Header_r_r",
                     [](auto& out, const auto& in) { out = vz::ha::convert<'r', 'r'>(in); });
}

}  // namespace har_data_write_r_r

namespace har_data_write_i_r {

void write_header_i_r(std::int32_t unitnr, hview<const std::int32_t> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse) {
  vz::ha::write_v3<'i', 'r'>(unitnr, array, index, nnon_zero, issparse);
}

void read_header_i_r(std::int32_t unitnr, hview<float> array, indexer* index, bool issparse) {
  vz::ha::read_v3<'i', 'r'>(unitnr, array, index, issparse);
}

void write_header_i_r_v1(std::int32_t unitnr, hview<const std::int32_t> array, indexer* index,
                         std::int64_t nnon_zero, bool issparse) {
  vz::ha::write_v1<'i'>(unitnr, array, index, nnon_zero, issparse);
}

void copy_header_i_r(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const std::int32_t> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<float> outarray) {
  const vz::ha::copy_selection sel{acdim,       copystyle,    nssmap,        ssdecn,   ssmp,
                                   ssmpst,      ssios,        numtousearray, dimarray, stposarray,
                                   dimoutarray, sizeoutarray, stposoutarray};
  vz::ha::copy_slice(sel, array, outarray, "copy_Header_i_r",
                     [](auto& out, const auto& in) { out = vz::ha::convert<'i', 'r'>(in); });
}

}  // namespace har_data_write_i_r

namespace har_data_write_d_r {

void write_header_d_r(std::int32_t unitnr, hview<const double> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse) {
  vz::ha::write_v3<'d', 'r'>(unitnr, array, index, nnon_zero, issparse);
}

void read_header_d_r(std::int32_t unitnr, hview<float> array, indexer* index, bool issparse) {
  vz::ha::read_v3<'d', 'r'>(unitnr, array, index, issparse);
}

void write_header_d_r_v1(std::int32_t unitnr, hview<const double> array, indexer* index,
                         std::int64_t nnon_zero, bool issparse) {
  vz::ha::write_v1<'d'>(unitnr, array, index, nnon_zero, issparse);
}

void copy_header_d_r(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const double> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<float> outarray) {
  const vz::ha::copy_selection sel{acdim,       copystyle,    nssmap,        ssdecn,   ssmp,
                                   ssmpst,      ssios,        numtousearray, dimarray, stposarray,
                                   dimoutarray, sizeoutarray, stposoutarray};
  vz::ha::copy_slice(sel, array, outarray, "copy_Header_d_r",
                     [](auto& out, const auto& in) { out = vz::ha::convert<'d', 'r'>(in); });
}

}  // namespace har_data_write_d_r

namespace har_data_write_i_d {

void write_header_i_d(std::int32_t unitnr, hview<const std::int32_t> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse) {
  vz::ha::write_v3<'i', 'd'>(unitnr, array, index, nnon_zero, issparse);
}

void read_header_i_d(std::int32_t unitnr, hview<double> array, indexer* index, bool issparse) {
  vz::ha::read_v3<'i', 'd'>(unitnr, array, index, issparse);
}

void copy_header_i_d(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const std::int32_t> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<double> outarray) {
  const vz::ha::copy_selection sel{acdim,       copystyle,    nssmap,        ssdecn,   ssmp,
                                   ssmpst,      ssios,        numtousearray, dimarray, stposarray,
                                   dimoutarray, sizeoutarray, stposoutarray};
  vz::ha::copy_slice(sel, array, outarray, "copy_Header_i_d",
                     [](auto& out, const auto& in) { out = vz::ha::convert<'i', 'd'>(in); });
}

}  // namespace har_data_write_i_d

namespace har_data_write_r_d {

void read_header_r_d(std::int32_t unitnr, hview<double> array, indexer* index, bool issparse) {
  vz::ha::read_v3<'r', 'd'>(unitnr, array, index, issparse);
}

void write_header_r_d(std::int32_t unitnr, hview<const float> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse) {
  vz::ha::write_v3<'r', 'd'>(unitnr, array, index, nnon_zero, issparse);
}

void read_header_r_d_v1(std::int32_t unitnr, hview<double> array, indexer* index, bool issparse) {
  vz::ha::read_v1<'d'>(unitnr, array, index, issparse);
}

void copy_header_r_d(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const float> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<double> outarray) {
  const vz::ha::copy_selection sel{acdim,       copystyle,    nssmap,        ssdecn,   ssmp,
                                   ssmpst,      ssios,        numtousearray, dimarray, stposarray,
                                   dimoutarray, sizeoutarray, stposoutarray};
  vz::ha::copy_slice(sel, array, outarray, "copy_Header_r_d",
                     [](auto& out, const auto& in) { out = vz::ha::convert<'r', 'd'>(in); });
}

}  // namespace har_data_write_r_d

namespace har_data_write_d_d {

void write_header_d_d(std::int32_t unitnr, hview<const double> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse) {
  vz::ha::write_v3<'d', 'd'>(unitnr, array, index, nnon_zero, issparse);
}

void read_header_d_d(std::int32_t unitnr, hview<double> array, indexer* index, bool issparse) {
  vz::ha::read_v3<'d', 'd'>(unitnr, array, index, issparse);
}

void compute_sparsity_d(hview<const double> array, indexer* index, std::int64_t& nnon_zero) {
  nnon_zero = vz::ha::count_nonzero<'d'>(array, index);
}

void copy_header_d_d(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const double> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<double> outarray) {
  const vz::ha::copy_selection sel{acdim,       copystyle,    nssmap,        ssdecn,   ssmp,
                                   ssmpst,      ssios,        numtousearray, dimarray, stposarray,
                                   dimoutarray, sizeoutarray, stposoutarray};
  vz::ha::copy_slice(sel, array, outarray, "copy_Header_d_d",
                     [](auto& out, const auto& in) { out = vz::ha::convert<'d', 'd'>(in); });
}

}  // namespace har_data_write_d_d

namespace har_data_write_i_i {

void write_header_i_i(std::int32_t unitnr, hview<const std::int32_t> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse) {
  vz::ha::write_v3<'i', 'i'>(unitnr, array, index, nnon_zero, issparse);
}

void read_header_i_i(std::int32_t unitnr, hview<std::int32_t> array, indexer* index,
                     bool issparse) {
  vz::ha::read_v3<'i', 'i'>(unitnr, array, index, issparse);
}

void compute_sparsity_i(hview<const std::int32_t> array, indexer* index, std::int64_t& nnon_zero) {
  nnon_zero = vz::ha::count_nonzero<'i'>(array, index);
}

void copy_header_i_i(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const std::int32_t> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<std::int32_t> outarray) {
  const vz::ha::copy_selection sel{acdim,       copystyle,    nssmap,        ssdecn,   ssmp,
                                   ssmpst,      ssios,        numtousearray, dimarray, stposarray,
                                   dimoutarray, sizeoutarray, stposoutarray};
  vz::ha::copy_slice(sel, array, outarray, "copy_Header_i_i",
                     [](auto& out, const auto& in) { out = vz::ha::convert<'i', 'i'>(in); });
}

}  // namespace har_data_write_i_i

namespace har_data_write_r_i {

void read_header_r_i(std::int32_t unitnr, hview<std::int32_t> array, indexer* index,
                     bool issparse) {
  vz::ha::read_v3<'r', 'i'>(unitnr, array, index, issparse);
}

void write_header_r_i(std::int32_t unitnr, hview<const float> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse) {
  vz::ha::write_v3<'r', 'i'>(unitnr, array, index, nnon_zero, issparse);
}

void read_header_r_i_v1(std::int32_t unitnr, hview<std::int32_t> array, indexer* index,
                        bool issparse) {
  vz::ha::read_v1<'i'>(unitnr, array, index, issparse);
}

void copy_header_r_i(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const float> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<std::int32_t> outarray) {
  const vz::ha::copy_selection sel{acdim,       copystyle,    nssmap,        ssdecn,   ssmp,
                                   ssmpst,      ssios,        numtousearray, dimarray, stposarray,
                                   dimoutarray, sizeoutarray, stposoutarray};
  vz::ha::copy_slice(sel, array, outarray, "copy_Header_r_i",
                     [](auto& out, const auto& in) { out = vz::ha::convert<'r', 'i'>(in); });
}

}  // namespace har_data_write_r_i

namespace har_data_write_d_i {

void read_header_d_i(std::int32_t unitnr, hview<std::int32_t> array, indexer* index,
                     bool issparse) {
  vz::ha::read_v3<'d', 'i'>(unitnr, array, index, issparse);
}

void write_header_d_i(std::int32_t unitnr, hview<const double> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse) {
  vz::ha::write_v3<'d', 'i'>(unitnr, array, index, nnon_zero, issparse);
}

void copy_header_d_i(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const double> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<std::int32_t> outarray) {
  const vz::ha::copy_selection sel{acdim,       copystyle,    nssmap,        ssdecn,   ssmp,
                                   ssmpst,      ssios,        numtousearray, dimarray, stposarray,
                                   dimoutarray, sizeoutarray, stposoutarray};
  vz::ha::copy_slice(sel, array, outarray, "copy_Header_d_i",
                     [](auto& out, const auto& in) { out = vz::ha::convert<'d', 'i'>(in); });
}

}  // namespace har_data_write_d_i

namespace har_data_write_l_l {

void write_header_l_l(std::int32_t unitnr, hview<const vz::ha::logical4> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse) {
  vz::ha::write_v3<'l', 'l'>(unitnr, array, index, nnon_zero, issparse);
}

void read_header_l_l(std::int32_t unitnr, hview<vz::ha::logical4> array, indexer* index,
                     bool issparse) {
  vz::ha::read_v3<'l', 'l'>(unitnr, array, index, issparse);
}

void compute_sparsity_l(hview<const vz::ha::logical4> array, indexer* index,
                        std::int64_t& nnon_zero) {
  nnon_zero = vz::ha::count_nonzero<'l'>(array, index);
}

void copy_header_l_l(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const vz::ha::logical4> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<vz::ha::logical4> outarray) {
  const vz::ha::copy_selection sel{acdim,       copystyle,    nssmap,        ssdecn,   ssmp,
                                   ssmpst,      ssios,        numtousearray, dimarray, stposarray,
                                   dimoutarray, sizeoutarray, stposoutarray};
  vz::ha::copy_slice(sel, array, outarray, "copy_Header_l_l",
                     [](auto& out, const auto& in) { out = vz::ha::convert<'l', 'l'>(in); });
}

}  // namespace har_data_write_l_l

namespace har_data_write_q_q {

void write_header_q_q(std::int32_t unitnr, hview<const std::int64_t> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse) {
  vz::ha::write_v3<'q', 'q'>(unitnr, array, index, nnon_zero, issparse);
}

void read_header_q_q(std::int32_t unitnr, hview<std::int64_t> array, indexer* index,
                     bool issparse) {
  vz::ha::read_v3<'q', 'q'>(unitnr, array, index, issparse);
}

void compute_sparsity_q(hview<const std::int64_t> array, indexer* index, std::int64_t& nnon_zero) {
  nnon_zero = vz::ha::count_nonzero<'q'>(array, index);
}

void copy_header_q_q(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const std::int64_t> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<std::int64_t> outarray) {
  const vz::ha::copy_selection sel{acdim,       copystyle,    nssmap,        ssdecn,   ssmp,
                                   ssmpst,      ssios,        numtousearray, dimarray, stposarray,
                                   dimoutarray, sizeoutarray, stposoutarray};
  vz::ha::copy_slice(sel, array, outarray, "copy_Header_q_q",
                     [](auto& out, const auto& in) { out = vz::ha::convert<'q', 'q'>(in); });
}

}  // namespace har_data_write_q_q

namespace har_data_write_c_c {

void compute_sparsity_c(hview<const char> array, indexer* index, std::int64_t& nnon_zero) {
  nnon_zero = vz::ha::count_chars(array, index);
}

void write_header_c_c(std::int32_t unitnr, hview<const char> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse) {
  vz::ha::write_chars(unitnr, array, index, nnon_zero, issparse);
}

void read_header_c_c(std::int32_t unitnr, hview<char> array, indexer* index, bool issparse,
                     std::int32_t max_len) {
  vz::ha::read_chars(unitnr, array, index, issparse, max_len);
}

void copy_header_c_c(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const char> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<char> outarray) {
  const vz::ha::copy_selection sel{acdim,       copystyle,    nssmap,        ssdecn,   ssmp,
                                   ssmpst,      ssios,        numtousearray, dimarray, stposarray,
                                   dimoutarray, sizeoutarray, stposoutarray};
  vz::ha::copy_slice(sel, array, outarray, "copy_Header_c_c", [](char& out, char in) { out = in; });
}

}  // namespace har_data_write_c_c

namespace har_data_write_s_c {

void compute_sparsity_s(hview<const m_str::str> array, indexer* index, std::int64_t& nnon_zero,
                        std::int32_t& max_len) {
  nnon_zero = vz::ha::count_strs(array, index, max_len);
}

void write_header_s_c(std::int32_t unitnr, hview<const m_str::str> array, indexer* index,
                      std::int64_t nnon_zero, bool issparse, std::int32_t max_len) {
  vz::ha::write_strs(unitnr, array, index, nnon_zero, issparse, max_len);
}

void read_header_c_s(std::int32_t unitnr, hview<m_str::str> array, indexer* index, bool issparse,
                     std::int32_t max_len) {
  vz::ha::read_strs(unitnr, array, index, issparse, max_len);
}

void copy_header_s_s(std::int32_t acdim, std::string_view copystyle,
                     std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray,
                     std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, hview<const m_str::str> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, hview<m_str::str> outarray) {
  // The target is emptied first, whatever is selected.
  for (std::int64_t k = 1; k <= outarray.n; ++k) outarray(k) = m_str::str("");
  const vz::ha::copy_selection sel{acdim,       copystyle,    nssmap,        ssdecn,   ssmp,
                                   ssmpst,      ssios,        numtousearray, dimarray, stposarray,
                                   dimoutarray, sizeoutarray, stposoutarray};
  vz::ha::copy_slice(sel, array, outarray, "copy_Header_s_c",
                     [](m_str::str& out, const m_str::str& in) { out = m_str::str(in.view()); });
}

}  // namespace har_data_write_s_c
