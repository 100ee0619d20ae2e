// The states of the components of one complementarity at a run point. A component is in state 1
// when the complementarity variable minus the expression lies below the lower bound (the variable
// on its bound, the expression positive), in state 2 between the bounds (the expression zero), and
// in state 3 above the upper bound. At the end of a step of the approximate run, a component whose
// state changes gives the fraction of the step before the change; after the last complementarity
// the step is accepted or redone from that fraction.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"
#include "core/state.hpp"

namespace vz::cp {

// One complementarity as a run point sees it.
struct complementarity {
  std::string name;
  std::int32_t cpno = 1, numcp = 1;
  char kind = 'L';                 // 'L' lower bound, 'U' upper bound, 'B' both
  char lbtype = 's', ubtype = 's';  // 's' constant (stlv, stuv), 'a' values per component
  float stlv = 0.0F, stuv = 0.0F;
  float eactol = 2.0E-5F, bactol = 2.0E-5F;
  std::vector<std::string> argument_text;  // per component, such as (food,r001); empty: none
  char vltp = 'c', eltp = 'c';  // change type of the variable and of the expression's variable ('p' percentage)
  float epst = 0.0F;            // the expression's value in state 2
  std::string vcnm;             // the coefficient of the variable's levels values, for messages
};

// The closure and shock tables of the condensed system that "acc" changes, and the numbers of the
// complementarity's variables among the condensed variables (0: none).
struct closure_tables {
  std::span<char> xnenv, shenv;                   // per column, 'x'/'n' and 'y' when shocked
  std::span<std::int32_t> excmp, endcmp, shcomp;  // per condensed variable
  std::span<float> shock;                         // capacity of the shock list
  std::int32_t* tshock = nullptr;                 // shocks in it
  std::span<const std::int32_t> colbfc, cvcncp;   // per condensed variable
  std::span<const std::int32_t> cmpwk1;           // per component: the variable's component
  std::int32_t cpvcvn = 0, cpecvn = 0, cpdcvn = 0, ldcvn = 0, udcvn = 0, lbcvn = 0, ubcvn = 0;
  bool lblevv = false, ublevv = false;
};

// What "acc", "end-subint" and "end" record and read: the states of the approximate run (this
// complementarity's from cstsk + 1), the values recorded at "end", and the problem flag.
struct run_point_tables {
  std::span<char> cpcst;
  std::int64_t cstsk = 0;
  std::span<float> starr;
  bool* cpacpr = nullptr;
  bool wrsmei = false, pgdocpsim = false;
  closure_tables* closure = nullptr;  // "acc" only
};

// The values of its N components before and after, first index fastest; the bound values only
// for bounds of type 'a'.
struct component_values {
  std::span<const double> c1pre, c1pst, e1pre, e1pst, lbpre, lbpst, ubpre, ubpst;
};

// The state of a test value against the bounds, compared in double precision.
std::int32_t classify(char kind, double cv, double lower, double upper);

// How far a state is from the value it expects (single precision), and whether within tolerance.
struct accuracy {
  float difference = 0.0F;
  bool accurate = true;
};
accuracy state_accuracy(std::int32_t state, float rc1, float re1, float lower, float upper, float bactol,
                        float eactol);

// The fraction of the step before a component changes from state `before` to `after` (Lb, Ub the
// bounds before, La, Ua after); a change into state 2 lands just past the crossing.
double change_fraction(std::int32_t before, std::int32_t after, double cvpre, double cvpst, double lb, double ub,
                       double la, double ua, vz::errmes_t& errmes);

using state_table = std::array<std::array<std::int32_t, 3>, 3>;  // [before - 1][after - 1]

}  // namespace vz::cp

// Classifies the components of complementarity c at a run point ("end-step" or "rep-states") and
// acts on the result; states counts the components by state before and after.
// "acc", "end-subint" and "end" need the tables of rp.
void kvcps1(std::string_view action, const vz::cp::complementarity& c, std::int32_t ncomp,
            const vz::cp::component_values& v, std::int32_t kstep, vz::cp::state_table& states,
            vz::errmes_t& errmes, vz::cp::run_point_tables* rp = nullptr);

namespace vz::cp {
// The bound test of the value after: below the lower bound / above the upper bound by more than
// the tolerance (relative for a non-zero bound, absolute at zero).
bool below_lower(float value, float lower, float bactol);
bool above_upper(float value, float upper, float bactol);
}  // namespace vz::cp

// Copies the ncomp levels values of the levels variable whose levels coefficient is csno from
// levar (the condensed and backsolved levels variables packed in variable order) into
// rcmemx(rcmxsk + 1 ..), through the component map cmpwk1 when cmpres.
void kvcplv(std::int32_t csno, bool cmpres, std::int32_t ncomp, std::span<const float> levar,
            std::span<double> rcmemx, std::int32_t rcmxsk, std::span<const std::int32_t> cmpwk1,
            vz::errmes_t& errmes);

namespace vz::cp {
// The names of the blocks of values recorded at the end (the elements of the set "$CPINFO").
std::vector<std::string> cpinfo_names(char kind, bool alternative_order);
}  // namespace vz::cp

// Writes complementarity k's header "Cnnn" of the SLC file on unit slcun: its recorded values
// starr (one block of its components per "$CPINFO" element) over the argument sets of its
// expression coefficient ecsn, then "$CPINFO". With write false only the checks are made.
void kvcpslc(std::int32_t slcun, bool write, std::int32_t k, std::string_view name, char kind, std::int32_t ecsn,
             std::span<const float> starr, vz::errmes_t& errmes);

namespace kvcps1_state {
// Components whose state changed, over the complementarities of the current run point.
inline std::int32_t nstch = 0;
void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace kvcps1_state
