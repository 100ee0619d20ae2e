#include "equations/condensation_info.hpp"

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "command/run_areas.hpp"
#include "core/fortran_format.hpp"
#include "core/ftext.hpp"
#include "core/io_errors.hpp"
#include "core/names.hpp"
#include "core/seq_files.hpp"
#include "core/sorting.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "model/kxkvcom1.hpp"
#include "model/array_sizes.hpp"
#include "run/open_files.hpp"

bool canwrite(std::string_view text, std::int32_t unit, vz::errmes_t& errmes) {
  vz_output::vz_to_out_1('f', unit, vz::trim_right(text));
  return !vz::is_error(errmes);
}

bool blankline(std::int32_t unit, vz::errmes_t& errmes) {
  vz_output::vz_to_out_1('f', unit, " ");
  return !vz::is_error(errmes);
}

bool mkupper(std::string_view input, vz::text_field output, vz::errmes_t& errmes) {
  output.assign(input);
  kxtrcs(output, "UPPER", errmes);
  return !vz::is_error(errmes);
}

bool mkfmt(std::string_view pattern, std::string& format, std::int32_t w, vz::errmes_t& errmes) {
  if (w <= 0) {
    errmes = "E--MkFmt negative width ERROR";
    return false;
  }
  std::string f = "(1x";
  for (const char c : vz::trim_right(pattern)) {
    if (c == 'A') {
      f += ",A";
    } else if (c == 'I') {
      f += ",I" + std::to_string(w);
    } else {
      errmes = "E--MkFmt ERROR " + std::string(pattern);
      return false;
    }
  }
  format = f + ")";
  return true;
}

void trunceq(vz::text_field name) {
  const std::string_view n = name.trimmed();
  std::size_t drop = 0;
  if (n.size() > 3 && n.substr(0, 3) == "E_$") {
    drop = 3;
  } else if (n.size() >= 3 && n.substr(0, 2) == "E_") {
    drop = 2;
  }
  if (drop > 0) name.assign(std::string(n.substr(drop)));
}

namespace {

constexpr const char* me = "KVCNSI";

// A text blank-padded or cut to n characters.
std::string field(std::string_view s, std::size_t n) {
  std::string r(s.substr(0, std::min(s.size(), n)));
  r.resize(n, ' ');
  return r;
}
std::string right(std::int64_t v, int w) { return vz::fmt::edit_int(v, "I" + std::to_string(w)); }

// A line built by one of the report's formats "(1x,A,I<w>,...)": the items in turn, texts in
// their full length and integers right-justified; the line ends where the items run out.
using item = std::variant<std::string, std::int64_t>;
std::string formatted(std::string_view format, const std::vector<item>& items) {
  std::string line;
  std::size_t next = 0;
  std::string_view f = format.substr(1, format.size() - 2);
  while (!f.empty()) {
    const std::size_t comma = f.find(',');
    const std::string_view d = f.substr(0, comma);
    f = comma == std::string_view::npos ? std::string_view() : f.substr(comma + 1);
    if (d == "1x") {
      line += ' ';
      continue;
    }
    if (next >= items.size()) break;
    const item& it = items[next++];
    if (d == "A") {
      line += std::get<std::string>(it);
    } else {
      line += vz::fmt::edit_int(std::get<std::int64_t>(it), d);
    }
  }
  return line;
}

// The report's state while it is written: the unit and the first failure of a text routine.
class report {
 public:
  report(std::int32_t unit, vz::errmes_t& errmes) : unit_(unit), errmes_(errmes) {}
  bool ok() const { return ok_; }
  // A line (several with line-break escapes), without trailing blanks.
  void line(std::string_view text) {
    if (ok_) ok_ = canwrite(text, unit_, errmes_);
  }
  void blank() {
    if (ok_) ok_ = blankline(unit_, errmes_);
  }
  // A row of a table, first laid into a line of 79 characters.
  void row(std::string_view text) { line(text.substr(0, std::min<std::size_t>(text.size(), 79))); }
  // A total: on the terminal, then in the file.
  void total(const std::string& text) {
    if (!ok_) return;
    vz_output::vz_to_out_1('t', 0, text);
    vz_output::vz_to_out_1('u', unit_, text);
  }
  void fail() { ok_ = false; }

 private:
  std::int32_t unit_;
  vz::errmes_t& errmes_;
  bool ok_ = true;
};

// The order of n keys, largest first (ties as the sort leaves them).
std::vector<std::int32_t> order_of(std::vector<float> keys, bool rankdown) {
  std::vector<std::int32_t> order(keys.size());
  vzqsort(static_cast<std::int32_t>(keys.size()), rankdown, keys, order);
  return order;
}

std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i - 1); }

void status_tables(report& r, std::int32_t numvc, const vz::text_array& vcnam, std::span<const std::int32_t> ncp,
                   const vz::text_array& vcstat, const std::vector<std::int64_t>& varsize, std::int32_t numeq,
                   const vz::text_array& eqnam, std::span<const std::int32_t> neq, const vz::text_array& eqstat,
                   vz::errmes_t& errmes) {
  // Equation blocks, largest first: those in the condensed system, then the others.
  std::vector<float> keys;
  for (std::int32_t b = 1; b <= numeq; ++b) keys.push_back(static_cast<float>(neq[at(b)]));
  const std::vector<std::int32_t> eqorder = order_of(keys, true);
  r.line(std::string(52, '=') + "\\\\nFinal status of Equations (in decreasing size order)\\\\n" + std::string(52, '='));
  r.line("      Equation name   |   Size     | Status of equation\\\\n----------------------|------------|--------------------");
  std::int64_t condensed = 0;
  for (const std::int32_t b : eqorder) {
    if (eqstat(b).front() != 'c') continue;
    condensed += neq[at(b)];
    r.row(" " + field(eqnam(b), 20) + " | " + right(neq[at(b)], 10) + " |" + "In condensed system");
  }
  for (const std::int32_t b : eqorder) {
    const char code = eqstat(b).front();
    if (code == 'c') continue;
    std::string status;
    if (code == 'e') {
      status = "ELIMINATED from system";
    } else if (code == 'b') {
      status = "Used for BACKSOLVING";
    } else {
      errmes = "E-Invalid equation status value: " + std::string(1, code);
      termination::error_stop(me, errmes.view(), termination::prog_err_id);
      r.fail();
      return;
    }
    r.row(" " + field(eqnam(b), 20) + " |[" + right(neq[at(b)], 10) + "]|" + field(status, 22));
  }
  r.total("\\\\n Number of equations in condensed system is " + std::to_string(condensed));

  // Variables, ordered by their numbers of components.
  keys.clear();
  for (std::int32_t v = 1; v <= numvc; ++v) keys.push_back(static_cast<float>(ncp[at(v)]));
  const std::vector<std::int32_t> vcorder = order_of(keys, true);
  r.line(std::string(46, '=') + "\\\\nStatus of Variables (in decreasing size order)\\\\n" + std::string(46, '='));
  r.line("    Variable     |  Size      | Status of variable\\\\n-----------------|------------|--------------------");
  std::int64_t incondensed = 0, backsolved = 0;
  for (const std::int32_t v : vcorder) {
    if (vcstat(v).front() != 'c') continue;
    incondensed += varsize[at(v)];
    r.row(" " + field(vcnam(v), 15) + " | " + right(varsize[at(v)], 10) + " | " + "In condensed system");
  }
  for (const std::int32_t v : vcorder) {
    const char code = vcstat(v).front();
    if (code == 'c') continue;
    std::string status;
    if (code == 's' || code == 'B') {
      status = "SUBSTITUTED out";
    } else if (code == 'b') {
      status = "BACKSOLVED for";
      backsolved += varsize[at(v)];
    } else if (code == 'o') {
      status = "OMITTED";
    } else {
      errmes = "E-Invalid variable status value: " + std::string(1, code);
      termination::error_stop(me, errmes.view(), termination::prog_err_id);
      r.fail();
      return;
    }
    r.row(" " + field(vcnam(v), 15) + " |[" + right(varsize[at(v)], 10) + "]| " + field(status, 16));
  }
  r.total("\\\\n\\\\n Number of variables in condensed system is " + std::to_string(incondensed));
  if (backsolved > 0) r.total(" Number of extra variables from backsolving is " + std::to_string(backsolved) + "\\\\n ");
}

// The second half: variables of the condensed system paired with its equation blocks.
void matching(report& r, std::int32_t numvc, const vz::text_array& vcnam, const vz::text_array& vcstat,
              const std::vector<std::int64_t>& varsize, std::int32_t numeq, const vz::text_array& eqnam,
              std::span<const std::int32_t> neq, const vz::text_array& eqstat, vz::errmes_t& errmes) {
  namespace k = kxkvcom1;
  using key_t = vz::ftext<50>;
  // Who takes part: -1 not, 0 not yet matched, above 0 the partner.
  std::vector<std::int32_t> equmatch(static_cast<std::size_t>(numeq), 0), varmatch(static_cast<std::size_t>(numvc), 0);
  std::vector<key_t> enamu(static_cast<std::size_t>(numeq)), levname(static_cast<std::size_t>(numvc));
  const std::int32_t numcp = dxcomp::numcp;
  for (std::int32_t b = 1; b <= numeq; ++b) {
    bool takes_part = eqstat(b).front() == 'c';
    for (std::int32_t c = 1; c <= numcp && takes_part; ++c) {
      const std::string cpname(vz::trim_right(dxcomp::cpchar(c).view().substr(3, 20)));
      for (const char* tail : {"@L", "@U", "@E"})
        if (vz::trim_right(eqnam(b)) == "E_" + cpname + tail) takes_part = false;
    }
    equmatch[at(b)] = takes_part ? 0 : -1;
    if (!mkupper(eqnam(b), enamu[at(b)], errmes)) return r.fail();
    trunceq(enamu[at(b)]);
  }
  for (std::int32_t v = 1; v <= numvc; ++v) {
    bool takes_part = vcstat(v).front() == 'c' && vcnam(v).substr(0, 9) != "$del_Comp";
    for (std::int32_t c = 1; c <= numcp && takes_part; ++c)
      for (const std::int32_t place : {4, 7, 9, 11})
        if (dxcomp::cpint(place, c) == v) takes_part = false;
    varmatch[at(v)] = takes_part ? 0 : -1;
    levname[at(v)] = "?";
    if (!takes_part) continue;
    for (std::int32_t c = 1; c <= k::numcs; ++c) {
      if (k::csdif(c) != v) continue;
      levname[at(v)] = k::csnam(c).view();
      break;
    }
  }

  // Widths: names, and sizes (at least 100 and 5 positions).
  std::size_t longest = 0;
  for (std::int32_t b = 1; b <= numeq; ++b) longest = std::max(longest, vz::trim_right(eqnam(b)).size());
  for (std::int32_t v = 1; v <= numvc; ++v) longest = std::max(longest, vz::trim_right(vcnam(v)).size());
  const auto W = static_cast<std::int32_t>(std::max<std::size_t>(15, longest + 1));
  std::int64_t largest = 100;
  for (std::int32_t b = 1; b <= numeq; ++b)
    if (eqstat(b).front() == 'c') largest = std::max<std::int64_t>(largest, neq[at(b)]);
  for (std::int32_t v = 1; v <= numvc; ++v)
    if (vcstat(v).front() == 'c') largest = std::max(largest, varsize[at(v)]);
  const auto iw = std::max<std::int32_t>(5, static_cast<std::int32_t>(std::to_string(largest).size()) + 1);
  std::string f1, f2, f3;
  if (!mkfmt("AIAAI", f1, iw, errmes) || !mkfmt("AAAAI", f2, iw, errmes)) return r.fail();
  const std::size_t w = static_cast<std::size_t>(W);
  const std::string sizelabel = std::string(static_cast<std::size_t>(iw - 4), ' ') + "Size";
  const std::string sizerule = std::string(static_cast<std::size_t>(iw - 4), ' ') + "----";
  const std::string h1 = " " + field("Linear Variable", w) + sizelabel + "  " + field("Equation", w) + sizelabel;
  const std::string h2 = " " + field(std::string(15, '-'), w) + sizerule + "  " + field(std::string(8, '-'), w) + sizerule;
  const std::string h3 = " " + field("Equation", w) + sizelabel;

  auto pair_row = [&](std::int32_t v, std::int32_t b) {
    return formatted(f1, {field(vcnam(v), w), varsize[at(v)], std::string("  "), field(eqnam(b), w),
                          std::int64_t{neq[at(b)]}});
  };
  auto variable_key = [&](std::int32_t v, bool levels, key_t& key) {
    return mkupper(levels ? levname[at(v)].view() : vcnam(v), key, errmes);
  };
  std::int32_t differences = 0;

  r.blank();
  r.line(std::string(54, '=') + "\\\\nMatching Variables to Equations (for closure analysis)\\\\n" + std::string(54, '='));
  r.blank();
  r.line("Only variables and equations in the condensed system are");
  r.line("compared -- not those substituted, backsolved or omitted.");
  if (numcp > 0) {
    r.line("Some variables and equations generated automatically as");
    r.line("part of complementarities are also not listed below.");
  }
  r.blank();
  r.line("======== Direct or 1-to-1 Equation to Variable Matching");
  r.blank();
  r.line(h1);
  r.line(h2);
  for (const bool levels : {false, true}) {
    for (std::int32_t v = 1; v <= numvc && r.ok(); ++v) {
      if (varmatch[at(v)] != 0 || (levels && levname[at(v)] == "?")) continue;
      key_t key;
      if (!variable_key(v, levels, key)) return r.fail();
      for (std::int32_t b = 1; b <= numeq; ++b) {
        if (equmatch[at(b)] != 0 || enamu[at(b)] != key) continue;
        equmatch[at(b)] = v;
        varmatch[at(v)] = b;
        std::string row = pair_row(v, b);
        if (varsize[at(v)] != neq[at(b)]) {
          row += " DIFFERENT!";
          ++differences;
        }
        r.line(row);
        break;
      }
    }
  }
  r.blank();
  r.line(" So far, found " + std::to_string(differences) + " size differences.");
  r.blank();
  r.line(" ======== Loosely Matching one or more Equations to one Variable");
  r.blank();
  r.line(h1);
  r.line(h2);
  for (const bool levels : {false, true}) {
    // The variables from the longest name to the shortest.
    std::vector<float> lengths;
    for (std::int32_t v = 1; v <= numvc; ++v)
      lengths.push_back(static_cast<float>(vz::trim_right(levels ? levname[at(v)].view() : vcnam(v)).size()));
    for (const std::int32_t v : order_of(lengths, true)) {
      if (!r.ok()) return;
      if (varmatch[at(v)] != 0 || (levels && levname[at(v)] == "?")) continue;
      key_t key;
      if (!variable_key(v, levels, key)) return r.fail();
      std::int32_t matches = 0;
      std::int64_t total = 0;
      for (std::int32_t b = 1; b <= numeq; ++b) {
        if (equmatch[at(b)] != 0) continue;
        const std::string_view name = enamu[at(b)].trimmed();
        for (const std::size_t d : {1U, 2U}) {
          if (name.size() <= d) break;
          if (field(name.substr(0, name.size() - d), 50) != key.view()) continue;
          total += neq[at(b)];
          equmatch[at(b)] = v;
          varmatch[at(v)] = b;
          r.line(matches == 0 ? pair_row(v, b)
                              : formatted(f2, {std::string(w, ' '), std::string(static_cast<std::size_t>(iw), ' '),
                                               std::string("  "), field(eqnam(b), w), std::int64_t{neq[at(b)]}}));
          ++matches;
          break;
        }
      }
      if (matches == 0 || (matches == 1 && total == varsize[at(v)])) continue;
      std::string row = formatted(f1, {field("Var size:", w), varsize[at(v)], std::string("  "),
                                       field("Equ total size:", w), total});
      if (total != varsize[at(v)]) {
        row += " DIFFERENT!";
        ++differences;
      }
      r.line(row);
      r.blank();
    }
  }
  r.blank();
  r.line(" Found " + std::to_string(differences) + " size differences.");
  r.blank();
  r.line(" ======== Unmatched Equations");
  r.blank();
  std::int32_t unmatched = 0;
  for (std::int32_t b = 1; b <= numeq; ++b) {
    if (equmatch[at(b)] != 0) continue;
    if (unmatched == 0) {
      r.line(h3);
      r.line(h2.substr(0, std::min(h2.size(), w + 1 + static_cast<std::size_t>(iw))));
    }
    r.line(formatted(f1, {field(eqnam(b), w), std::int64_t{neq[at(b)]}}));
    ++unmatched;
  }
  r.blank();
  r.line(" Found " + std::to_string(unmatched) + " unmatched equations.");
  r.blank();
  r.line("======== Unmatched Variables: maybe exogenous");
  if (!mkfmt("AAIA", f3, iw, errmes)) return r.fail();
  r.blank();
  const bool closure = differences == 0 && unmatched == 0;
  if (closure) {
    r.line("ALL equations were matched by name and size to variables.");
    r.line("Hence, the list below of unmatched variables may serve as");
    r.line("a valid closure of the model. It is formatted so that you");
    r.line("can paste it straight into your CMF file.");
    r.blank();
    r.line("  Exogenous    ! Automatic closure generated at runtime");
    r.line(field("! Variable", w) + " " + sizelabel + "      Description");
  } else {
    if (unmatched > 0) r.line(" " + std::to_string(unmatched) + " equations were NOT matched to variables.");
    if (differences > 0) r.line(" " + std::to_string(differences) + " equations did NOT have matching size.");
    r.line("Hence, the list below of unmatched variables will NOT be");
    r.line("a valid closure of the model.");
  }
  // The unmatched variables in the order of the first four characters of their names.
  std::vector<float> keys;
  for (std::int32_t v = 1; v <= numvc; ++v) {
    key_t upper;
    if (!mkupper(vcnam(v), upper, errmes)) return r.fail();
    const auto c = [&](std::size_t i) { return static_cast<std::int64_t>(static_cast<unsigned char>(upper.view()[i])); };
    const std::int64_t whole = (c(0) * 128 + c(1)) * 128 + c(2);
    keys.push_back(static_cast<float>(static_cast<double>(whole) + static_cast<double>(c(3)) / 128.0));
  }
  for (const std::int32_t v : order_of(keys, false)) {
    if (varmatch[at(v)] != 0) continue;
    std::string_view label = k::vclb(v).view();
    label.remove_prefix(std::min(label.find_first_not_of(' '), label.size()));
    r.line(formatted(f3, {field(vcnam(v), w - 1), std::string("! "), varsize[at(v)], " " + std::string(label)}));
  }
  if (closure) {
    r.line(" ;");
    r.line("Rest endogenous; ! end of automatic closure");
  }
}

}  // namespace

void kvcnsi(std::string_view cdifil, std::int32_t /*mmnvc*/, std::int32_t numvc, const vz::text_array& vcnam,
            std::span<const std::int32_t> ncp, const vz::text_array& vcstat, std::int32_t /*mmneq*/, std::int32_t numeq,
            const vz::text_array& eqnam, std::span<const std::int32_t> neq, const vz::text_array& eqstat,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCNSI");
  std::int32_t unit = 0;
  vzuni2("new", unit, "CDIUN ", errmes);
  vzuni2("w150", unit, "CDIUN ", errmes);
  bool opened = false;
  opflpn(unit, vz::trim_right(cdifil), "new", "formatted", opened, errmes);
  if (!opened) {
    errmes = "E-Unable to open Condensation Info file";
    termination::error_stop(me, errmes.view(), termination::user_err_id);
    return;
  }
  std::vector<std::int64_t> varsize(static_cast<std::size_t>(std::max(numvc, 0)), 0);
  for (std::int32_t v = 1; v <= numvc; ++v) {
    std::int32_t size = 0;
    kvcvsiz("vc", v, size, errmes);
    varsize[at(v)] = size;
  }
  report r(unit, errmes);
  status_tables(r, numvc, vcnam, ncp, vcstat, varsize, numeq, eqnam, neq, eqstat, errmes);
  if (r.ok()) matching(r, numvc, vcnam, vcstat, varsize, numeq, eqnam, neq, eqstat, errmes);
  if (!r.ok()) {
    peret(me);
    return;
  }
  vziefn(0, unit, "Condensation Information file is", errmes);
  clseq(unit, "keep", errmes);
  vzunit("end", unit, errmes);
}
