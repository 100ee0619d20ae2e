// Check-on-read: the set and element information of a Header Array header just read into a
// coefficient, compared with what the READ expects (number of arguments, sets, single elements,
// element lists, coefficient name), fatal or a warning as the check-on-read options say.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "headerarray/ha_meta.hpp"

// chstel: sets, elements, coefficient name ('f' fatal, 'w' warn, 'n' no check) and 'y' for exact.
// rdargsetno, rdargeltno: the READ's argument sets and fixed elements (0 a whole set); rssz: the
// positions the READ fills per argument. ok: no mismatch found.
void kvcse(std::string_view chstel, std::string_view header, std::int32_t csno,
           const std::array<std::int32_t, 7>& rdargsetno, const std::array<std::int32_t, 7>& rdargeltno,
           const std::array<std::int64_t, 7>& rssz, const tphasetandeltinfo& setel, const tphabasicinfo& basic,
           bool& ok, vz::errmes_t& errmes);
