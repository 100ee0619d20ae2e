// Template lines of page headings, page footings and matrix headings: parameter references
// "%n " replaced by the caller's texts, and fields "%L( ... %L)", "%C( ... %C)", "%R( ... %R)"
// placed left-justified, centred or right-justified within the line length (up to three fields
// nested inside the line).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"

// Writes template lines stlin .. numlin of parlin (each its whole declared length) to luout in
// mode "u", one output line each. pars(1..numpar) with lenpar(k) characters of parameter k to
// insert; linlen the line length (1 to 200). dparl (declared size of parlin) is not used.
void wrparl(std::int32_t luout, std::int32_t dparl, const vz::text_array& parlin, std::int32_t stlin,
            std::int32_t numlin, const vz::text_array& pars, std::int32_t numpar, std::span<const std::int32_t> lenpar,
            std::int32_t linlen, vz::errmes_t& errmes);

// The output line of one template line (without trailing blanks), as wrparl writes it.
std::string wrparl_line(std::string_view tmpl, const vz::text_array& pars, std::int32_t numpar,
                        std::span<const std::int32_t> lenpar, std::int32_t linlen, vz::errmes_t& errmes);
