// The tables of the model's data statements: logical files, reads, writes, displays, transfers.
#include "model/kxkvcom1.hpp"
#include "model/table_family.hpp"

namespace kxkvcom1 {
namespace {

using vz::tables::col;
using vz::tables::col_by;
using vz::tables::family;
using vz::tables::kind;

family files_shared{"kxkvcom1", mmnfl,     col(fllnam), col(flstat), col(flanam), col(fltyp), col(fltoo),
                    col(flfm),  col(flspsp), col(fludst), col(flsm),   col(fllb)};
family files_program{"kxkvcom1",       mmnfl,      col_by(afn, dimafn), col_by(afs, dimafn), col(flrls, 0),
                     col(fludh1), col(flntru), col(fltempcopy, vz::ftext<1>("n"))};
family reads_shared{"kxkvcom1",         mmnrd,      col(rdcsn), col(rdfln), col(rdinit), col(rdud), col(rdtp),
                    col(rdifheaderexists), col(rdhd), col_by(rdarg, dimarg), col_by(rdseteltisin, dimarg),
                    col(rdlnm)};
family reads_program{"kxkvcom1", mmnrd, col(rddrls, 0), col(rdtxor)};
family writes{"kxkvcom1",  mmnwr,     col(wrlb),  col(wrcsn),  col(wrfln),   col(wrhd), col(wrln),
              col(wrvltp), col_by(wrarg, dimarg), col_by(wrseteltisin, dimarg), col(wrvar), col(wrtp),
              col(wrmaptp), col(wrtabletype), col(numcvwritetable)};
family displays{"kxkvcom1", mmnds, col(dslb), col(dscsn), col_by(dsarg, dimarg), col_by(dsseteltisin, dimarg)};
family transfers{"kxkvcom1", mmntr, col(trhd), col(trfln1), col(trfln2), col(trifheaderexists)};

struct renewing_allocator {
  std::string_view routine;
  family* f;
  void (*call)(std::string_view, std::int32_t, vz::errmes_t&);
};
struct program_allocator {
  std::string_view routine;
  std::vector<family*> fams;
  void (*call)(std::int32_t, vz::errmes_t&);
};

const bool entered = [] {
  const renewing_allocator shared[] = {{"KXALFL", &files_shared, &kxalfl},
                                       {"KXKVALRD", &reads_shared, &kxkvalrd},
                                       {"KXKVALWR", &writes, &kxkvalwr},
                                       {"KXALTR", &transfers, &kxaltr}};
  for (const auto& a : shared)
    vz::tables::enter({a.routine, kind::shared_renewing, {a.f},
                       [call = a.call](std::string_view act, std::int64_t d, std::int64_t, vz::errmes_t& e) {
                         call(act, static_cast<std::int32_t>(d), e);
                       }});
  const program_allocator program[] = {{"ALLFL ", {&files_shared, &files_program}, &allfl},
                                       {"KVALRD", {&reads_shared, &reads_program}, &kvalrd},
                                       {"KXKVALWR", {&writes}, &kvalwr},
                                       {"KXALTR", {&transfers}, &alltr},
                                       {"KVALDS", {&displays}, &kvalds}};
  for (const auto& a : program)
    vz::tables::enter({a.routine, kind::program, a.fams,
                       [call = a.call](std::string_view, std::int64_t d, std::int64_t, vz::errmes_t& e) {
                         call(static_cast<std::int32_t>(d), e);
                       }});
  return true;
}();

}  // namespace

void kxalfl(std::string_view action, std::int32_t desval, vz::errmes_t& errmes) {
  vz::tables::allocate_shared_renewing("KXALFL", files_shared, action, desval, errmes);
}
void kxkvalrd(std::string_view action, std::int32_t desval, vz::errmes_t& errmes) {
  vz::tables::allocate_shared_renewing("KXKVALRD", reads_shared, action, desval, errmes);
}
void kxkvalwr(std::string_view action, std::int32_t desval, vz::errmes_t& errmes) {
  vz::tables::allocate_shared_renewing("KXKVALWR", writes, action, desval, errmes);
}
void kxaltr(std::string_view action, std::int32_t desval, vz::errmes_t& errmes) {
  vz::tables::allocate_shared_renewing("KXALTR", transfers, action, desval, errmes);
}

void allfl(std::int32_t n1, vz::errmes_t& errmes) {
  kxalfl("p", n1, errmes);
  vz::tables::allocate_program_part("ALLFL ", files_program, mmnfl, errmes);
}
void kvalrd(std::int32_t n1, vz::errmes_t& errmes) {
  kxkvalrd("p", n1, errmes);
  vz::tables::allocate_program_part("KVALRD", reads_program, mmnrd, errmes);
}
void kvalwr(std::int32_t n1, vz::errmes_t& errmes) { kxkvalwr("p", n1, errmes); }
void alltr(std::int32_t n1, vz::errmes_t& errmes) { kxaltr("p", n1, errmes); }
void kvalds(std::int32_t n1, vz::errmes_t& errmes) {
  vz::tables::allocate_program_part("KVALDS", displays, n1, errmes);
}

}  // namespace kxkvcom1
