// Base fixture of the programs' storage tests: the common fixture, the compiler code set as at
// program start-up, and the four pointer records a caller of the storage hooks owns.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/platform_constants.hpp"
#include "core/state.hpp"
#include "model/kvbas1.hpp"
#include "support/vz_test.hpp"

namespace vz::test {

class StorageTest : public VzTest {
 protected:
  vz::errmes_t e;
  kvbas1::tpcsvcrpointers rp;
  kvbas1::tpcsvcdpointers dp;
  kvbas1::tpcsvcipointers ip;
  kvbas1::tpcscpointers cp;

  void SetUp() override {
    VzTest::SetUp();
    vzscmp(e);
  }
  void restart() {
    vz::state::reset_all();
    vzscmp(e);
    e = "";
    clear_output();
  }

  // Members 1..15 of the real and integer records view their dummies, except member real_shown of
  // the real record and int_shown of the integer record (0: none; below 0: the integer record is
  // not looked at); the double record views its dummies.
  void expect_dummies(int real_shown, int int_shown) const {
    const std::array<const float*, 7> rd{kvbas1::tempra1.data(), kvbas1::tempra2.data(), kvbas1::tempra3.data(),
                                         kvbas1::tempra4.data(), kvbas1::tempra5.data(), kvbas1::tempra6.data(),
                                         kvbas1::tempra7.data()};
    const std::array<const std::int32_t*, 7> id{kvbas1::tempia1.data(), kvbas1::tempia2.data(),
                                                kvbas1::tempia3.data(), kvbas1::tempia4.data(),
                                                kvbas1::tempia5.data(), kvbas1::tempia6.data(),
                                                kvbas1::tempia7.data()};
    const std::array<const double*, 7> dd{kvbas1::tempda1.data(), kvbas1::tempda2.data(), kvbas1::tempda3.data(),
                                          kvbas1::tempda4.data(), kvbas1::tempda5.data(), kvbas1::tempda6.data(),
                                          kvbas1::tempda7.data()};
    for (int m = 1; m <= kvbas1::pointer_members; ++m) {
      const auto k = static_cast<std::size_t>(std::min(m, 7) - 1);
      if (m != real_shown) { EXPECT_EQ(rp.member(m).data(), rd[k]) << "real member " << m; }
      if (int_shown >= 0 && m != int_shown) { EXPECT_EQ(ip.member(m).data(), id[k]) << "integer member " << m; }
      EXPECT_EQ(dp.member(m).data(), dd[k]) << "double member " << m;
    }
  }
};

}  // namespace vz::test
