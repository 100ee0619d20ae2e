// Call-argument target: an internal-error stop on arguments no caller passes is tolerated.
// Token records of a stored statement, as the arithmetic-error report reads them from the
// Auxiliary Table file. The input's first byte chooses the kind of statement, the kind of the
// failing operation and the kind of statement being carried out; the second the ordinal of the
// failing operation. The rest, cut into 4-character records, is the statement: it is shown as
// text, rewritten to locate the failing operation (whose operands are then shown), and walked to
// mark the coefficients and variables that occur in it.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/platform_constants.hpp"
#include "fuzz_support.hpp"
#include "model/dxinc3.hpp"
#include "model/kxkvcom1.hpp"
#include "model/kxstack.hpp"
#include "model/table.hpp"
#include "statements/expression_rewriter.hpp"
#include "statements/expression_text.hpp"
#include "statements/current_action.hpp"
#include "statements/token_reader.hpp"

namespace {

// Sets COM (3 elements), REG (2), TIME (3, fixed); coefficients C1 .. C10 over up to two sets;
// variables V1 (over COM) and W; index names c, i, t, r.
void build_model(std::uint8_t choice) {
  vz::errmes_t e;
  vzscmp(e);
  using namespace kxkvcom1;
  allst("p", 3, e);
  numst = 3;
  const char* sets[] = {"COM", "REG", "TIME"};
  const std::int32_t sizes[] = {3, 2, 3};
  dxinc3::allel("p", 8, e);
  const char* elements[] = {"food", "feed", "fuel", "north", "south", "t1", "t2", "t3"};
  std::int32_t first = 1;
  for (std::int32_t s = 1; s <= 3; ++s) {
    stnam(s) = sets[s - 1];
    ssz(s) = stszub(s) = sizes[s - 1];
    stadd(s) = first;
    stelst(s) = s == 3 ? "f" : "k";
    first += sizes[s - 1];
  }
  for (std::int32_t k = 1; k <= 8; ++k) dxinc3::stel(k) = elements[k - 1];
  allcs(10, e);
  numcs = 10;
  const std::int32_t args[] = {1, 1, 1, 1, 1, 0, 0, 0, 1, 2};
  for (std::int32_t c = 1; c <= 10; ++c) {
    csnam(c) = "C" + std::to_string(c);
    csnind(c) = args[c - 1];
    cstp(c) = "r";
  }
  allvc(2, e);
  numvc = 2;
  vcnam(1) = "V1";
  vcnind(1) = 1;
  vcnam(2) = "W";
  vcnind(2) = 0;
  vcnind(3) = 0;
  table::innam.allocate({vz::fdim(4)});
  table::mmnin = table::numin = 4;
  const char* indices[] = {"c", "i", "t", "r"};
  for (std::int32_t i = 1; i <= 4; ++i) table::innam(i) = indices[i - 1];
  aritherror::currentigtp = (choice & 0x80) != 0 ? "as" : "fm";
}

void show(const vz::text_array& records, std::int32_t dim, std::int32_t first, std::int32_t last) {
  vz::errmes_t e;
  using namespace kxkvcom1;
  kxcndm2("kvdx", 0, dim, records, first, last, "TER", 0, {mmncs, csnind, mmnvc, vcnind, mmnst, numst, stelst, stszub, stnam},
          {csnam, vcnam, stadd, dxinc3::mmel, dxinc3::stel, table::mmnin, table::innam}, e);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::choices ch{data, size};
  const std::uint8_t choice = ch.take();
  const std::uint8_t ordinal = ch.take();
  std::vector<vz::ftext<4>> records;
  for (std::size_t k = 0; k < ch.size; k += 4)
    records.emplace_back(std::string_view(reinterpret_cast<const char*>(ch.data) + k, std::min<std::size_t>(4, ch.size - k)));
  const auto n = static_cast<std::int32_t>(records.size());
  if (n == 0) return 0;

  // The statement as text.
  vz::fuzz::begin_input();
  vz::fuzz::run_with_arguments([&] {
    build_model(choice);
    show(records, n, 1, n);
  });

  // The failing operation located, and its operands shown.
  vz::fuzz::begin_input();
  vz::fuzz::run_with_arguments([&] {
    build_model(choice);
    vz::errmes_t e;
    kxstack::kxavek("p", 10 * n, 10 * n, e);
    for (std::int32_t k = 1; k <= n; ++k) kxstack::vesk(k) = records[static_cast<std::size_t>(k - 1)];
    const char* types[] = {"fm", "ud", "bs", "sm"};
    const char* kinds[] = {"divz", "power", "log10", "loge", "sqrt", "logn", "clogn", "divz"};
    bool isdvbz = false, found = false;
    std::int32_t anxst = 0, anxend = 0, nquant = 0, expend = 0, len1 = 0, len2 = 0;
    const std::int32_t wanted = 1 + ordinal % 8;
    using namespace kxkvcom1;
    kxrwov2("kvdx", 1, types[choice & 3], 0, false, "check", 1, n, numvc, (choice & 0x40) != 0 ? "ko" : "kk", false,
            isdvbz, 1, anxst, anxend, 1, nquant, {mmncs, csnind, mmnvc, vcnind, mmnst, numst, stelst, stszub, stnam}, false,
            {true, kinds[(choice >> 2) & 7], wanted, wanted, wanted, wanted, wanted, wanted, wanted, found, expend, len1,
             len2},
            e);
    if (found) {
      const vz::text_array stack(kxstack::vesk);
      if (len1 > 0) show(stack, kxstack::mmvesk, expend - len2 - len1 + 1, expend - len2);
      if (len2 > 0) show(stack, kxstack::mmvesk, expend - len2 + 1, expend);
    }
  });

  // The coefficients and variables that occur.
  vz::fuzz::begin_input();
  vz::fuzz::run_with_arguments([&] {
    build_model(choice);
    vz::errmes_t e;
    std::vector<vz::ftext<1>> coefficients(10, vz::ftext<1>("n")), variables(3, vz::ftext<1>("n"));
    kxtoix(0, n, records, 1, n, "rv", "y", 10, coefficients, e);
    kxtoix(0, n, records, 1, n, "vv", "y", 3, variables, e);
  });
  vz::state::reset_all();
  return 0;
}
