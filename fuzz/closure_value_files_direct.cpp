// The closure statements that choose components by the values of a user's file, as
// closure_value_files.cpp gives them (the same leading choice byte, the rest the file), carried out
// by the closure reader itself on the tables of the kit's tiny model, without the run around it:
// many more inputs a second reach the reading of the file and the choice of its components.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "closure/closure_statements.hpp"
#include "closure/closure_tables.hpp"
#include "command/cmf_params.hpp"
#include "command/cmf_reader.hpp"
#include "command/vzcm.hpp"
#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/text_array.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/vzrun.hpp"
#include "closure_values_input.hpp"
#include "fuzz_support.hpp"
#include "memory/dxinc5.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "tests/support/model_tables.hpp"
#include "tiny/model_description.hpp"

namespace {

// The Command file's statements into the statement store, as the run reads them.
void load_statements(const std::string& name, vz::errmes_t& e) {
  vz::ftext<512> newname;
  kvrwcmf(name, newname, e);
  vzcm::vzalcm("p", 1, 1, e);
  kvrcmf(true, e);
  vzcm::vzalcm("d", vzcm::ncm, vzcm::cmst(1), e);
  kvrcmf(false, e);
  vzscmf(true, e);
  vzsrec(false, e);
  vzbas1_variables::cmdfil = name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::choices ch{data, size};
  const std::uint8_t how = ch.take();
  vz::fuzz::write_input("vals.dat", ch.data, ch.size);
  const std::string closure = vz::fuzz::closure_values_statements(how);
  vz::fuzz::write_input("in.cmf", reinterpret_cast<const std::uint8_t*>(closure.data()), closure.size());
  vz::fuzz::run([&] {
    vz::errmes_t e;
    vz::test::fill_model_tables(tiny_model::description, tiny_model::example);
    load_statements("in.cmf", e);
    dxinc6::setupssi4(e);
    // The condensed variables' argument sets, their columns and the closure's work arrays.
    const std::int32_t nvar = dxinc1::numcvc;
    std::vector<std::int32_t> ncomp(static_cast<std::size_t>(nvar)), colbf(static_cast<std::size_t>(nvar));
    std::int32_t ncol = 0, mmcomp = 1, p = 0;
    for (std::int32_t v = 1; v <= nvar; ++v) {
      dxinc1::cvcnin(v) = kxkvcom1::vcnind(v);
      for (std::int32_t a = 1; a <= kxkvcom1::vcnind(v); ++a, ++p) dxinc1::cvcstn(p + 1) = kxkvcom1::vcstn(p + 1);
      ncomp[static_cast<std::size_t>(v - 1)] = dxinc1::cvcncp(v);
      colbf[static_cast<std::size_t>(v - 1)] = ncol;
      ncol += dxinc1::cvcncp(v);
      mmcomp = std::max(mmcomp, dxinc1::cvcncp(v));
    }
    const vz::closure_tables t = vz::condensed_tables();
    std::vector<char> status(static_cast<std::size_t>(ncol) + 1, 'u');
    std::vector<std::int32_t> exog(static_cast<std::size_t>(nvar)), endog(static_cast<std::size_t>(nvar)),
        comps(static_cast<std::size_t>(mmcomp)), comp2(static_cast<std::size_t>(mmcomp)),
        exlst(static_cast<std::size_t>(ncol) + 1), endlst(static_cast<std::size_t>(ncol) + 1);
    std::int32_t texlst = 0, tndlst = 0;
    const vz::text_array names(dxinc1::cvcnam);
    enincf({nvar, ncol, ncomp, names, colbf}, {ncol + 1, 0, status}, {mmcomp, "MMCOMP", 0, comps, comp2},
           {exog, endog, ncol + 1, "MMLIST", texlst, exlst, tndlst, endlst}, 78, false, t, e);
    vz::fuzz::report("closure made: " + std::to_string(texlst) + " exogenous and " + std::to_string(tndlst) +
                     " endogenous components listed");
  });
  return 0;
}
