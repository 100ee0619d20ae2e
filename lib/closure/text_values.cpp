#include "closure/text_values.hpp"

#include "core/ftext.hpp"
#include "output/text_array_header.hpp"
#include "output/text_arrays7.hpp"

namespace vz {

void read_text_array(std::int32_t unit, std::int32_t dvect, std::string_view dvname, float* vect,
                     std::int32_t vectst, std::array<std::int32_t, 7>& sizes, bool& doneok, vz::errmes_t& errmes) {
  const std::array<std::int32_t, 7> ones{1, 1, 1, 1, 1, 1, 1}, none{};
  sizes = ones;
  float unused = 0.0F;
  vz::ftext<3> order;
  rwr7tx("r", unit, "v", false, false, 7, ones, &unused, ones, dvect, dvname, vect, vectst, sizes, order, ' ', false, 0,
         true, false, "", none, none, heading_sets{}, false, doneok, false, "", "", errmes);
}

}  // namespace vz
