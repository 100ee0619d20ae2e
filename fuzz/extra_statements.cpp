// The extra statements of a Command file: the input is a Command file, read into the statement
// store, and its xfile, xset, xsubset, xwrite, xdisplay, xtransfer and xpostsim statements are
// checked by the driver over a small model (sets REG, COM and S@food, the logical file DATA, the
// integer coefficient NREG and the real coefficient VALUE over COM and REG).
#include <cstdint>

#include "command/cmf_params.hpp"
#include "command/cmf_reader.hpp"
#include "command/vzcm.hpp"
#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/platform_constants.hpp"
#include "fuzz_support.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "statements/extra_driver.hpp"
#include "statements/set_statement.hpp"

namespace {

void build_model(std::int32_t room) {
  vz::errmes_t e;
  vzscmp(e);
  using namespace kxkvcom1;
  allst("p", 3 + room, e);
  numst = 3;
  const char* sets[] = {"REG", "COM", "S@food"};
  for (std::int32_t s = 1; s <= 3; ++s) {
    stnam(s) = sets[s - 1];
    sttp(s) = "n";
    stelst(s) = "u";
    stszub(s) = 2;
    stpostsim(s) = "n";
  }
  kvbas1::kvantermnsing(mmnst, e);
  allss("p", 1 + room, e);
  numss = 1;
  ssltsn(1) = 3;
  ssbgsn(1) = 2;
  sspostsim(1) = "n";
  allfl(1 + room, e);
  numfl = 1;
  fllnam(1) = "DATA";
  fltyp(1) = "old";
  flfm(1) = "h";
  allcs(2, e);
  numcs = 2;
  csnam(1) = "NREG";
  cstp(1) = "i";
  csnind(1) = 0;
  csas(1) = "a";
  csnam(2) = "VALUE";
  cstp(2) = "r";
  csnind(2) = 2;
  csas(2) = "a";
  kxaltr("p", room, e);
  kxkvalwr("p", room, e);
  kvalds(room, e);
  kvalrd(1, e);
  numrd = numwr = numds = numtr = 0;
  allig(1 + room, e);
  numig = 0;
  allrig(3 * room + 1, e);
  tcsrig = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::write_input("in.cmf", data, size);
  // A short input may not ask for ten million elements within the fuzzer's memory limit.
  vz::statements::max_range_elements = 100'000;
  vz::fuzz::run([] {
    vz::ftext<512> newname;
    vz::errmes_t errmes;
    kvrwcmf("in.cmf", newname, errmes);
    vzcm::vzalcm("p", 1, 1, errmes);
    kvrcmf(true, errmes);
    vzcm::vzalcm("d", vzcm::ncm, vzcm::cmst(1), errmes);
    kvrcmf(false, errmes);
    build_model(vzcm::ncm + 2);
    std::int32_t exsun = 0;
    bool exsop = false, exsuse = false;
    kvpeac(exsun, exsop, exsuse, true, 0, errmes);
  });
  return 0;
}
