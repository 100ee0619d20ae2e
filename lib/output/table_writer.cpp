#include "output/table_writer.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/fortran_format.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/labels.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "memory/argument_queries.hpp"
#include "memory/coefficient_memory.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "model/psimmod2.hpp"
#include "model/subset_search.hpp"
#include "output/value_access_standins.hpp"

namespace {

constexpr std::int32_t max_level = 30;
constexpr std::int32_t max_links = 1000;
constexpr std::size_t max_line = 4096;

struct column {
  bool variable = false;
  std::int32_t number = 0;
  char type = 'r';
  std::array<std::int32_t, 2> declared{};
  // Per argument: a fixed element's position, or the chain's map starts (or the offset sum).
  std::array<std::int32_t, 2> element{};
  std::array<std::vector<std::int64_t>, 2> starts;
  std::array<bool, 2> intertemporal{};
  std::array<std::int64_t, 2> offset{};
};

}  // namespace

void kvwrtbl(std::int32_t igno, std::int32_t thiswriteno, std::int32_t wrun, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVWRTBL");
  using namespace kxkvcom1;
  auto fail = [&](std::string_view m, std::int32_t code = termination::prog_err_id) {
    errmes = m;
    termination::error_stop("KVWRTBL", errmes.view(), code);
  };
  const char tabletype = wrtabletype(thiswriteno).at(1);
  if (tabletype != 'S' && tabletype != 'L' && tabletype != 'N')
    return fail("E-Unexpected wrTableType: " + std::string(1, tabletype));
  std::int32_t first = 1;
  for (std::int32_t w = 1; w < thiswriteno; ++w)
    if (wrtabletype(w) != "n") first += numcvwritetable(w);
  const std::int32_t ncol = numcvwritetable(thiswriteno);
  auto declared_sets = [&](std::int32_t cv, std::int32_t& nind, std::array<std::int32_t, 2>& sets) {
    if (cv > 0) {
      nind = csnind(cv);
      for (std::int32_t k = 1; k <= std::min(nind, 2); ++k) sets[static_cast<std::size_t>(k - 1)] = csstn(csstnp(cv) + k - 1);
    } else {
      nind = vcnind(-cv);
      for (std::int32_t k = 1; k <= std::min(nind, 2); ++k) sets[static_cast<std::size_t>(k - 1)] = vcstn(vcstnp(-cv) + k - 1);
    }
  };
  std::int32_t nind = 0;
  std::array<std::int32_t, 2> firstsets{};
  declared_sets(cvwritetable(first), nind, firstsets);
  // A table of more than two arguments cannot be laid out: refused before anything is written.
  if (nind > 2) return fail("E-Not implemented");
  std::array<std::int32_t, 7> argsets{}, argelts{};
  dxinc5::getrwdseteltargno("wr", "cs", thiswriteno, argsets, argelts, errmes);
  const bool ignorepostsimss = igpostsim(igno) == "n";
  std::vector<column> cols(static_cast<std::size_t>(std::max(ncol, 0)));
  std::int32_t links = 0;
  for (std::int32_t c = 0; c < ncol; ++c) {
    column& col = cols[static_cast<std::size_t>(c)];
    const std::int32_t cv = cvwritetable(first + c);
    col.variable = cv < 0;
    col.number = std::abs(cv);
    col.type = col.variable ? 'r' : cstp(col.number).at(1);
    std::int32_t n = 0;
    declared_sets(cv, n, col.declared);
    for (std::int32_t k = 1; k <= nind; ++k) {
      const auto kk = static_cast<std::size_t>(k - 1);
      if (argelts[kk] == 0) {
        vz::farray<std::int32_t> chain{vz::fdim(max_level)};
        bool answer = false;
        std::int32_t level = 0;
        kxsmis(argsets[kk], col.declared[kk], ignorepostsimss, mmnss, numss, ssltsn, ssbgsn, answer, level, max_level,
               "MaxLevel", 0, chain, errmes);
        if (!answer) return fail("E-Not a subset");
        if (links + level > max_links) return fail("E-TotNumSSMap is too small");
        links += level;
        col.intertemporal[kk] = sttp(argsets[kk]) == "i" && sttp(col.declared[kk]) == "i";
        for (std::int32_t j = 1; j <= level; ++j) {
          if (col.intertemporal[kk]) {
            col.offset[kk] += ssios(chain(j));
          } else {
            col.starts[kk].push_back(ssmpst(chain(j)) - 1);
          }
        }
      } else {
        // The element's position in the column's own set: the same when the sets are the same,
        // else found by its name (a set without element names has none to find).
        const std::int32_t in = argsets[kk], decl = col.declared[kk];
        const bool named = stelst(in) == "k" && stadd(in) >= 1;
        const std::string ename =
            named ? std::string(dxinc3::stel(stadd(in) + argelts[kk] - 1).view()) : std::to_string(argelts[kk]);
        bool found = false;
        std::int32_t pos = 0;
        if (in == decl) {
          found = true;
          pos = argelts[kk];
        } else if (named && stelst(decl) == "k" && stadd(decl) >= 1) {
          gicfd(ename, static_cast<std::int32_t>(dxinc3::stel.size()), dxinc3::stel, stadd(decl), ssz(decl), found,
                pos, errmes);
          pos = pos - stadd(decl) + 1;
        }
        if (!found)
          return fail("E-Element " + std::string(vz::trim_right(ename)) + " not found in " +
                      std::string(stnam(decl).view()));
        col.element[kk] = pos;
      }
    }
  }
  std::array<std::int32_t, 2> loop{1, 1};
  for (std::int32_t k = 1; k <= nind; ++k) {
    const auto kk = static_cast<std::size_t>(k - 1);
    loop[kk] = argelts[kk] == 0 ? ssz(argsets[kk]) : 1;
  }
  const std::int64_t rows = static_cast<std::int64_t>(loop[0]) * loop[1];

  auto write = [&](const std::string& text) {
    const std::int32_t ios = vz::io::write_line(wrun, " " + text);
    if (ios != 0) {
      errmes = "E-Write error";
      termination::error_stop("KVWRTBL", errmes.view(), termination::write_err_id, ios, wrun);
    }
  };
  // The row description: the statement's arguments separated by ":".
  std::string description;
  if (nind == 0) {
    description = " ";
  } else {
    std::string items;
    for (std::int32_t k = 1; k <= nind; ++k) {
      const auto kk = static_cast<std::size_t>(k - 1);
      if (k > 1) items += ":";
      if (argelts[kk] == 0) {
        items += std::string(stnam(argsets[kk]).trimmed());
      } else if (stelst(argsets[kk]) == "k") {
        items += "\"" + std::string(dxinc3::stel(stadd(argsets[kk]) + argelts[kk] - 1).trimmed()) + "\"";
      } else {
        items += std::to_string(argelts[kk]);
      }
    }
    description = nind == 1 ? items : "(" + items + ")";
  }
  write(" ");
  write(" ");
  write(" ");
  write("  ! Table with " + std::to_string(ncol) + " columns of values");
  write("  ! Table has " + std::to_string(rows) + " rows which range over " + description);
  write(" ");
  // The heading line.
  std::string buffer(4, ' ');
  std::size_t p = 5;
  if (tabletype != 'N') {
    buffer += description + "  ,";
    p = description.size() + 7;
  }
  for (const column& col : cols) {
    const std::string_view name = col.variable ? vcnam(col.number).trimmed() : csnam(col.number).trimmed();
    buffer.resize(p + 1, ' ');
    buffer += std::string(name) + ",";
    p = p + name.size() + 3;
  }
  buffer.resize(p, ' ');
  write(buffer);

  // The rows, the first argument fastest.
  const std::span<const std::int32_t> elad(stadd.data(), static_cast<std::size_t>(stadd.size()));
  for (std::int32_t i2 = 1; i2 <= loop[1]; ++i2) {
    for (std::int32_t i1 = 1; i1 <= loop[0]; ++i1) {
      const std::array<std::int32_t, 2> index{i1, i2};
      buffer.assign(4, ' ');
      p = 5;
      if (tabletype != 'N') {
        std::array<std::int32_t, 2> positions{};
        std::array<std::int32_t, 2> sets{};
        for (std::int32_t k = 1; k <= nind; ++k) {
          const auto kk = static_cast<std::size_t>(k - 1);
          sets[kk] = argsets[kk];
          positions[kk] = argelts[kk] == 0 ? index[kk] : argelts[kk];
        }
        vz::ftext<256> label;
        std::int32_t llabel = 0;
        const std::array<vz::ftext<40>, 1> none{};
        if (tabletype == 'S') {
          vzatc3i4(nind, positions, true, sets, mmnst, stelst, elad, dxinc3::mmel, 12, dxinc3::stel, ":", false, false,
                   none, label, llabel, errmes);
        } else {
          vzatc3i4(nind, positions, true, sets, mmnst, stelst, elad, dxinc3::mmel, 40, dxinc3::longstel, ":", false,
                   false, none, label, llabel, errmes);
        }
        const std::string_view l = label.view().substr(0, static_cast<std::size_t>(std::max(llabel, 0)));
        buffer += std::string(l) + " ,";
        p = 4 + l.size() + 2;
      }
      for (const column& col : cols) {
        std::array<std::int32_t, 15> pos{};
        pos.fill(1);
        for (std::int32_t k = 1; k <= nind; ++k) {
          const auto kk = static_cast<std::size_t>(k - 1);
          if (argelts[kk] != 0) {
            pos[kk] = col.element[kk];
          } else if (col.intertemporal[kk]) {
            pos[kk] = static_cast<std::int32_t>(col.offset[kk] + index[kk]);
          } else {
            std::int64_t q = index[kk];
            for (std::int64_t s : col.starts[kk]) q = dxinc6::ssmp(s + q);
            pos[kk] = static_cast<std::int32_t>(q);
          }
        }
        std::string item;
        if (col.type == 'r' || col.type == 'i') {
          bool isreal = false, isdouble = false;
          float r = 0.0F;
          double d = 0.0;
          std::int32_t iv = 0;
          kvget1vri(col.number, col.variable ? "vc" : "cs", pos, isreal, isdouble, r, d, iv, errmes);
          if (isreal) {
            item = vz::fmt::edit_real(static_cast<double>(r), "1PG15.8E2");
          } else if (isdouble) {
            item = vz::fmt::edit_real(d, "1PG15.8E2");
          } else {
            item = std::to_string(iv);
          }
        } else if (col.type == 's') {
          std::vector<char> text(static_cast<std::size_t>(std::max(cschlen(col.number), 1)), ' ');
          std::int32_t end = 0;
          std::array<std::int32_t, 7> pos7{};
          for (std::size_t k = 0; k < 7; ++k) pos7[k] = pos[k];
          psimmod2::get1vchcs(col.number, pos7, static_cast<std::int32_t>(text.size()), 1, text, end, errmes);
          item.assign(text.data(), static_cast<std::size_t>(std::min(std::max(end, 0), 64)));
        } else {
          item = " ";
        }
        item = std::string(vz::trim_right(item));
        if (item.empty()) item = " ";
        if (p + 2 + item.size() > max_line - 1) return fail("E-MaxLenLine is too small");
        buffer.resize(p, ' ');
        buffer += "  " + item + ",";
        p = buffer.size();
      }
      write(buffer.substr(0, p));
    }
  }
}
