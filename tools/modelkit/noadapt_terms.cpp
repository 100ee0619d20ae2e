#include "noadapt_terms.hpp"

#include <cmath>
#include <functional>

namespace modelkit::noadapt_terms {

namespace {

using I = std::int64_t;

class terms {
 public:
  terms(std::int32_t number, const instance_values& v, std::vector<std::string>* problems)
      : number_(number), v_(v), problems_(problems) {}

  std::vector<term_entry> run();

 private:
  I n(std::int32_t set) const { return std::max<I>(v_.sizes[static_cast<std::size_t>(set - 1)], 0); }
  double a(std::int32_t c, I i = 1, I j = 1, I k = 1) const { return v_.at(c, i, j, k); }
  I mapping(std::int32_t c, I i) const { return v_.integer[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(i - 1)]; }
  // The position of the one element of subset mapping k in its big set.
  I e(std::int32_t k) const { return v_.maps[static_cast<std::size_t>(k - 1)][0]; }
  void put(I row, I column, double x) { out_.push_back({row, column, x}); }
  double div(double num, double den) {
    if (den == 0.0 || std::fabs(den) < 1.0e-6) {
      if (problems_ != nullptr)
        problems_->push_back("term " + std::to_string(number_) + ": a divisor of " + (den == 0.0 ? "zero" : "nearly zero"));
      if (den == 0.0) return 1.0;
    }
    return num / den;
  }

  // E_QCROPm: row j of set 9; the cells a of market j (by mapping 2), every regime b.
  void market_cells(const std::function<double(I, I)>& x) {
    for (I b = 1; b <= n(7); ++b)
      for (I g = 1; g <= n(6); ++g) put(mapping(2, g), (b - 1) * n(6) + g, x(g, b));
  }
  // E_QCROPm: row j; for every cell, the summand at the column the mapping gives.
  void market_sums(std::int32_t column_mapping, std::int32_t c) {
    for (I j = 1; j <= n(9); ++j)
      for (I g = 1; g <= n(6); ++g) put(j, mapping(column_mapping, g), a(c, g, j));
  }
  // E_QCROPrl and E_QLANDrl: row (j, h) with j the region of cell g, column (g, h) or the
  // mapping's column.
  void region_cells(const std::function<double(I, I)>& x) {
    for (I h = 1; h <= n(7); ++h)
      for (I g = 1; g <= n(6); ++g) put((h - 1) * n(1) + mapping(1, g), (h - 1) * n(6) + g, x(g, h));
  }
  void region_sums(std::int32_t column_mapping, const std::function<double(I, I)>& x) {
    for (I h = 1; h <= n(7); ++h)
      for (I g = 1; g <= n(6); ++g) put((h - 1) * n(1) + mapping(1, g), mapping(column_mapping, g), x(g, h));
  }
  // Row j of set 1: one entry at a column of the row.
  void each_region(const std::function<I(I)>& column, const std::function<double(I)>& x) {
    for (I j = 1; j <= n(1); ++j) put(j, column(j), x(j));
  }
  // One row: the entries of every element k of set 1.
  void one_row(const std::function<I(I)>& column, const std::function<double(I)>& x) {
    for (I k = 1; k <= n(1); ++k) put(1, column(k), x(k));
  }
  // E_TFP_LVSTOCK and E_TFP_PROC_FD: row r's one entry (quantity QC, value element ev, prices and
  // quantities PN and QN of the non-crop input, the factors AF and AFN).
  enum class tfp_kind { crop, value, noncrop };
  void tfp(tfp_kind kind, I column_element, std::int32_t qc, I ev, std::int32_t qn, std::int32_t pn, std::int32_t af,
           std::int32_t afn) {
    const I crops = e(6);
    for (I r = 1; r <= n(1); ++r) {
      const double pq = a(26, crops, r) * a(qc, r), nq = a(pn, r) * a(qn, r), v = a(25, ev, r);
      const double d = div(pq, v) * a(af, r) + div(nq, v) * a(afn, r);
      const double m = div(-1.0, d);
      switch (kind) {
        case tfp_kind::crop: put(r, column_element == 0 ? r : (r - 1) * n(2) + column_element, a(af, r) * div(m * pq, v)); break;
        case tfp_kind::value: put(r, (r - 1) * n(2) + ev, m * (a(af, r) * div(-pq, v) - div(nq, v) * a(afn, r))); break;
        case tfp_kind::noncrop: put(r, r, a(afn, r) * div(m * nq, v)); break;
      }
    }
  }
  // E_TFP_LVSTOCKW and E_TFP_PROC_FDW: the one row over the regions y (value element ev, index tfp).
  void tfp_average(bool value_term, I ev, std::int32_t index) {
    double s = 0.0;
    for (I k = 1; k <= n(1); ++k) s += a(25, ev, k);
    for (I y = 1; y <= n(1); ++y) {
      const double vy = a(25, ev, y);
      if (!value_term) {
        put(1, y, div(-vy, s) * a(index, y));
        continue;
      }
      double inner = 0.0;
      for (I x = 1; x <= n(1); ++x) inner += div(-(a(index, x) * a(25, ev, x)), s * s) * vy;
      put(1, (y - 1) * n(2) + ev, vy * div(-a(index, y), s) - inner);
    }
  }

  std::int32_t number_;
  const instance_values& v_;
  std::vector<std::string>* problems_;
  std::vector<term_entry> out_;
};

std::vector<term_entry> terms::run() {
  const I n1 = n(1), n2 = n(2);
  const auto qpc = [&](I k) { return [=, this](I j) { return (j - 1) * n2 + e(k); }; };
  const auto own = [](I j) { return j; };
  const auto one = [](I) { return 1.0; };
  const auto minus_one = [](I) { return -1.0; };
  const auto elasticity = [&](I k) { return [=, this](I j) { return -a(32, e(k), j); }; };
  switch (number_) {
    // m00008: E_QCROPm, E_QCROPr, E_QPC_1 to E_QPC_4, E_QCRP_AVL.
    case 80: market_cells([&](I g, I b) { return -a(16, g, b); }); break;
    case 81: market_cells([&](I g, I b) { return -(a(16, g, b) * a(15, g, b)); }); break;
    case 82: market_sums(1, 87); break;
    case 83: market_sums(2, 88); break;
    case 84: market_cells([&](I g, I b) { return -(a(16, g, b) * a(15, g, b) * a(17, g, b)); }); break;
    case 85: market_cells([&](I g, I b) { return -(a(16, g, b) * a(15, g, b) * a(18, g, b)); }); break;
    case 86: market_sums(1, 89); break;
    case 89:
      for (I i = 1; i <= n(9); ++i) put(mapping(3, i), i, -a(20, i));
      break;
    case 93: each_region(own, elasticity(6)); break;
    case 94: each_region(qpc(6), one); break;
    case 95: each_region(qpc(6), minus_one); break;
    case 96: each_region(own, elasticity(7)); break;
    case 97: each_region(qpc(7), one); break;
    case 98: each_region(qpc(7), minus_one); break;
    case 99: each_region(own, elasticity(8)); break;
    case 100: each_region(qpc(8), one); break;
    case 101: each_region(qpc(8), minus_one); break;
    case 102: each_region(own, elasticity(9)); break;
    case 103: each_region(qpc(9), one); break;
    case 111: each_region([&](I j) { return (e(11) - 1) * n1 + j; }, [&](I j) { return -a(34, j, e(11)); }); break;
    // m00009: E_QSCROPw, E_QCRPTRADEr and the productivity indices.
    case 116: one_row([&](I k) { return (e(10) - 1) * n1 + k; }, [&](I k) { return -a(34, k, e(10)); }); break;
    case 120:
      for (I r = 1; r <= n1; ++r)
        for (I m = 1; m <= n(3); ++m) put(r, r + n1 * (m - 1) + n1 * n(3) * (e(10) - 1), a(33, r, m, e(10)));
      break;
    case 121: each_region([&](I r) { return (e(10) - 1) * n1 + r; }, [&](I r) { return -a(34, r, e(10)); }); break;
    case 129: tfp(tfp_kind::crop, 0, 22, e(7), 39, 43, 50, 53); break;
    case 130: tfp(tfp_kind::value, 0, 22, e(7), 39, 43, 50, 53); break;
    case 131: tfp(tfp_kind::crop, e(6), 22, e(7), 39, 43, 50, 53); break;
    case 132: tfp(tfp_kind::noncrop, 0, 22, e(7), 39, 43, 50, 53); break;
    case 133: tfp(tfp_kind::noncrop, 0, 22, e(7), 39, 43, 50, 53); break;
    case 135: tfp_average(true, e(7), 63); break;
    case 136: tfp_average(false, e(7), 63); break;
    case 138: tfp(tfp_kind::crop, 0, 23, e(8), 40, 44, 57, 60); break;
    case 139: tfp(tfp_kind::value, 0, 23, e(8), 40, 44, 57, 60); break;
    case 140: tfp(tfp_kind::crop, e(6), 23, e(8), 40, 44, 57, 60); break;
    case 141: tfp(tfp_kind::noncrop, 0, 23, e(8), 40, 44, 57, 60); break;
    case 142: tfp(tfp_kind::noncrop, 0, 23, e(8), 40, 44, 57, 60); break;
    case 144: tfp_average(true, e(8), 65); break;
    case 145: tfp_average(false, e(8), 65); break;
    // m00010: food supply, non-crop feed and food, crops and land by region and regime.
    case 147: each_region(qpc(7), one); break;
    case 150: each_region(qpc(8), one); break;
    case 153: each_region(qpc(6), one); break;
    case 155: each_region(qpc(7), minus_one); break;
    case 157: each_region(qpc(8), minus_one); break;
    case 159: region_cells([&](I g, I h) { return -a(16, g, h); }); break;
    case 160: region_cells([&](I g, I h) { return -(a(16, g, h) * a(15, g, h)); }); break;
    case 161: region_sums(1, [&](I g, I h) { return -(a(16, g, h) * a(14, g, h)); }); break;
    case 162: region_sums(2, [&](I g, I h) { return -a(16, g, h); }); break;
    case 163: region_cells([&](I g, I h) { return -(a(16, g, h) * a(15, g, h) * a(17, g, h)); }); break;
    case 164: region_cells([&](I g, I h) { return -(a(16, g, h) * a(15, g, h) * a(18, g, h)); }); break;
    case 165: region_sums(1, [&](I g, I h) { return -(a(16, g, h) * a(13, g, h)); }); break;
    case 167: one_row([&](I j) { return (e(12) - 1) * n1 + j; }, [&](I j) { return -a(67, j, e(12)); }); break;
    case 169: one_row([&](I j) { return (e(13) - 1) * n1 + j; }, [&](I j) { return -a(67, j, e(13)); }); break;
    case 174: region_sums(1, [&](I g, I h) { return -a(4, g, h); }); break;
    case 178: one_row([&](I j) { return (e(12) - 1) * n1 + j; }, [&](I j) { return -a(71, j, e(12)); }); break;
    case 180: one_row([&](I j) { return (e(13) - 1) * n1 + j; }, [&](I j) { return -a(71, j, e(13)); }); break;
    // m00011: E_QXTR_CROPrx.
    case 195:
      for (I x = 1; x <= n(21); ++x)
        for (I r = 1; r <= n1; ++r) put((x - 1) * n1 + r, (e(11) - 1) * n1 + r, -1.0);
      break;
    default: break;
  }
  return combined_entries(std::move(out_));
}

}  // namespace

std::vector<term_entry> entries(std::int32_t number, const instance_values& v, std::vector<std::string>* problems) {
  return terms(number, v, problems).run();
}

}  // namespace modelkit::noadapt_terms
