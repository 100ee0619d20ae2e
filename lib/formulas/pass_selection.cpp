#include "formulas/pass_selection.hpp"

#include <string>
#include <vector>

#include "command/run_areas.hpp"
#include "core/kvdebg.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_calls.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "run/list_writers.hpp"

namespace {

using namespace kxkvcom1;

bool internal(std::string_view routine, std::string_view message, vz::errmes_t& errmes) {
  errmes = message;
  termination::error_stop(routine, errmes.view(), termination::prog_err_id);
  return false;
}

bool is_y(const vz::ftext<1>& f) { return f.view() == "y"; }
bool is_mapping(std::int32_t c) { return csmpdm(c) > 0 && csmpcd(c) > 0; }

// One call of the choice: the pass and the rules of each kind of group.
class chooser {
 public:
  chooser(const pass_selection& p, vz::errmes_t& errmes) : p_(p), errmes_(errmes) {
    fstpas_ = p.kstep == 1 && p.kmstsl == 1 && p.ksint == 1;
    prelim_ = dxinc1::prelim;
    ps1_ = psimmod1::postsimpass1;
    ps2_ = psimmod1::postsimpass2;
    ps3_ = psimmod1::postsimpass3;
    normal_ = !prelim_ && !ps1_ && !ps2_ && !ps3_;
    accfirst_ = cplog1::cpdoac && !cplog1a::cpfstpasdoneaccrun;
  }

  bool run() {
    if (prelim_ && p_.doalli) return internal("KVRFTD", "E-PRELIM/DOALLI problem", errmes_);
    for (std::int32_t g = 1; g <= numig; ++g) doig(g) = "n";
    for (std::int32_t c = 1; c <= numcs; ++c) cscalc(c) = "n";
    if (fstpas_ && p_.inrtst != 'n' && numcs > 0) {
      vz::ftext<70> lname;
      getcvc(p_.axtun, "CSRC", vz::text_array_ref(cscalc), mmncs, 1, numcs, 1, lname, errmes_);
      if (vz::is_error(errmes_)) return false;
    }
    // Mappings recalculated where they are formed.
    for (std::int32_t c = 1; c <= numcs; ++c) {
      if (!is_mapping(c) || csmptp(c).view().size() < 2 || csmptp(c).view()[1] != 'p') continue;
      if (cspostsim(c).view() == "n" && (fstpas_ || prelim_)) mark(c);
      if (is_y(cspostsim(c)) && (ps2_ || ps3_)) mark(c);
    }
    if (p_.alluc1 || p_.alluc2) {
      const std::int32_t n = p_.slcasc ? numcs : p_.numucs;
      for (std::int32_t c = 1; c <= n; ++c) {
        if (csow(c)) continue;
        if (!p_.alluc1 || cspostsim(c).view() == "n") mark(c);
      }
    }
    if (fstpas_ && (p_.dolev || kvbas1::homotypetocheck != ' ')) {
      for (std::int32_t v = 1; v <= numvc; ++v)
        if (vclev(v) > 0) mark(vclev(v));
    }
    if (p_.pgdsim && normal_) {
      for (std::int32_t c = 1; c <= numcs; ++c)
        if (is_y(csnud(c))) mark(c);
    }
    if (p_.doeq && normal_) {
      std::int32_t pos = 0;
      for (std::int32_t v = 1; v <= numvc; ++v) {
        if (is_y(smnd(v)))
          for (std::int32_t k = 1; k <= ncsmvc(v); ++k) mark(csmvc(pos + k));
        pos += ncsmvc(v);
      }
    }
    for (;;) {
      if (!backward_sweep()) return false;
      two_entry_reads();
      if (!(prelim_ || ps2_)) break;
      if (!forward_sweep()) break;
    }
    if (kvdebg::debg(176) != 0) {
      vz_output::vz_to_out('t', 0, "DOIG values at end of KVRFTD:");
      vztoac('t', 0, mmnig, vz::text_array(doig), 1, numig, errmes_);
    }
    return true;
  }

 private:
  const pass_selection& p_;
  vz::errmes_t& errmes_;
  bool fstpas_ = false, prelim_ = false, ps1_ = false, ps2_ = false, ps3_ = false, normal_ = false;
  bool accfirst_ = false;
  bool random_ = false;  // a formula with RANDOM on its right-hand side is carried out

  static void mark(std::int32_t c) {
    if (c > 0) cscalc(c) = "y";
  }
  bool post(std::int32_t g) const { return is_y(igpostsim(g)); }
  bool model_group(std::int32_t g) const { return g <= p_.numigo; }
  std::int32_t entry(std::int32_t pos, std::int32_t k) const { return csrig(pos + k); }

  // Groups walked in this pass: post groups in post-simulation passes 2 and 3, the others in the
  // other passes.
  bool walked(std::int32_t g) const { return (ps2_ || ps3_) ? post(g) : igpostsim(g).view() == "n"; }

  bool backward_sweep() {
    std::int32_t thispos = 0;
    for (std::int32_t g = 1; g <= numig; ++g) thispos += ncsrig(g);
    std::int32_t igno = numig;
    while (igno > 0) {
      std::int32_t first = igno;
      if (igtp(igno).view() == "lp") {
        const tploopig& l = loopigarray(igtbn(igno));
        if (l.beginendtype.view() == "e") first = l.matchingigno;
      }
      if (first < 1 || first > igno) first = igno;
      const std::int32_t ntodo = igno - first + 1;
      bool loopisactive = false;
      const std::int32_t remembered = thispos;
      for (std::int32_t walk = 1; walk <= ntodo; ++walk) {
        thispos = remembered;
        for (std::int32_t g = igno; g >= first; --g) {
          thispos -= ncsrig(g);
          if (!walked(g)) continue;
          if (!apply(g, thispos, loopisactive)) return false;
          if (is_y(doig(g))) {
            loopisactive = true;
          } else if (igtp(g).view() == "lp" && loopisactive) {
            doig(g) = "y";
          }
        }
      }
      igno = first - 1;
    }
    return true;
  }

  // Displays and writes: the switch from the pass and the run's wishes.
  void output_rule(std::int32_t g, bool s, bool alls) {
    const bool ispost = post(g);
    if (ps3_) {
      if (s && ispost) {
        doig(g) = "y";
        return;
      }
    } else if (s && (fstpas_ || alls)) {
      doig(g) = ispost ? "n" : "y";
      return;
    }
    doig(g) = !ispost && accfirst_ && s ? "y" : "n";
  }

  bool apply(std::int32_t g, std::int32_t thispos, bool loopisactive) {
    const std::string_view type = igtp(g).view();
    const std::int32_t ncsiv = ncsrig(g);
    if (type == "ds") {
      if (ncsiv != 1) return internal("KVRFTD", "E-Expect NCSRIG=1 for display", errmes_);
      if (prelim_ || ps1_ || ps2_) return true;
      output_rule(g, p_.dods && (!model_group(g) || p_.dodso), p_.dsalls);
      if (is_y(doig(g))) mark(entry(thispos, 1));
    } else if (type == "wr") {
      if (prelim_ || ps1_ || ps2_) return true;
      output_rule(g, p_.dowr && (!model_group(g) || p_.dowro), p_.wtalls);
      if (is_y(doig(g))) return mark_write(g, thispos);
    } else if (type == "zd") {
      if (ncsiv > 1) return internal("KVRFTD", "E-NCSIV/zd problem", errmes_);
      if (ncsiv == 1) mark(entry(thispos, 1));
    } else if (type == "st") {
      if (ncsiv > 0 && ((!post(g) && prelim_) || (post(g) && ps2_)))
        for (std::int32_t k = 1; k <= ncsiv; ++k) mark(entry(thispos, k));
    } else if (type == "rd") {
      read_rule(g, thispos);
    } else if (type == "fm") {
      return formula_rule(g, thispos, loopisactive);
    }
    return true;
  }

  bool mark_write(std::int32_t g, std::int32_t thispos) {
    const std::int32_t w = igtbn(g);
    const char kind = wrvltp(w).view()[0];
    const bool table = wrtabletype(w).view() != "n";
    if ((kind == 'T' || kind == 'c') && table) {
      std::int32_t start = 0;
      for (std::int32_t k = 1; k < w; ++k)
        if (wrtabletype(k).view() != "n") start += numcvwritetable(k);
      for (std::int32_t k = 1; k <= numcvwritetable(w); ++k) mark(cvwritetable(start + k));
    } else if (kind == 'c') {
      mark(entry(thispos, 1));
    } else if (kind == 'T') {
      return internal("KVRFTD", "E-Expect WRVLTP to be c or v", errmes_);
    }
    return true;
  }

  void read_rule(std::int32_t g, std::int32_t thispos) {
    const std::int32_t c = entry(thispos, 1);
    const bool ispost = post(g);
    if (c > 0 && is_mapping(c)) {
      if (((fstpas_ || prelim_) && !ispost) || (ispost && (ps2_ || ps3_))) doig(g) = "y";
    } else if (p_.doalli || (c > 0 && is_y(cscalc(c)))) {
      doig(g) = "y";
    } else if (ps1_) {
      if (!ispost) doig(g) = "y";
    } else if (ps3_) {
      if (ispost) doig(g) = "y";
    } else if (prelim_) {
      if (ncsrig(g) == 2 && entry(thispos, 2) == -1) doig(g) = "y";
    }
    if (is_y(doig(g))) mark(c);
  }

  bool formula_rule(std::int32_t g, std::int32_t thispos, bool loopisactive) {
    const std::int32_t c = entry(thispos, 1);
    const std::int32_t f = igtbn(g);
    const std::int32_t ncsiv = ncsrig(g);
    const bool ispost = post(g);
    bool need = false;
    bool mapping_first_pass = false;
    if (c == -1) {
      const bool a = prelim_ ? (dxinc1::dopre || fstpas_) : (fstpas_ && !dxinc1::dopre);
      need = ispost ? ps2_ : (a || (ps2_ && (prelim_ || fstpas_)));
    } else if (c == -100) {
      need = !(prelim_ || ps2_) && p_.doas;
    } else if (c == -101 || c == -102) {
      need = loopisactive;
    } else if (c <= 0) {
      return internal("KVRFTD", "E-Unexpected CSNO here: " + std::to_string(c), errmes_);
    } else if (is_mapping(c)) {
      mapping_first_pass = (fstpas_ || prelim_) && !ispost;
      need = mapping_first_pass || (ispost && (ps2_ || ps3_));
    } else {
      need = p_.doalli || is_y(cscalc(c));
    }
    // Formulas with random numbers are all carried out once one of them is.
    if (!mapping_first_pass) {
      const bool random_class = (!ispost && (fstpas_ || prelim_)) || (ispost && ps2_);
      const bool has_random = f >= 1 && f <= mmnfm && is_y(fmhasrandom(f));
      if (has_random && ((c == -1 && need) || (c > 0 && is_y(cscalc(c))))) random_ = true;
      if (random_ && random_class && has_random) need = true;
    }
    // RAS: the three key coefficients.
    if (f >= 1 && f <= mmnfm && (fmhasras(f).view() == "y" || fmhasras(f).view() == "Y")) {
      if (ncsiv != 7 && ncsiv != 8) {
        vz_output::vz_to_out('t', 0, "  [NCSIV=", std::to_string(ncsiv), "]");
        return internal("KVRFTD", "E-Unexpected NCSIV for RAS formula", errmes_);
      }
      const std::int32_t last = fmhasras(f).view() == "y" ? ncsiv : ncsiv - 1;
      for (std::int32_t k = last - 2; k <= last; ++k) {
        const std::int32_t key = entry(thispos, k);
        if (key > 0 && is_y(cscalc(key))) need = true;
      }
    }
    bool d = false;
    if (ps3_ && c > 0 && ispost) {
      d = true;
    } else if (ps1_ && !ispost && c >= 1 && c <= p_.numucs) {
      d = true;
    } else if (need) {
      d = true;
    }
    if (d) {
      doig(g) = "y";
      for (std::int32_t k = 2; k <= ncsiv; ++k) {
        const std::int32_t e = entry(thispos, k);
        if (e <= 0) {
          if (ps3_ || ps2_) continue;
          return internal("KVRFTD", "E-Expect CSRIG positive except on PostSimPass3 or 2", errmes_);
        }
        mark(e);
      }
    }
    if (is_y(doig(g))) mark(c);
    return true;
  }

  // Reads of two entries that share a key with a read carried out are carried out too.
  void two_entry_reads() {
    if (!(fstpas_ || prelim_)) return;
    std::int32_t thispos = 0;
    for (std::int32_t g = 1; g <= numig; ++g) thispos += ncsrig(g);
    for (std::int32_t g = numig; g >= 1; --g) {
      thispos -= ncsrig(g);
      if (igtp(g).view() != "rd" || ncsrig(g) != 2 || !is_y(doig(g))) continue;
      const std::int32_t key = entry(thispos, 2);
      const std::int32_t upto = prelim_ ? numig : g - 1;
      std::int32_t pos = 0;
      for (std::int32_t h = 1; h <= upto; ++h) {
        if (igtp(h).view() == "rd" && ncsrig(h) == 2 && csrig(pos + 2) == key) doig(h) = "y";
        pos += ncsrig(h);
      }
    }
  }

  // Assertions and writes carried out as soon as what they read is calculated in this pass; true
  // when a switch was newly set.
  bool forward_sweep() {
    bool foundnewone = false;
    std::int32_t thispos = 0;
    for (std::int32_t g = 1; g <= numig; ++g) {
      const std::int32_t ncsiv = ncsrig(g);
      const bool ispost = post(g);
      const bool refused_here = (ispost && prelim_) || (!ispost && ps2_);
      if (igtp(g).view() == "fm" && ncsiv >= 1 && entry(thispos, 1) == -100) {
        if (refused_here || kvbas1::doasch == 'n') {
          doig(g) = "n";
        } else {
          bool ready = true;
          for (std::int32_t k = 2; k <= ncsiv; ++k) {
            const std::int32_t e = entry(thispos, k);
            if (prelim_) {
              if (e > 0 && cscalc(e).view() == "n") ready = false;
            } else if (e > 0 && is_y(cspostsim(e)) && !is_y(cscalc(e))) {
              ready = false;
            }
          }
          if (ready) {
            if (!is_y(doig(g))) foundnewone = true;
            doig(g) = "y";
          } else {
            doig(g) = "n";
          }
        }
      } else if (igtp(g).view() == "wr") {
        if (refused_here || !p_.dowr) {
          doig(g) = "n";
        } else if (ncsiv >= 1 && entry(thispos, 1) > 0) {
          if (is_y(cscalc(entry(thispos, 1)))) {
            if (!is_y(doig(g))) foundnewone = true;
            doig(g) = "y";
          } else {
            doig(g) = "n";
          }
        }
      }
      thispos += ncsiv;
    }
    return foundnewone;
  }
};

}  // namespace

void kvrftd(const pass_selection& p, vz::errmes_t& errmes) {
  // The reads of this choice are not echoed.
  vz::ftext<5> echo;
  vzeha(echo, errmes);
  vzseha("off", errmes);
  chooser(p, errmes).run();
  vz::errmes_t e;
  vzseha(echo.view(), e);
}

void kvrlut(vz::errmes_t& errmes) {
  VZ_ROUTINE("KVRLUT");
  for (std::int32_t i = 1; i <= numrd; ++i) {
    if (rdtxor(i).view() != "s") continue;
    const std::int32_t flno = rdfln(i);
    if (flno < 1 || flno > numfl) {
      internal("KVRLUT", "E-FLNO out of range", errmes);
      return;
    }
    if (rddrls(i) > flrls(flno)) flrls(flno) = rddrls(i);
  }
  for (std::int32_t f = 1; f <= numfl; ++f)
    if (flrls(f) > 0) flrls(f) = 16 * flrls(f) + 1;
}

void kvlssw(std::int32_t numigo, bool isfnlv, vz::ftext<2>& shactp, std::int32_t& shacno, bool& noxssw,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("KVLSSW");
  (void)errmes;
  // The write number of each group: the count of "wr" groups up to it.
  std::vector<std::int32_t> wrno(static_cast<std::size_t>(numig) + 1, 0);
  std::int32_t n = 0;
  for (std::int32_t g = 1; g <= numig; ++g) {
    if (igtp(g).view() == "wr") ++n;
    wrno[static_cast<std::size_t>(g)] = n;
  }
  const auto qualifies = [&](std::int32_t g) {
    if (igtp(g).view() != "wr" || igpostsim(g).view() != "n") return false;
    const std::int32_t f = wrfln(wrno[static_cast<std::size_t>(g)]);
    return f != -1 && f >= 1 && f <= numfl && fltyp(f).view() == "new";
  };
  shactp = "1";
  shacno = 0;
  for (std::int32_t g = numig; g >= 1; --g) {
    if (qualifies(g)) {
      shactp = "wr";
      shacno = g;
      break;
    }
  }
  for (std::int32_t g = numig; g >= numigo + 1 && g >= 1; --g) {
    if (qualifies(g)) {
      shactp = "wr";
      shacno = g;
      noxssw = false;
      return;
    }
  }
  noxssw = true;
  if (isfnlv) {
    shactp = "eu";
    shacno = numig + 1;
  }
}
