#include "lu/mc21_methods.hpp"

namespace mc21_methods {

void int_prefixsum(std::vector<std::int64_t>& v) {
  std::int64_t run = 0;
  for (auto& x : v) {
    const std::int64_t c = x;
    x = run;
    run += c;
  }
}

void graph_from_data(graphgenbp::graph& g, std::int32_t n, const std::int32_t* icn,
                     std::int32_t licn, const std::int32_t* ip) {
  g.nrows = n;
  g.n = 2 * n;
  g.m = 2 * static_cast<std::int64_t>(licn);
  // Row of each entry from the row starts (rows stored one after another).
  std::vector<std::int32_t> rowof(static_cast<std::size_t>(licn) + 1, 0);
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::int32_t first = ip[i - 1];
    const std::int32_t last = i < n ? ip[i] - 1 : licn;
    for (std::int32_t k = first; k <= last; ++k) rowof[static_cast<std::size_t>(k)] = i;
  }
  std::vector<std::int64_t> count(static_cast<std::size_t>(g.n) + 2, 0);
  for (std::int32_t k = 1; k <= licn; ++k) {
    ++count[static_cast<std::size_t>(rowof[static_cast<std::size_t>(k)])];
    ++count[static_cast<std::size_t>(n + icn[k - 1])];
  }
  // vtx_pointer(1) = 1 and vtx_pointer(v+1) = vtx_pointer(v) + degree(v).
  int_prefixsum(count);
  g.vtx_pointer.assign(static_cast<std::size_t>(g.n) + 2, 1);
  for (std::int32_t v = 1; v <= g.n + 1; ++v)
    g.vtx_pointer[static_cast<std::size_t>(v)] = count[static_cast<std::size_t>(v)] + 1;
  // count(v) after the prefix sum of count(0..) holds the degrees of vertices before v.
  g.endv.assign(static_cast<std::size_t>(g.m) + 1, 0);
  std::vector<std::int64_t> fillp(g.vtx_pointer.begin(), g.vtx_pointer.end());
  for (std::int32_t k = 1; k <= licn; ++k) {
    const std::int32_t r = rowof[static_cast<std::size_t>(k)];
    const std::int32_t c = n + icn[k - 1];
    g.endv[static_cast<std::size_t>(fillp[static_cast<std::size_t>(r)]++)] = c;
    g.endv[static_cast<std::size_t>(fillp[static_cast<std::size_t>(c)]++)] = r;
  }
}

void free_graph(graphgenbp::graph& g) {
  std::vector<std::int64_t>().swap(g.vtx_pointer);
  std::vector<std::int32_t>().swap(g.endv);
  g.n = g.nrows = 0;
  g.m = 0;
}

void mc21a_interface(std::int32_t n, vz::fview<std::int32_t> icn, std::int32_t licn,
                     vz::fview<std::int32_t> ip, vz::fview<std::int32_t> lenr,
                     vz::fview<std::int32_t> iperm, std::int32_t& numnz) {
  numnz = 0;
  if (n <= 0) return;
  VZ_CHECK(icn.size() >= licn && ip.size() >= n && iperm.size() >= n,
           "mc21a_interface: array shorter than the pattern");
  graphgenbp::graph g;
  graph_from_data(g, n, icn.data(), licn, ip.data());
  std::vector<std::int32_t> matei, flag, mateo;
  graphgenbp::karpsipserinits(g, matei, flag);
  graphgenbp::ms_bfs_graft(g, matei, mateo, numnz);
  std::int32_t* perm = iperm.data();
  for (std::int32_t j = 1; j <= n; ++j) {
    const std::int32_t c = mateo[static_cast<std::size_t>(j)];
    if (c != 0) perm[c - n - 1] = j;
  }
  free_graph(g);
}

}  // namespace mc21_methods
