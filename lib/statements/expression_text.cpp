#include "statements/expression_text.hpp"

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/io_runtime.hpp"
#include "core/kxunits.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "model/kxstack.hpp"
#include "statements/current_action.hpp"
#include "statements/statement_stops.hpp"
#include "statements/token_args.hpp"

namespace {

using vz::statements::stop_and_abandon;
constexpr std::int32_t prog = termination::prog_err_id;
constexpr std::string_view line_break = "\\\\n";

// A fresh line holds positions 6 to 75: 70 characters.
constexpr std::size_t maxadd = 70;

enum class destination { terminal, inf, both, unit };

// The lines of text being built, and where they go.
class text_lines {
 public:
  text_lines(destination to, std::int32_t outun) : to_(to), outun_(outun) { line_.fill(' '); }

  // A piece of an object's text: a long piece (over 37 characters) always starts a new line.
  void piece(std::string_view p, vz::errmes_t& errmes) {
    if (!(p.size() <= 37 && chpos_ + p.size() <= 75)) write_out(false, errmes);
    place_wrapped(p, errmes);
  }
  // The text of any other token.
  void add(std::string_view a, vz::errmes_t& errmes) {
    if (a.empty()) return;
    if (chpos_ + a.size() > 75) write_out(false, errmes);
    place_wrapped(a, errmes);
  }
  // After an object or a token without text: a full line is written out.
  void settle(vz::errmes_t& errmes) {
    if (chpos_ > 75) write_out(false, errmes);
  }
  void finish(vz::errmes_t& errmes) {
    if (chpos_ > 6) write_out(true, errmes);
  }

 private:
  // A text longer than a fresh line holds goes on as many fresh lines as it needs.
  void place_wrapped(std::string_view a, vz::errmes_t& errmes) {
    while (a.size() > maxadd) {
      place(a.substr(0, maxadd));
      write_out(false, errmes);
      a.remove_prefix(maxadd);
    }
    place(a);
  }
  void place(std::string_view a) {
    for (std::size_t i = 0; i < a.size(); ++i) line_[chpos_ - 1 + i] = a[i];
    chpos_ += a.size();
  }
  void write_out(bool final_line, vz::errmes_t&) {
    const std::string_view text(line_.data(), chpos_ - 1);
    const std::string_view trimmed = vz::trim_right(text);
    if (to_ == destination::terminal || to_ == destination::both)
      vz_output::vz_to_out('t', 0, " ", trimmed, line_break);
    if (to_ == destination::inf || to_ == destination::both) {
      std::int32_t ios = vz::io::write_line(kxunits::infun, "     " + std::string(text));
      if (ios == 0) ios = vz::io::write_line(kxunits::infun, "");
      if (ios != 0) {
        termination::error_stop("KXCNDM2", "E-WRITE ERROR", termination::write_err_id, ios, kxunits::infun);
        vz::statements::abandon();
      }
    }
    if (to_ == destination::unit) {
      if (final_line)
        vz_output::vz_to_out('f', outun_, trimmed);
      else
        vz_output::vz_to_out('f', outun_, trimmed, line_break);
    }
    for (std::size_t i = 0; i < 5; ++i) line_[i] = ' ';
    chpos_ = 6;
  }

  destination to_;
  std::int32_t outun_;
  std::array<char, 75> line_{};
  std::size_t chpos_ = 6;
};

// A name from a table of names, without trailing blanks (at least its first character).
template <std::size_t N>
std::string name_in(const vz::farray<vz::ftext<N>>& names, std::int32_t n, std::int32_t capacity,
                    vz::errmes_t& errmes) {
  if (n < 1 || n > capacity || n > names.size())
    stop_and_abandon("KXCNDM2", "E-Name number out of range", prog, errmes);
  const vz::ftext<N>& t = names(n);
  return t.blank() ? std::string(t.view().substr(0, 1)) : std::string(t.trimmed());
}

std::string two_digits(std::int32_t n) {
  if (n < 0 || n > 99) return "**";
  return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

std::string signed_number(std::int32_t n) {
  return (n < 0 ? "-" : "+") + std::to_string(std::llabs(static_cast<long long>(n)));
}

// The condition markers: "a" ALL, "s" sum, product or extremum, "e" conditional expression.
void push_marker(std::string_view m, vz::errmes_t& errmes) {
  if (kxstack::tpmosk + 1 > kxstack::mmmosk) {
    kxstack::kxamok("d", kxstack::mmmosk + 1, kxstack::mmmosk + 1, errmes);
    if (kxstack::tpmosk + 1 > kxstack::mmmosk) vz::statements::abandon();
  }
  ++kxstack::tpmosk;
  kxstack::mosk(kxstack::tpmosk) = m;
}

bool one_of(const vz::ftext<6>& op, std::initializer_list<std::string_view> codes) {
  for (std::string_view c : codes)
    if (op == c) return true;
  return false;
}

}  // namespace

void kxcndm2(std::string_view caller, std::int32_t unit, std::int32_t maxsiz, const vz::text_array& array,
             std::int32_t stpos, std::int32_t endpos, std::string_view mode, std::int32_t outun,
             const vz::statements::token_tables& tables, const vz::statements::token_names& names,
             vz::errmes_t& errmes) {
  const std::int32_t mmncs = tables.mmncs, mmnvc = tables.mmnvc, mmnst = tables.mmnst, numst = tables.numst;
  const std::int32_t mmel = names.mmel, mmnin = names.mmnin;
  const auto& stnam = tables.stnam;
  const auto &csnam = names.csnam, &stel = names.stel, &innam = names.innam;
  const auto& vcnam = names.vcnam;
  const auto& stadd = names.stadd;
  vz::statements::guarded([&] {
    VZ_ROUTINE("KXCNDM2");
    const bool kavro = vz::text_equal(caller, "kavro");
    if (!kavro && !vz::text_equal(caller, "kvdx"))
      stop_and_abandon("KXCNDM2", "E-unexpected caller: " + std::string(caller), prog, errmes);
    destination to = destination::terminal;
    if (vz::text_equal(mode, "TER"))
      to = destination::terminal;
    else if (vz::text_equal(mode, "INF"))
      to = destination::inf;
    else if (vz::text_equal(mode, "BOT"))
      to = destination::both;
    else if (vz::text_equal(mode, "FIL"))
      to = destination::unit;
    else
      stop_and_abandon("KXCNDM2", "E-Invalid MODE value: " + std::string(mode), prog, errmes);
    if (to == destination::unit && !kavro)
      stop_and_abandon("KXCNDM2", "E-Invalid MODE value for kavro: " + std::string(mode), prog, errmes);
    if ((to == destination::inf || to == destination::both) && kxunits::infun == 0)
      stop_and_abandon("KXCNDM2", "E-No INF file for MODE " + std::string(mode), prog, errmes);

    if (!kxstack::mosk.allocated()) {
      kxstack::kxamok("p", 50, 0, errmes);
      if (!kxstack::mosk.allocated()) vz::statements::abandon();
    }
    kxstack::tpmosk = 0;
    text_lines out(to, outun);
    int brtype = 1;

    constexpr std::int32_t dstmap = 50;
    vz::farray<vz::ftext<1>> isinel{vz::fdim(7)};
    vz::farray<std::int32_t> ieint{vz::fdim(7)}, ieos{vz::fdim(7)}, elstn{vz::fdim(7)}, nstmap{vz::fdim(7)};
    vz::farray<std::int32_t> stmap{vz::fdim(dstmap)}, mapos{vz::fdim(dstmap)};
    const auto index_name = [&](std::int32_t n) { return name_in(innam, n, mmnin, errmes); };
    const auto set_name = [&](std::int32_t n) { return name_in(stnam, n, mmnst, errmes); };

    std::int32_t pos = stpos;
    while (pos <= endpos) {
      const std::int32_t recno = pos;
      std::int32_t nxtpos = 0, tkint = 0, tkindn = 0, tksetn = 0, tkvnie = 0, lchar = 0, tstmap = 0;
      bool tkcond = false;
      vz::ftext<2> tktp;
      vz::ftext<6> tkop;
      vz::ftext<24> chr;
      kxnxt3(caller, unit, maxsiz, array, pos, endpos, nxtpos,
             {tktp, tkint, tkop, tkindn, tksetn, tkcond, tkvnie, isinel, ieint, ieos, elstn, chr, lchar},
             {tstmap, nstmap, dstmap, "DSTMAP declared locally in KXCNDM2", stmap, mapos}, tables, errmes);
      pos = nxtpos;

      if (tktp == "rv" || tktp == "vv" || tktp == "$p" || tktp == "ie") {
        std::string name;
        if (tktp == "rv") {
          if (tkint <= 0) {
            if (kavro) stop_and_abandon("KXCNDM2", "E-Expecting tkint greater than 0", prog, errmes);
            if (aritherror::currentigtp == "as")
              name = "Assertion";
            else if (aritherror::currentigtp == "st")
              name = "Data dependent set";
            else
              stop_and_abandon("KXCNDM2", "E-unexpected currentIGTP with tkint<0", prog, errmes);
          } else {
            name = name_in(csnam, tkint, mmncs, errmes);
          }
        } else if (tktp == "vv") {
          name = tkint == mmnvc + 1 ? std::string("Zero") : name_in(vcnam, tkint, mmnvc, errmes);
        } else if (tktp == "$p") {
          name = "$POS";
        }
        if ((tktp == "$p" || tktp == "ie") && tkvnie != 1) stop_and_abandon("KXCNDM2", "E-Expect 1", prog, errmes);
        if (tkvnie == 0) {
          out.add(name, errmes);
        } else {
          std::int32_t mapped = 0;  // mappings of the arguments before this one
          for (std::int32_t j = 1; j <= tkvnie; ++j) {
            std::string piece;
            if (j == 1 && tktp != "ie") piece = name + "(";
            for (std::int32_t m = mapped + 1; m <= mapped + nstmap(j); ++m)
              piece += name_in(csnam, stmap(m), mmncs, errmes) + "(";
            const char kind = isinel(j).at(1);
            if (kind == 'i') {
              piece += index_name(ieint(j));
            } else if (kind == 'e') {
              if (kavro) stop_and_abandon("KXCNDM2", "E-No element-name file of the model compiler", prog, errmes);
              if (elstn(j) < 1 || elstn(j) > numst || elstn(j) > stadd.size())
                stop_and_abandon("KXCNDM2", "E-Unexpected eltpos", prog, errmes);
              const std::int64_t eltpos = static_cast<std::int64_t>(stadd(elstn(j))) + ieint(j) - 1;
              if (eltpos < 1 || eltpos > mmel || eltpos > stel.size())
                stop_and_abandon("KXCNDM2", "E-Unexpected eltpos", prog, errmes);
              const vz::ftext<12>& el = stel(eltpos);
              piece += "\"" + std::string(el.blank() ? el.view().substr(0, 1) : el.trimmed()) + "\"";
            } else if (kind == '*') {
              piece += "*" + two_digits(ieint(j));
            } else {
              stop_and_abandon("KXCNDM2", "E-Invalid ISINEL value", prog, errmes);
            }
            if (ieos(j) != 0) {
              if (kind == 'e') stop_and_abandon("KXCNDM2", "E-No offset with element", prog, errmes);
              piece += signed_number(ieos(j));
            }
            for (std::int32_t m = mapped + nstmap(j); m > mapped; --m)
              piece += ")" + (mapos(m) != 0 ? signed_number(mapos(m)) : std::string());
            mapped += nstmap(j);
            if (j < tkvnie)
              piece += ",";
            else if (tktp == "$p")
              piece += " , " + set_name(tksetn) + " )";
            else if (tktp == "ie")
              piece += " ";
            else
              piece += ")";
            out.piece(piece, errmes);
          }
        }
        out.settle(errmes);
        continue;
      }

      std::optional<std::string> add;
      if (tktp == "op") {
        const auto sum_like = [&](std::string_view word, std::string_view marker) {
          std::string index = tkindn < 0 ? "*" + two_digits(-tkindn) : index_name(tkindn);
          std::string a(word);
          a += "(" + index + "," + set_name(tksetn) + (tkcond ? ":" : ",");
          if (tkcond) push_marker(marker, errmes);
          return a;
        };
        if (tkop == "(") {
          add = brtype == 1 ? "{" : brtype == 2 ? "[" : "(";
          brtype = brtype % 3 + 1;
        } else if (tkop == ")") {
          add = brtype == 1 ? ")" : brtype == 2 ? "}" : "]";
          brtype = brtype == 1 ? 3 : brtype - 1;
        } else if (one_of(tkop, {"SM", "*"})) {
          add = " * ";
        } else if (one_of(tkop, {"R+", "V+"})) {
          add = " + ";
        } else if (one_of(tkop, {"R-", "V-"})) {
          add = " - ";
        } else if (one_of(tkop, {"RN", "VN"})) {
          add = "-";
        } else if (tkop == "RP") {
          add = " ";
        } else if (tkop == ":=") {
          add = " = ";
        } else if (tkop == "/") {
          add = " / ";
        } else if (tkop == "^") {
          add = "^";
        } else if (one_of(tkop, {"LE", "LT", "GE", "GT", "EQ", "NE"})) {
          add = " " + std::string(tkop.sub(1, 2)) + " ";
        } else if (one_of(tkop, {"NOT", "AND", "OR"})) {
          add = " " + std::string(tkop.sub(1, 3)) + " ";
        } else if (tkop == "ALL") {
          std::string index = tkindn < 0 ? "*" + two_digits(-tkindn) : index_name(tkindn);
          add = "(ALL," + index + "," + set_name(tksetn) + (tkcond ? "):" : ") ");
          if (tkcond) push_marker("a", errmes);
        } else if (tkop == "IN") {
          add = "IN ";
        } else if (one_of(tkop, {"RSUM", "VSUM"})) {
          add = sum_like("SUM", "s");
        } else if (tkop == "RPROD") {
          add = sum_like("PROD", "s");
        } else if (tkop == "MAXS") {
          add = sum_like("MAXS", "s");
        } else if (tkop == "MINS") {
          add = sum_like("MINS", "s");
        } else if (tkop == "BCE") {
          add = " IF(";
          push_marker("e", errmes);
        } else if (tkop == "BCOND") {
          if (kxstack::tpmosk < 1) stop_and_abandon("KXCNDM2", "E-Expect TPMOSK > 0", prog, errmes);
          add = " ";
        } else if (tkop == "ECOND") {
          const char m = kxstack::tpmosk >= 1 ? kxstack::mosk(kxstack::tpmosk).at(1) : ' ';
          if (m != 'a' && m != 's' && m != 'e') stop_and_abandon("KXCNDM2", "E-MOSK problem", prog, errmes);
          --kxstack::tpmosk;
          add = m == 'a' ? " ) " : " , ";
        } else if (one_of(tkop, {"ESUM", "ECE", "EPROD", "EMAXS", "EMINS"})) {
          add = ")";
        } else if (one_of(tkop, {"BEQ", "EEQ", "BFM", "EFM", "BUD", "EUD", "BFARG", "EFARG", "EALL"})) {
          add = "";
        } else if (tkop == ",") {
          add = " , ";
        } else if (tkop == ";") {
          add = " ; ";
        } else if (tkop == "!") {
          add = " ! ";
        }
      } else if (tktp == "st") {
        add = set_name(tkint) + " ";
      } else if (tktp == "rc") {
        add = std::string(chr.view().substr(0, static_cast<std::size_t>(std::clamp(lchar, 0, 24))));
      } else if (tktp == "fn") {
        add = std::string(chr.blank() ? chr.view().substr(0, 1) : chr.trimmed());
      }

      if (!add) {
        std::string warning = std::string(line_break) + " %%W Record number " + std::to_string(recno) +
                              " ignored. TKTP is '" + tktp.str() + "'.";
        if (tktp == "op") warning += "  [TKOP=\"" + std::string(tkop.trimmed()) + "\"]";
        if (to == destination::terminal)
          vz_output::vz_to_out('t', 0, warning);
        else if (to != destination::unit)
          vz_output::vz_to_out('b', kxunits::infun, warning);
        termination::vzwrn("in", 1);
        errmes = "W-Unexpected token encountered in KXCNDM2";
        out.settle(errmes);
        continue;
      }
      out.add(*add, errmes);
      if (add->empty()) out.settle(errmes);
    }
    out.finish(errmes);
  });
}
