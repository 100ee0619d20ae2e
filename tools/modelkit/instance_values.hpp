// The values of a model at an instance, held in memory as the program holds them: the size of
// every set, the values of every coefficient (4-byte reals, or 4-byte integers for a set mapping:
// positions from 1 in its codomain) and the subset maps (positions in the big set of the elements of
// each small set). The kit makes the base data of an instance here, lets the model's data rules
// shape and check them, and writes them; the tests fill one from a program's arrays.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "models/description_types.hpp"

namespace modelkit {

struct instance_values {
  const vz::model_desc::model* model = nullptr;
  std::vector<std::int32_t> sizes;                 // set s at s - 1
  std::vector<std::vector<float>> real;            // coefficient c at c - 1 (empty: not held)
  std::vector<std::vector<std::int32_t>> integer;  // the set mappings, the same way
  std::vector<std::vector<std::int64_t>> maps;     // subset mapping k at k - 1 (empty: not made)
  // The sets that the instance's Command files define for their closure: name, big set and the
  // positions (from 1) of their elements in it (none when the instance defines no such set).
  struct command_set_members {
    std::string name;
    std::int32_t big = 0;
    std::vector<std::int64_t> members;
  };
  std::vector<command_set_members> command_sets;

  // The number of values of coefficient c at these set sizes (1 without arguments).
  std::int64_t count(std::int32_t c) const;
  // The offset (from 0) of element (i, j, k) (from 1, the first fastest) of coefficient c; only its
  // own arguments count.
  std::int64_t offset(std::int32_t c, std::int64_t i, std::int64_t j = 1, std::int64_t k = 1) const {
    if (strides_.empty()) make_strides();
    const auto& s = strides_[static_cast<std::size_t>(c - 1)];
    return (i - 1) + (j - 1) * s[0] + (k - 1) * s[1];
  }
  // Element (i, j, k) of real coefficient c.
  float at(std::int32_t c, std::int64_t i, std::int64_t j = 1, std::int64_t k = 1) const {
    return real[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(offset(c, i, j, k))];
  }

 private:
  // Per coefficient, the strides of its second and third arguments (made at the first use, from
  // the sizes then held).
  mutable std::vector<std::array<std::int64_t, 2>> strides_;
  void make_strides() const;
};

// The values of an instance before any formula: the sizes of its sets (elements el, by set number
// - 1), the base data of every coefficient the model reads (a real one gets base_value, a set
// mapping sends element k of its domain to element k mod n of its codomain; the coefficients the
// formulas compute are not held), and the maps of the subsets found by the names of their elements.
// Without data only the sizes, the set mappings and the subset maps are made: enough for the
// layout of the condensed system and the columns a closure leaves endogenous.
instance_values base_values(const vz::model_desc::model& m, const std::vector<std::vector<std::string>>& el,
                            bool data = true);

// The members of the instance's command sets at the elements el (by set number - 1) put into v.
void add_command_sets(instance_values& v, const vz::model_desc::instance& inst,
                      const std::vector<std::vector<std::string>>& el);

// What a model adds to the making of its instance: the shaping of its base data where the generic
// values would make a run fail (a divisor of zero, a logarithm of a value not above zero, a normal
// distribution beyond its limits), and the check of every divisor of its formulas at the data.
struct data_rules {
  // Changes the base data (never the sizes or the maps).
  void (*shape)(instance_values& v) = nullptr;
  // What would fail in a run at these data, one line each; none: the data are sound. The values of
  // the formulas are left in v.
  std::vector<std::string> (*check)(instance_values& v) = nullptr;
};

}  // namespace modelkit
