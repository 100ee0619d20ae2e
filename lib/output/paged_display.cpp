#include "output/paged_display.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "core/labels.hpp"
#include "core/platform_constants.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "output/block_copy.hpp"
#include "output/data_types.hpp"
#include "output/display_settings.hpp"
#include "output/submatrix_display.hpp"
#include "output/template_lines.hpp"

display_page run_display_page() {
  return display_page{kvdspl::dspanp, kvdspl::dspoim, kvdspl::d1drow, kvdspi::dspcpn,
                      kvdspi::dspcln, kvdspi::dsppw,  kvdspi::dsppl,  kvdspi::dspdec};
}

namespace {

constexpr std::size_t line_length = 200;
constexpr std::string_view nl = "\\\\n";

std::string line(std::string s) {
  s.resize(line_length, ' ');
  return s;
}

// Heading lines as a text array of 200-character lines.
struct heading_lines {
  std::vector<vz::ftext<line_length>> lines;
  explicit heading_lines(std::size_t capacity) : lines(capacity) {}
  std::int32_t used = 0;
  bool add(const std::string& s) {
    if (static_cast<std::size_t>(used) >= lines.size()) return false;
    lines[static_cast<std::size_t>(used++)] = line(s);
    return true;
  }
};

}  // namespace

void kvdsp(std::string_view, std::int32_t dspun, const display_block& b, const text_sets& sets, std::int32_t nlabel,
           const vz::text_array& label, display_page page, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVDSP");
  // 1-2. Settings and formats.
  if (page.dspwid < 70 || page.dspwid > 200 || page.dsplpg < 20)
    return termination::stop("KVDSP", "E-DSPWID or DSPLPG not as expected", termination::prog_err_id, errmes);
  page.ndec = std::clamp(page.ndec, 0, 10);
  if (b.cdim < 0 || b.cdim > 15)
    return termination::stop("KVDSP", "E-Unexpected number of arguments", termination::prog_err_id, errmes);
  display_formats fmts;
  fmts.outfmt = {1};
  fmts.pgefmt = {page.dsplpg, page.dspwid, page.dspanp ? 0 : page.dspcpn, page.dspanp ? 3 : 0,
                 page.dspanp ? 0 : page.dspcln, 9};
  fmts.cntfmt = {1, 1, 1, 1};
  fmts.valfmt = {9, page.ndec, 1, page.dspoim ? 0 : 1, 1};

  // 3. A whole display or a part.
  bool whole = true;
  for (std::int32_t i = 0; i < b.cdim; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (b.stposarray[k] > 1 || b.eltnoarray[k] != 0 || b.hmtowritearray[k] < b.dimarray[k] ||
        b.smallsetnoarray[k] != b.bigsetnoarray[k])
      whole = false;
  }

  // 4. Texts.
  std::string_view n = vz::trim_right(b.cname);
  if (n.empty()) n = b.cname.substr(0, std::min<std::size_t>(1, b.cname.size()));
  const std::string name(n);
  const std::array<std::int64_t, 15> none{};
  std::string declared, part, size;
  if (b.cdim > 0) {
    vz::ftext<512> text;
    std::int32_t l = 0;
    vzses3i8(b.cdim, ",", 15, b.bigsetnoarray, none, sets.mmnst, sets.stnm, sets.stelst, sets.elad, sets.mmel,
             sets.stel, text, l, errmes);
    declared = std::string(text.view().substr(0, static_cast<std::size_t>(std::max(l, 0))));
    vzses3i8(b.cdim, ",", 15, b.smallsetnoarray, b.eltnoarray, sets.mmnst, sets.stnm, sets.stelst, sets.elad,
             sets.mmel, sets.stel, text, l, errmes);
    part = std::string(text.view().substr(0, static_cast<std::size_t>(std::max(l, 0))));
    std::int32_t acdim = b.cdim;
    vzcxsz2i8(acdim, b.hmtowritearray, text, l, errmes);
    size = std::string(text.view().substr(0, static_cast<std::size_t>(std::max(l, 0)))) + ".";
  } else {
    size = "1.";
  }
  const display_values& v = b.values;
  std::string_view code;
  if (v.usesinglearray) code = "rl";
  else if (v.usedoublearray) code = "dl";
  else if (v.useintarray) code = "il";
  else
    return termination::stop("KVDSP", "E-Should not get here", termination::prog_err_id, errmes);
  vz::ftext<20> desc;
  std::int32_t ldesc = 0;
  descdatatype(code, desc, ldesc);
  const std::string datatype = " " + std::string(desc.view().substr(0, static_cast<std::size_t>(ldesc))) + " data.";

  // 5. Title and size line.
  std::string title, sizeline;
  if (whole) {
    title = "Display of (all of) '" + name + declared + "'.";
    sizeline = " This coefficient is of size " + size + datatype;
  } else {
    title = "Display of the " + name + part + " part of";
    sizeline = " '" + name + declared + "'. This part is of size " + size + datatype;
  }
  if (page.dspanp) title = "Page %1 of " + title;

  // 6. Heading arrays: page headers (5), footers (4), main headers (8).
  heading_lines phead(5), pfoot(4), mhead(8);
  const std::string rule(static_cast<std::size_t>(page.dspwid - 4), '-');
  bool room = true;
  if (page.dspanp) {
    room = phead.add(title) && phead.add(sizeline);
    for (std::int32_t k = 1; k <= nlabel && room; ++k)
      if (!vz::trim_right(label(k)).empty()) room = phead.add(std::string(label(k)));
    room = room && phead.add(rule) && pfoot.add(rule) && pfoot.add(title);
  } else {
    room = phead.add("Page %1 of this Display file") && phead.add(rule);
    room = room && mhead.add(std::string(line_length, '+')) && mhead.add(title) && mhead.add(sizeline);
    for (std::int32_t k = 1; k <= nlabel && room; ++k)
      if (!vz::trim_right(label(k)).empty()) room = mhead.add(std::string(label(k)));
    room = room && mhead.add(" ");
  }
  if (!room)
    return termination::stop("KVDSP", "E-Too many label lines for the Display headings", termination::prog_err_id,
                             errmes);

  // 7. A block over an empty set: the headings and a note, without the table writer.
  bool empty = false;
  for (std::int32_t i = 0; i < b.cdim; ++i)
    if (b.hmtowritearray[static_cast<std::size_t>(i)] == 0) empty = true;
  if (empty) {
    std::int32_t lines = 0;
    auto write_lines = [&](const heading_lines& h, std::int32_t pagenumber) {
      if (h.used == 0) return;
      const std::string number = std::to_string(pagenumber);
      const std::vector<vz::ftext<20>> pars{vz::ftext<20>(number)};
      const std::array<std::int32_t, 1> lenpar{static_cast<std::int32_t>(number.size())};
      wrparl(dspun, static_cast<std::int32_t>(h.lines.size()), vz::text_array(h.lines), 1, h.used,
             vz::text_array(pars), 1, lenpar, page.dspwid, errmes);
    };
    if (page.dspanp) {
      std::int32_t ff = 12;
      vzbnf1("ff", ff, errmes);
      vz_output::vz_to_out('f', dspun, std::string(1, static_cast<char>(ff)));
      lines = 0;
      write_lines(phead, 1);
      lines += phead.used;
    } else {
      vz_output::vz_to_out('f', dspun, nl, nl, nl, " ");
      write_lines(mhead, page.dspcpn);
      lines += mhead.used + 3;
    }
    const std::int32_t before = lines;
    vz_output::vz_to_out('f', dspun, nl, nl, "  (There is no data to show since one of the sets is empty.)", nl, nl);
    lines += 5;
    if (page.dspanp) {
      if (dspun != 0)
        for (std::int32_t k = 1; k <= page.dsplpg - before - 8; ++k) vz_output::vz_to_out('f', dspun, " ");
      write_lines(pfoot, 1);
    }
    return;
  }

  // 8. The table writer.
  display_templates tmpl;
  tmpl.mphead = 5;
  tmpl.mpfoot = 4;
  tmpl.mmhead = 8;
  tmpl.nphead = phead.used;
  tmpl.npfoot = pfoot.used;
  tmpl.nmhead = mhead.used;
  tmpl.phead = vz::text_array(phead.lines);
  tmpl.pfoot = vz::text_array(pfoot.lines);
  tmpl.mhead = vz::text_array_ref(mhead.lines);
  vz::ftext<70> result;
  bool intflg = false;
  char intres = ' ';
  wrrimt(b.cdim, b.dimarray, b.stposarray, v.usesinglearray, v.sizesinglearray, v.singlearray, v.usedoublearray,
         v.sizedoublearray, v.doublearray, v.useintarray, v.sizeintarray, v.intarray, b.hmtowritearray, fmts, tmpl,
         dspun, result, intflg, intres, true, mhead.used, true, b.cname, b.smallsetnoarray, b.eltnoarray, sets,
         page.d1drow, errmes);
  if (!result.blank()) {
    std::string message(result.trimmed());
    message[0] = 'E';
    return termination::stop("KVDSP", message, termination::user_err_id, errmes);
  }
  if (!page.dspanp) {
    page.dspcpn = fmts.pgefmt[2];
    page.dspcln = fmts.pgefmt[4];
  }
}

void kvdspss(std::string_view caller, std::int32_t dspun, const display_block& b, const text_sets& sets,
             std::int32_t nlabel, const vz::text_array& label, display_page page,
             const std::array<std::int32_t, 15>& nssmap, std::span<const std::int64_t> ssmpsk,
             std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssios, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVDSPSS");
  bool mapped = false;
  for (std::int32_t i = 0; i < b.cdim && i < 15; ++i)
    if (nssmap[static_cast<std::size_t>(i)] != 0) mapped = true;
  if (!mapped) return kvdsp(caller, dspun, b, sets, nlabel, label, page, errmes);
  // The block copied out of the stored array into a work vector (reals as 4-byte values).
  std::int64_t n = 1;
  for (std::int32_t i = 0; i < b.cdim; ++i) n *= b.dimarray[static_cast<std::size_t>(i)];
  const display_values& v = b.values;
  const bool real = v.usesinglearray || v.usedoublearray;
  std::vector<float> rwork(static_cast<std::size_t>(real ? std::max<std::int64_t>(n, 1) : 1), 0.0F);
  std::vector<std::int32_t> iwork(static_cast<std::size_t>(real ? 1 : std::max<std::int64_t>(n, 1)), 0);
  packed_vectors small;
  small.dsvect = static_cast<std::int64_t>(rwork.size());
  small.dname = "?";
  small.svect = rwork.data();
  small.dsivect = static_cast<std::int64_t>(iwork.size());
  small.diname = "?";
  small.sivect = iwork.data();
  big_arrays big;
  big.usesinglearr = v.usesinglearray;
  big.sizesinglearr = v.sizesinglearray;
  big.singlearr = const_cast<float*>(v.singlearray);
  big.usedoublearr = v.usedoublearray;
  big.sizedoublearr = v.sizedoublearray;
  big.doublearr = const_cast<double*>(v.doublearray);
  big.useintarr = v.useintarray;
  big.sizeintarr = v.sizeintarray;
  big.intarr = const_cast<std::int32_t*>(v.intarray);
  kvtricss("f", b.cdim, small, b.hmtowritearray, big, b.dimarray, b.stposarray, ssmp, nssmap, ssmpsk, ssios, errmes);
  display_block plain = b;
  plain.dimarray = b.hmtowritearray;
  plain.stposarray.fill(1);
  plain.values = display_values{};
  plain.values.usesinglearray = real;
  plain.values.sizesinglearray = static_cast<std::int64_t>(rwork.size());
  plain.values.singlearray = rwork.data();
  plain.values.useintarray = v.useintarray;
  plain.values.sizeintarray = static_cast<std::int64_t>(iwork.size());
  plain.values.intarray = iwork.data();
  kvdsp(caller, dspun, plain, sets, nlabel, label, page, errmes);
}
