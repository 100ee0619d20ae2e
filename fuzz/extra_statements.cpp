// The extra statements of a Command file: the input is a Command file, read into the statement
// store, and its xfile, xset, xsubset, xwrite, xdisplay, xtransfer and xpostsim statements are
// checked by the driver over a small model (sets REG, COM and S@food, the logical file DATA, the
// integer coefficient NREG and the real coefficient VALUE over COM and REG).
#include <array>
#include <cstdint>

#include "command/cmf_params.hpp"
#include "command/cmf_reader.hpp"
#include "command/extra_counts.hpp"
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

// The room the main program leaves in the model's tables for what the extra statements add (from
// their counts in the statement store).
struct table_room {
  std::int32_t ig = 0, rig = 0, st = 0, ss = 0, wr = 0, tr = 0, ds = 0, fl = 0;
};
table_room extra_room() {
  std::int32_t nexfl = 0, nexst = 0, nexss = 0, nexwr = 0, nexds = 0, nexig = 0, nextr = 0;
  vz::errmes_t e;
  std::array<std::int32_t, 400> debg{};
  kvcexs(true, nexfl, nexst, nexss, nexwr, nexds, nexig, nextr, 400, debg, e);
  const std::int32_t extra = 7 * (nexds + nexwr) + 50;
  table_room r;
  r.ig = nexig + 2 * extra;
  r.rig = 2 * (nexst + extra) + nexwr + nexds;
  r.st = nexst + extra;
  r.ss = nexss + extra;
  r.wr = nexwr;
  r.tr = nextr;
  r.ds = nexds;
  r.fl = nexfl + 1;
  return r;
}

void build_model(const table_room& room) {
  vz::errmes_t e;
  vzscmp(e);
  using namespace kxkvcom1;
  allst("p", 3 + room.st, e);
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
  // The store of set expressions and the evaluator's stacks, as the Auxiliary Table file leaves
  // them for a model whose sets have no expressions of their own.
  for (std::int32_t s = 1; s <= 3; ++s) kvbas1::ntermssetexp(s) = kvbas1::numsetsingleton(s) = 0;
  kvbas1::kvasetexparray(1, e);
  kvbas1::kvasetsingletonarray(1, e);
  kvbas1::kvasetexpstack(false, e);
  allss("p", 1 + room.ss, e);
  numss = 1;
  ssltsn(1) = 3;
  ssbgsn(1) = 2;
  sspostsim(1) = "n";
  allfl(1 + room.fl, e);
  numfl = 1;
  fllnam(1) = "DATA";
  fltyp(1) = "old";
  flfm(1) = "h";
  allcs(2, e);
  numcs = 2;
  // VALUE's sets: COM, then REG.
  csstn.allocate({vz::fdim(2)});
  csstn(1) = 2;
  csstn(2) = 1;
  csstnp(1) = 1;
  csstnp(2) = 1;
  csnam(1) = "NREG";
  cstp(1) = "i";
  csnind(1) = 0;
  csas(1) = "a";
  cspostsim(1) = "n";
  csnam(2) = "VALUE";
  cstp(2) = "r";
  csnind(2) = 2;
  csas(2) = "a";
  cspostsim(2) = "n";
  kxaltr("p", room.tr, e);
  kxkvalwr("p", room.wr, e);
  kvalds(room.ds, e);
  kvalrd(1, e);
  numrd = numwr = numds = numtr = 0;
  allig(1 + room.ig, e);
  numig = 0;
  allrig(1 + room.rig, e);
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
    build_model(extra_room());
    std::int32_t exsun = 0;
    bool exsop = false, exsuse = false;
    kvpeac(exsun, exsop, exsuse, true, 0, errmes);
  });
  return 0;
}
