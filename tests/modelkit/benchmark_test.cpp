// The kit's base data as a benchmark equilibrium: at the example's size and at ten times it, every
// crop market the closure clears clears at base, every split of a crop use over the market types
// adds up, crop output is what the markets take, the cells' crop value is the crops' price times
// their output, and livestock and processed food are worth what their inputs cost, each identity
// within 1e-6 relative, evaluated from the data alone in double precision. The invented data
// before the kit's rules shape them are far from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agrolat_reference.hpp"
#include "benchmark.hpp"
#include "instance_files.hpp"
#include "instance_values.hpp"
#include "models/agrolat/model_description.hpp"
#include "models/agrolat_noAdapt_ghg/model_description.hpp"
#include "noadapt_reference.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using modelkit::instance_values;
namespace bm = modelkit::benchmark;

instance_values values_of(const vz::model_desc::model& m, const vz::model_desc::instance& inst, std::int32_t scale) {
  auto all = modelkit::instance_elements(m, inst, scale);
  for (const auto& s : m.sets)
    if (s.kind == vz::model_desc::set_kind::listed) all[static_cast<std::size_t>(s.number - 1)] = {std::string(s.elements)};
  return modelkit::base_values(m, all);
}

struct program_case {
  const char* name;
  const vz::model_desc::model* model;
  const vz::model_desc::instance* instance;
  const modelkit::data_rules* rules;
  const bm::crop_layout* layout;
};

std::vector<program_case> programs() {
  return {{"agrolat", &agrolat_model::description, &agrolat_model::example, &modelkit::agrolat_reference::rules(),
           &bm::agrolat_layout()},
          {"agrolat_noAdapt_ghg", &agrolat_noadapt_ghg_model::description, &agrolat_noadapt_ghg_model::example,
           &modelkit::noadapt_reference::rules(), &bm::noadapt_layout()}};
}

double worst(const std::vector<bm::identity>& ids, std::string* where = nullptr) {
  double w = 0.0;
  for (const auto& i : ids)
    if (i.gap() > w) {
      w = i.gap();
      if (where != nullptr) *where = i.name + ": " + std::to_string(i.left) + " against " + std::to_string(i.right);
    }
  return w;
}

class Benchmark : public vz::test::VzTest {};

TEST_F(Benchmark, TheKitsDataClearEveryMarketAndMakeNoProfitAtEverySize) {
  for (const program_case& p : programs()) {
    for (const std::int32_t scale : {1, 2, 10}) {
      SCOPED_TRACE(std::string(p.name) + " at " + std::to_string(scale) + "x");
      instance_values v = values_of(*p.model, *p.instance, scale);
      p.rules->shape(v);
      EXPECT_TRUE(p.rules->check(v).empty());
      const auto ids = bm::identities(v, *p.layout);
      // Every region has its identities, and the world its market.
      EXPECT_GE(ids.size(), static_cast<std::size_t>(v.sizes[0]) * 6 + 1);
      std::string where;
      EXPECT_LE(worst(ids, &where), 1e-6) << where;
      EXPECT_EQ(bm::not_positive(v, *p.layout), std::vector<std::string>{});
    }
  }
}

// The identities tell a gap: the generic data (every value a hash over a fixed range) leave the
// markets far from clearing, and one value moved by 1e-5 of itself is found.
TEST_F(Benchmark, TheIdentitiesFindAGap) {
  for (const program_case& p : programs()) {
    SCOPED_TRACE(p.name);
    const instance_values generic = values_of(*p.model, *p.instance, 1);
    EXPECT_GT(worst(bm::identities(generic, *p.layout)), 0.1);
    instance_values v = values_of(*p.model, *p.instance, 1);
    p.rules->shape(v);
    ASSERT_LE(worst(bm::identities(v, *p.layout)), 1e-6);
    // The local supply of the third region, a feed demand, and a cell's crop value.
    const auto bump = [&](std::int32_t c, std::int64_t k) {
      instance_values w = v;
      float& x = w.real[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(k)];
      x *= 1.0F + 1e-5F;
      return worst(bm::identities(w, *p.layout));
    };
    EXPECT_GT(bump(p.layout->qscropr, 2), 5e-6);
    EXPECT_GT(bump(p.layout->qcrpfeed, 4), 5e-6);
    EXPECT_GT(bump(p.layout->vcropgl, 7), 1e-7);
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
