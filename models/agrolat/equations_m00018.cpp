// The submatrix routines of sequencer m00018: the world's food intake per head (E_QPC_GRAMW,
// E_QPC_CALW), the calories of a region (E_CALORIES), the grams per head (E_QPC_GRAMS), the
// malnutrition indices (E_MAL_INDEX, E_MAL_GAP_IND and those of the OECD), and the averages over the
// malnourished regions (E_CALORIESW, E_MIN_CALW, E_MAL_INDEXW).
#include "models/agrolat/aggregate_terms.hpp"

namespace agrolat_equations {

namespace {

// The world's sum of POP over the regions (double, from 0, in order).
double world_population() {
  double s = 0.0;
  const auto pop = c<49>();
  for (I g = 1; g <= set_size_of(1); ++g) s += double{pop(g)};
  return s;
}

// Row k (a food commodity) of a world average over the regions g: value(f, k, g, S) in column
// column(k, g), S the world's population.
template <class Column, class Value>
void world_food(const submatrix_site& site, const equation_call& call, Column column, Value value) {
  const double s = world_population();
  row_loop(site, call, row_sets{3}, 1, column, [&](F& f, I k, I g) { return static_cast<float>(value(f, k, g, s)); });
}
inline auto region_column() {
  return [](I, I g) { return g; };
}
inline auto food_column() {
  return [n3 = set_size_of(3)](I k, I g) { return k + n3 * (g - 1); };
}

// -CAL_COMM(c, r) * QPC_GRAM(c, r) in column (c, r)
void calories(const submatrix_site& site, const equation_call& call) {
  row_loop(
      site, call, regions, 3, [n3 = set_size_of(3)](I r, I k) { return k + n3 * (r - 1); },
      [cal = c<111>(), gram = c<122>()](F&, I r, I k) { return -(cal(k, r) * gram(k, r)); });
}
}  // namespace

// E_QPC_GRAMW, row k: p_POP(g) and p_QCONS_GRAM(k, g)
void s00406(const equation_call& call) {
  world_food(s00406_site, call, region_column(), [gram = c<115>(), pop = c<49>()](F& f, I k, I g, double s) {
    double sq = 0.0;
    for (I e = 1; e <= set_size_of(1); ++e) sq += double{gram(k, e)};
    return f.divide(sq, s * s, 1, k, g) * double{pop(g)};
  });
}
void s00407(const equation_call& call) {
  world_food(s00407_site, call, food_column(),
             [gram = c<115>()](F& f, I k, I g, double s) { return f.divide(-1.0, s, 3, k, g) * double{gram(k, g)}; });
}
// E_QPC_CALW, row k: p_POP(j) and p_QPC_CAL(k, j)
void s00412(const equation_call& call) {
  world_food(s00412_site, call, region_column(), [cal = c<124>(), pop = c<49>()](F& f, I k, I j, double s) {
    const double q1 = f.divide(-1.0, s, 1, k, j);
    double w = 0.0;
    for (I e = 1; e <= set_size_of(1); ++e) w += double{cal(k, e) * pop(e)};
    const double q2 = f.divide(w, s * s, 2, k, j);
    return (q1 * double{cal(k, j)}) * double{pop(j)} + double{pop(j)} * q2;
  });
}
void s00413(const equation_call& call) {
  world_food(s00413_site, call, food_column(), [cal = c<124>(), pop = c<49>()](F& f, I k, I j, double s) {
    return (f.divide(-1.0, s, 5, k, j) * double{pop(j)}) * double{cal(k, j)};
  });
}
// E_CALORIES: p_CAL_COMM and p_QPC_GRAM
void s00415(const equation_call& call) { calories(s00415_site, call); }
void s00416(const equation_call& call) { calories(s00416_site, call); }
// E_QPC_GRAMS, row (c, r): -1 at p_QPC(map_1(c), r)
void s00421(const equation_call& call) {
  fixed_constants(
      s00421_site, call, row_sets{3, 1}, [n2 = set_size_of(2)](I k, I r) { return subset_position(1, k) + n2 * (r - 1); },
      -1.0F);
}
// E_MAL_INDEX, E_MAL_GAP_IND and their OECD twins
void s00423(const equation_call& call) { mapped_unit(s00423_site, call, 21, 17); }
void s00424(const equation_call& call) { mapped_copy(s00424_site, call, c<130>()); }
void s00425(const equation_call& call) { mapped_unit(s00425_site, call, 21, 17); }
void s00426(const equation_call& call) { mapped_copy(s00426_site, call, c<131>()); }
void s00427(const equation_call& call) { mapped_unit(s00427_site, call, 20, 16); }
void s00428(const equation_call& call) { mapped_unit(s00428_site, call, 20, 16); }
// E_CALORIESW, E_MIN_CALW, E_MAL_INDEXW: p_POP and the averaged variable
void s00429(const equation_call& call) {
  average_term(s00429_site, call, malnourished, aggregate_term::weight, c<49>(), c<126>(), 1, 2);
}
void s00430(const equation_call& call) { average_term(s00430_site, call, malnourished, aggregate_term::share, c<49>(), c<126>(), 5); }
void s00432(const equation_call& call) {
  average_term(s00432_site, call, malnourished, aggregate_term::weight, c<49>(), c<121>(), 1, 2);
}
void s00433(const equation_call& call) { average_term(s00433_site, call, malnourished, aggregate_term::share, c<49>(), c<121>(), 5); }
void s00435(const equation_call& call) {
  average_term(s00435_site, call, malnourished, aggregate_term::index_weight, c<49>(), c<119>(), 1);
}
void s00436(const equation_call& call) {
  average_term(s00436_site, call, malnourished, aggregate_term::index_share, c<49>(), c<119>(), 3);
}

}  // namespace agrolat_equations
