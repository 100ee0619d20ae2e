#include "statements/operator_precedence.hpp"

#include <array>
#include <string>

#include "core/termination.hpp"
#include "model/kxstack.hpp"
#include "statements/statement_stops.hpp"
#include "statements/token_reader.hpp"

namespace {

struct ranked {
  std::string_view code;
  std::int32_t number;
};

// The operator codes by significant length (1 to 5) with their precedence numbers.
constexpr std::array<ranked, 5> length1{{{"^", 5}, {"/", 40}, {"*", 40}, {")", 100}, {"(", 102}}};
constexpr std::array<ranked, 17> length2{{{"RN", 10}, {"VN", 10}, {"RP", 20}, {"VP", 20}, {"SM", 40}, {"R-", 60},
                                          {"V-", 60}, {"R+", 70}, {"V+", 70}, {"LT", 72}, {"LE", 72}, {"EQ", 72},
                                          {"NE", 72}, {"GT", 72}, {"GE", 72}, {"OR", 78}, {":=", 113}}};
constexpr std::array<ranked, 11> length3{{{"NOT", 74}, {"AND", 76}, {"ALL", 130}, {"EEQ", 140}, {"EFM", 140},
                                          {"EUD", 140}, {"BEQ", 150}, {"BFM", 150}, {"BUD", 150}, {"ECE", 80},
                                          {"BCE", 90}}};
constexpr std::array<ranked, 7> length4{
    {{"ESUM", 80}, {"RSUM", 90}, {"VSUM", 90}, {"VSU(", 90}, {"EALL", 120}, {"MAXS", 90}, {"MINS", 90}}};
constexpr std::array<ranked, 8> length5{{{"ECOND", 105}, {"BCOND", 106}, {"EFARG", 111}, {"BFARG", 112},
                                         {"RPROD", 88}, {"EPROD", 82}, {"EMAXS", 80}, {"EMINS", 80}}};

template <std::size_t N>
std::int32_t look_up(const std::array<ranked, N>& table, std::string_view code) {
  for (const ranked& r : table)
    if (r.code == code) return r.number;
  return -1000;
}

}  // namespace

std::int32_t kxprec(std::string_view op, vz::errmes_t& errmes) {
  std::int32_t number = -1000;
  vz::statements::guarded([&] {
    const vz::ftext<6> code(op);
    if (code == "-+" || code == "++") {
      number = 70;
      return;
    }
    const std::size_t blank = code.view().find(' ');
    const std::int64_t lop = blank == std::string_view::npos ? -1 : static_cast<std::int64_t>(blank);
    const std::string quoted = std::string(code.view());
    if (lop < 1 || lop > 5) {
      termination::error_stop("KXPREC", "E-Length error for '" + quoted + "'", termination::prog_err_id);
    } else {
      const std::string_view significant = code.view().substr(0, static_cast<std::size_t>(lop));
      switch (lop) {
        case 1: number = look_up(length1, significant); break;
        case 2: number = look_up(length2, significant); break;
        case 3: number = look_up(length3, significant); break;
        case 4: number = look_up(length4, significant); break;
        default: number = look_up(length5, significant); break;
      }
      if (number != -1000) return;
    }
    vz::statements::stop_and_abandon("KXPREC", "E-Unknown operator: " + quoted, termination::prog_err_id);
  });
  return number;
}

void kxpsop(std::int32_t rdunit, std::int32_t, const vz::text_array& rdarr, std::int32_t stpos, std::int32_t nxtpos,
            vz::errmes_t& errmes) {
  vz::statements::guarded([&] {
    using kxstack::oesk;
    using kxstack::tpoesk;
    const std::int32_t lexp = nxtpos - stpos;
    if (tpoesk + lexp > kxstack::mmoesk) {
      kxstack::kxaoek("d", 2 * (tpoesk + lexp), tpoesk + lexp, errmes);
      if (tpoesk + lexp > kxstack::mmoesk) vz::statements::abandon();
    }
    for (std::int32_t i = 1; i <= lexp; ++i)
      oesk(tpoesk + i) = vz::statements::token_record(rdunit, rdarr, stpos + i - 1, "KXPSOP", errmes);
    tpoesk += lexp;
    kxstack::oelsk(kxstack::tpopsk) = lexp;
  });
}
