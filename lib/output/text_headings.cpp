#include "output/text_headings.hpp"

#include <algorithm>
#include <string>

#include "core/ftext.hpp"
#include "core/labels.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "model/dxinc3.hpp"
#include "model/kxkvcom1.hpp"

heading_sets model_heading_sets() {
  heading_sets t;
  t.mmnst = kxkvcom1::mmnst;
  t.stnm = kxkvcom1::stnam;
  t.stelst = kxkvcom1::stelst;
  t.elad = std::span<const std::int32_t>(kxkvcom1::stadd.data(), static_cast<std::size_t>(kxkvcom1::stadd.size()));
  t.mmel = dxinc3::mmel;
  t.stel = dxinc3::stel;
  return t;
}

namespace {

constexpr std::size_t line_length = 128;
constexpr std::string_view nl = "\\\\n";

std::string cut(std::string s) {
  if (s.size() > line_length) s.resize(line_length);
  return s;
}

// The block: title (with the size when it fits), rule as long as the title without its size part,
// the size on its own line otherwise, and the label.
struct heading_parts {
  std::string title;
  std::size_t rule_length = 0;
  std::string size_line;  // empty: none
};

void write_block(std::int32_t txun, const heading_parts& p, std::string_view wrlabel) {
  std::string rule = " !";
  while (rule.size() < p.rule_length) rule += '-';
  rule.resize(std::min(p.rule_length, line_length));
  vz_output::vz_to_out('u', txun, nl, " !", nl, vz::trim_right(cut(p.title)), nl, vz::trim_right(rule), nl, " !");
  if (!p.size_line.empty()) vz_output::vz_to_out('u', txun, vz::trim_right(cut(p.size_line)), nl, " !");
  const std::string_view label = vz::trim_right(wrlabel);
  const std::size_t first = label.find_first_not_of(' ');
  if (first == std::string_view::npos) return;
  const std::string_view text = label.substr(first);
  const std::string line = text.size() <= 74 ? " ! [" + std::string(text) + "]" : cut(" ! " + std::string(text));
  vz_output::vz_to_out('u', txun, vz::trim_right(line), nl, " !");
}

std::string name_part(std::string_view csname) {
  std::string_view n = vz::trim_right(csname);
  if (n.empty()) n = csname.substr(0, std::min<std::size_t>(1, csname.size()));
  return " ! Values of " + std::string(n);
}

}  // namespace

void kvhwct(std::int32_t txun, std::string_view csname, std::int32_t nind, const std::array<std::int32_t, 7>&,
            const std::array<std::int32_t, 7>& num, std::string_view setsep, std::string_view wrlabel,
            const std::array<std::int32_t, 7>& stn, const std::array<std::int32_t, 7>& eln, const heading_sets& sets,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("KVHWCT");
  if (nind > 7) {
    errmes = "E-Cannot handle NIND>7. Use KVHWCT2 instead?";
    termination::error_stop("KVHWCT", errmes.view(), termination::prog_err_id);
    return;
  }
  heading_parts p;
  p.title = name_part(csname);
  std::size_t l = p.title.size();
  if (nind < 1) {
    p.title += "  (a single number)";
  } else {
    vz::ftext<line_length> args, size;
    std::int32_t largs = 0, lsize = 0;
    vzses2(nind, setsep, stn, eln, sets.mmnst, sets.stnm, sets.stelst, sets.elad, sets.mmel, sets.stel, args, largs,
           errmes);
    vzcxsz(nind, num, size, lsize, errmes);
    p.title += std::string(args.view().substr(0, static_cast<std::size_t>(std::max(largs, 0))));
    l += static_cast<std::size_t>(std::max(largs, 0));
    const std::string sizetext(size.view().substr(0, static_cast<std::size_t>(std::max(lsize, 0))));
    if (l + sizetext.size() + 20 <= 78) {
      p.title += " - an array of size " + sizetext;
    } else {
      p.size_line = " ! This array is of size " + sizetext;
    }
  }
  p.rule_length = l;
  write_block(txun, p, wrlabel);
}

void kvhwct2(std::int32_t txun, std::string_view csname, char csvcdatatype, std::int32_t nind,
             const std::array<std::int32_t, 15>& num, std::string_view setsep, std::string_view wrlabel,
             const std::array<std::int32_t, 15>& setnoarray, const std::array<std::int32_t, 15>& eltnoarray,
             const heading_sets& sets, vz::errmes_t& errmes) {
  std::string_view word, phrase;
  switch (csvcdatatype) {
    case 'r':
      word = "real";
      phrase = "a real";
      break;
    case 'i':
      word = "integer";
      phrase = "an integer";
      break;
    case 's':
      word = "string";
      phrase = "a string";
      break;
    default:
      errmes = "E-Unexpected type: " + std::string(1, csvcdatatype);
      termination::error_stop("KVHWCT2", errmes.view(), termination::prog_err_id);
      return;
  }
  heading_parts p;
  p.title = name_part(csname);
  std::size_t l = p.title.size();
  if (nind < 1) {
    p.title += "  (a single " + std::string(word) + ")";
  } else {
    vz::ftext<line_length> args, size;
    std::int32_t largs = 0, lsize = 0, acdim = nind;
    vzses3(nind, setsep, 15, setnoarray, eltnoarray, sets.mmnst, sets.stnm, sets.stelst, sets.elad, sets.mmel,
           sets.stel, args, largs, errmes);
    vzcxsz3(acdim, 15, num, size, lsize, errmes);
    p.title += std::string(args.view().substr(0, static_cast<std::size_t>(std::max(largs, 0))));
    l += static_cast<std::size_t>(std::max(largs, 0));
    const std::string sizetext(size.view().substr(0, static_cast<std::size_t>(std::max(lsize, 0))));
    if (l + sizetext.size() + 20 <= 78) {
      p.title += " - " + std::string(phrase) + " array of size " + sizetext;
    } else {
      p.size_line = " ! This " + std::string(word) + " array is of size " + sizetext;
    }
  }
  p.rule_length = l;
  write_block(txun, p, wrlabel);
}
