#include "instance_values.hpp"

#include <algorithm>
#include <cctype>

#include "instance_files.hpp"

namespace modelkit {

namespace md = vz::model_desc;

namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::int64_t instance_values::count(std::int32_t c) const {
  std::int64_t n = 1;
  for (const std::int32_t s : model->coefficients[static_cast<std::size_t>(c - 1)].args)
    n *= std::max(sizes[static_cast<std::size_t>(s - 1)], 0);
  return n;
}

void instance_values::make_strides() const {
  strides_.assign(model->coefficients.size(), {0, 0});
  for (const auto& c : model->coefficients) {
    auto& s = strides_[static_cast<std::size_t>(c.number - 1)];
    std::int64_t stride = 1;
    for (std::int32_t d = 0; d < c.args.size() && d < 3; ++d) {
      if (d > 0) s[static_cast<std::size_t>(d - 1)] = stride;
      stride *= std::max(sizes[static_cast<std::size_t>(c.args[d] - 1)], 0);
    }
  }
}

instance_values base_values(const md::model& m, const std::vector<std::vector<std::string>>& el, bool data) {
  instance_values v;
  v.model = &m;
  for (std::size_t s = 0; s < m.sets.size(); ++s) v.sizes.push_back(static_cast<std::int32_t>(el[s].size()));
  v.real.resize(m.coefficients.size());
  v.integer.resize(m.coefficients.size());
  std::vector<bool> read(m.coefficients.size(), false);
  for (const auto& r : m.reads) read[static_cast<std::size_t>(r.coefficient - 1)] = true;
  for (const auto& c : m.coefficients) {
    const auto k = static_cast<std::size_t>(c.number - 1);
    const std::int64_t n = v.count(c.number);
    if (c.type == 'i') {
      auto& values = v.integer[k];
      values.assign(static_cast<std::size_t>(n), 0);
      const std::int64_t codomain = c.codomain > 0 ? v.sizes[static_cast<std::size_t>(c.codomain - 1)] : 0;
      if (read[k] && codomain > 0)
        for (std::int64_t x = 0; x < n; ++x) values[static_cast<std::size_t>(x)] = static_cast<std::int32_t>(x % codomain + 1);
      continue;
    }
    if (!read[k] || !data) continue;
    auto& values = v.real[k];
    values.resize(static_cast<std::size_t>(n));
    for (std::int64_t x = 0; x < n; ++x) values[static_cast<std::size_t>(x)] = base_value(c.number, x);
  }
  v.maps.resize(m.subsets.size());
  for (const auto& ss : m.subsets) {
    if (ss.kind != md::subset_kind::by_names) continue;
    const auto& small = el[static_cast<std::size_t>(ss.small - 1)];
    const auto& big = el[static_cast<std::size_t>(ss.big - 1)];
    auto& map = v.maps[static_cast<std::size_t>(ss.number - 1)];
    for (const auto& e : small) {
      const auto at = std::find_if(big.begin(), big.end(), [&](const std::string& b) { return lower(b) == lower(e); });
      map.push_back(at == big.end() ? 0 : static_cast<std::int64_t>(at - big.begin()) + 1);
    }
  }
  return v;
}

void add_command_sets(instance_values& v, const md::instance& inst, const std::vector<std::vector<std::string>>& el) {
  v.command_sets.clear();
  for (const auto& cs : inst.command_sets) {
    instance_values::command_set_members x;
    x.name = std::string(cs.name);
    x.big = cs.big;
    std::vector<std::string> out;
    for (std::size_t k = 0, b = 0; k <= cs.leave_out.size(); ++k)
      if (k == cs.leave_out.size() || cs.leave_out[k] == ' ') {
        if (k > b) out.push_back(lower(std::string(cs.leave_out.substr(b, k - b))));
        b = k + 1;
      }
    const auto& big = el[static_cast<std::size_t>(cs.big - 1)];
    for (std::size_t k = 0; k < big.size(); ++k)
      if (std::find(out.begin(), out.end(), lower(big[k])) == out.end())
        x.members.push_back(static_cast<std::int64_t>(k) + 1);
    v.command_sets.push_back(std::move(x));
  }
}

}  // namespace modelkit
