// The Auxiliary Statement file: a sequential unformatted file of records, each framed by its
// length. A section begins with a record holding its 4-character name; its data records begin
// with 4 blanks. The leading sections give the file's version ("XSVN"), the sizes of the model
// tables ("BENF", "GSEN") and the program's switches, counts and creation stamp ("BPNF"). The
// sections of the compiled statements follow: reads and formulas ("BCBC", where the begin and
// end records of the loops stand), equations ("BEQS", one description per simple term, in the
// order in which the equation sequencers work them out), backsolves ("BBSL") and updates
// ("BUPD").
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "aux_files.hpp"
#include "core/io_runtime.hpp"
#include "model_facts.hpp"

namespace modelkit {

namespace {

constexpr std::int32_t axs_unit = 71;

// One record, built field by field in the file's byte order.
struct record {
  std::string b;
  record& i4(std::int32_t v) {
    char t[4];
    std::memcpy(t, &v, 4);
    b.append(t, 4);
    return *this;
  }
  record& l4(bool v) { return i4(v ? 1 : 0); }
  // A text of exactly n characters (blank-padded or cut).
  record& text(std::string_view t, std::size_t n) {
    std::string s(t.substr(0, std::min(t.size(), n)));
    s.resize(n, ' ');
    b += s;
    return *this;
  }
  record& data() { return text("", 4); }  // the 4 leading characters of a data record
};

class axs_out {
 public:
  std::string error;
  bool open(const std::string& path) {
    vz::io::open_spec how;
    how.file = path;
    how.status = vz::io::status_t::replace;
    how.access = vz::io::access_t::sequential;
    how.form = vz::io::form_t::unformatted;
    how.action = vz::io::action_t::write;
    if (vz::io::open(axs_unit, how) != 0) error = "cannot create " + path + ": " + vz::io::last_message();
    return error.empty();
  }
  void put(const record& r) {
    if (!error.empty()) return;
    if (vz::io::write_record(axs_unit, r.b.data(), r.b.size()) != 0) error = "write failed: " + vz::io::last_message();
  }
  void section(std::string_view name) { put(record{}.text(name, 4)); }
  void close() {
    if (vz::io::close(axs_unit) != 0 && error.empty()) error = "close failed: " + vz::io::last_message();
  }
};

// The description records of one simple term: the statement-type record "sf", the term head,
// the term's description and, for a coefficient term, the positions of the coefficient's
// arguments.
void simple_term(axs_out& out, const md::model& m, const facts& f, const md::simple_term_def& t) {
  const md::equation_def& e = m.equations[static_cast<std::size_t>(t.equation - 1)];
  std::int32_t cvc = 0;
  for (const auto& v : m.variables) {
    if (v.status == md::var_status::condensed) ++cvc;
    if (v.number == t.variable) break;
  }
  out.put(record{}.data().text("sf", 2));
  out.put(record{}.data().i4(t.equation).i4(t.variable).text(t.constant ? "rc" : "cf", 2).i4(t.constant ? 0 : t.coefficient));
  record d;
  d.data().text(std::string(1, t.sign), 1).text(t.constant ? "rc" : "cf", 2);
  d.i4(static_cast<std::int32_t>(t.value.size())).text(t.value, 20);
  d.i4(t.equation).i4(t.equation_loops).i4(t.loops.size() - t.equation_loops).i4(t.loops.size());
  for (const std::int32_t s : t.loops) d.i4(s);
  d.i4(t.variable);
  for (const std::int32_t p : t.variable_index) d.i4(p);
  d.i4(t.constant ? 0 : t.coefficient).i4(e.place).i4(cvc);
  out.put(d);
  if (!t.constant) {
    record c;
    c.data();
    for (const std::int32_t p : t.coefficient_index) c.i4(p);
    out.put(c);
  }
  (void)f;
}

}  // namespace

std::string write_axs(const md::model& m, const std::string& path) {
  const facts f = derive(m);
  axs_out out;
  if (!out.open(path)) return out.error;

  out.section("XSVN");
  out.put(record{}.data().i4(m.id.version));

  out.section("BENF");
  out.put(record{}.data().i4(f.numcvc).i4(f.xcvcsn).i4(f.numbvc).i4(f.xbvcsn));
  out.put(record{}.data().i4(f.numig).i4(f.tcsrig).i4(f.tcsmvc));
  out.put(record{}.data().i4(f.numin));
  out.put(record{}.data().i4(f.numfm));
  out.put(record{}.data().i4(f.topeqoccinfo).i4(f.topvcoccinfo));

  // Sizes of the formula work and code arrays; the programs keep no compiled formulas, so the
  // sizes are those of an empty statement.
  out.section("GSEN");
  out.put(record{}.data().i4(10).i4(10).i4(10).i4(100).i4(100).i4(100).i4(100).i4(10).i4(1));

  const md::program_flags& p = m.flags;
  out.section("BPNF");
  out.put(record{}
              .data()
              .l4(p.displays)
              .l4(p.equations)
              .l4(p.updates)
              .l4(p.skip_submatrices)
              .l4(p.simulation)
              .l4(p.post_sets)
              .l4(p.low_memory)
              .l4(p.writes)
              .l4(p.equations_work_file)
              .l4(p.extra_updated)
              .l4(p.extra_intermediate)
              .l4(p.formula_initial_updated)
              .l4(p.shared_update_changes)
              .l4(p.shared_coefficients)
              .l4(p.old_text)
              .l4(p.assertions)
              .l4(p.all_extra));
  out.put(record{}
              .data()
              .i4(f.numcs)
              .i4(f.numvc)
              .i4(f.numeq)
              .i4(f.numfl)
              .i4(f.numst)
              .i4(f.numss)
              .i4(f.numrd)
              .i4(f.numwr)
              .i4(f.numds)
              .i4(f.nvcstn)
              .i4(f.neqstn)
              .i4(f.ncsstn)
              .i4(f.numas)
              .i4(f.numtr)
              .i4(f.numcp));
  out.put(record{}.data().i4(f.numeq).i4(f.numds).i4(f.numwr).i4(f.numceq).i4(0));
  out.put(record{}.data().text(m.id.information_file, 512));
  out.put(record{}.data().text(m.id.stamp, 40));

  // Reads and formulas: the begin and end records of the loops.
  out.section("BCBC");
  for (const auto& l : f.loops) out.put(record{}.data().text("lp", 2).i4(l.ig).text(std::string(1, l.begin_end), 1));
  out.section("BEQS");
  for (const auto& e : m.equations)
    for (const auto& t : m.simple_terms)
      if (t.equation == e.number) simple_term(out, m, f, t);
  out.section("BBSL");
  out.section("BUPD");
  out.close();
  return out.error;
}

}  // namespace modelkit
