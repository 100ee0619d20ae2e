// The tables of the model's statements: equation blocks, update statements, formulas, and the
// ordered statement list (instruction groups) with its loops.
#include <string>

#include "core/names.hpp"
#include "model/kxkvcom1.hpp"
#include "model/table_family.hpp"

namespace kxkvcom1 {
namespace {

using vz::tables::col;
using vz::tables::family;
using vz::tables::kind;

family equations{"kxkvcom1", mmneq,      col(eqnind), col(eqstnp), col(neq), col(rowbf), col(eqpgch),
                 col(eqstat), col(eqlb), col(eqnam),  col(eqnsubmat)};
family equation_sets{"kxkvcom1", deqstn, col(eqstn)};
family updates{"kxkvcom1", mmnud, col(udlscn), col(udncvi), col(udcvip), col(udtp)};
family update_items{"kxkvcom1", dimudcvi, col(udcvi)};
family formulas{"kxkvcom1",   mmnfm,     col(fmhasras), col(fmsizelhsmapinfo), col(fminit),
                col(fmlscn), col(fmtp), col(fmhasrandom)};
family groups{"kxkvcom1", mmnig,      col(ncsrig), col(igtp),  col(doig),
              col(igpostsim), col(iglno), col(igcno), col(igtbn), col(igdone, vz::logical{false})};
family group_coefficients{"kxkvcom1", dcsrig, col(csrig)};

struct program_allocator {
  std::string_view routine;
  family* f;
  void (*call)(std::int32_t, vz::errmes_t&);
};

const bool entered = [] {
  const program_allocator all[] = {{"ALLEQ ", &equations, &alleq},    {"ALLEQS", &equation_sets, &alleqs},
                                   {"ALLUD ", &updates, &allud},      {"ALLUDCVI", &update_items, &alludcvi},
                                   {"ALLFM ", &formulas, &allfm},     {"ALLIG ", &groups, &allig},
                                   {"ALLRIG", &group_coefficients, &allrig}};
  for (const auto& a : all)
    vz::tables::enter({a.routine, kind::program, {a.f},
                       [call = a.call](std::string_view, std::int64_t d, std::int64_t, vz::errmes_t& e) {
                         call(static_cast<std::int32_t>(d), e);
                       }});
  return true;
}();

}  // namespace

void alleq(std::int32_t n, vz::errmes_t& errmes) { vz::tables::allocate_program_part("ALLEQ ", equations, n, errmes); }
void alleqs(std::int32_t n, vz::errmes_t& errmes) {
  vz::tables::allocate_program_part("ALLEQS", equation_sets, n, errmes);
}
void allud(std::int32_t n, vz::errmes_t& errmes) { vz::tables::allocate_program_part("ALLUD ", updates, n, errmes); }
void alludcvi(std::int32_t n, vz::errmes_t& errmes) {
  vz::tables::allocate_program_part("ALLUDCVI", update_items, n, errmes);
}
void allfm(std::int32_t n, vz::errmes_t& errmes) { vz::tables::allocate_program_part("ALLFM ", formulas, n, errmes); }
void allig(std::int32_t n, vz::errmes_t& errmes) { vz::tables::allocate_program_part("ALLIG ", groups, n, errmes); }
void allrig(std::int32_t n, vz::errmes_t& errmes) {
  vz::tables::allocate_program_part("ALLRIG", group_coefficients, n, errmes);
}

void indexisloopindex2(std::string_view thisindexname, std::int32_t mmnin, const vz::farray<vz::ftext<12>>& innam,
                       bool& isloopindex, std::int32_t& indexnumber, std::int32_t& setnumber,
                       std::int32_t& loopnumber, vz::errmes_t& errmes) {
  isloopindex = false;
  indexnumber = setnumber = loopnumber = -1;
  const vz::ftext<12> key(thisindexname);
  for (std::int32_t k = 1; k <= toploopigstack; ++k) {
    const tploopig& loop = loopigstack(k);
    const std::int32_t b = loop.indexnumber;
    if (b < 1 || b > mmnin) continue;
    const vz::ftext<12> name(innam(b));
    bool same = false;
    iccheq(key.view(), name.view(), same, errmes);
    if (same) {
      isloopindex = true;
      indexnumber = b;
      setnumber = loop.setnumber;
      loopnumber = igtbn(loop.igno);
      return;
    }
  }
}

void indexisloopindex(std::string_view thisindexname, std::int32_t mmnin, const vz::farray<vz::ftext<12>>& innam,
                      bool& isloopindex, std::int32_t& indexnumber, std::int32_t& setnumber, vz::errmes_t& errmes) {
  std::int32_t loopnumber = 0;
  indexisloopindex2(thisindexname, mmnin, innam, isloopindex, indexnumber, setnumber, loopnumber, errmes);
}

}  // namespace kxkvcom1
