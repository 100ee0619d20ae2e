// The groups of option statements read at their places in the order of the option statements:
// LU, MA48, share memory and complementarity; information files, check-on-read, duplicate
// headers, coefficient initialisation, servants, header versions, homogeneity and threads.
#include <array>
#include <cstdint>
#include <string>

#include "command/cmf_numbers.hpp"
#include "command/kvsim_vz.hpp"
#include "core/vzbas1_variables.hpp"
#include "command/ma50flo_settings.hpp"
#include "command/option_statements.hpp"
#include "command/run_file_names.hpp"
#include "command/stmt_access.hpp"
#include "command/stmt_values.hpp"
#include "core/conversions.hpp"
#include "run/creation_info.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "memory/kvmemwf.hpp"
#include "model/kvbas1.hpp"
#include "model/kvrun1.hpp"
#include "run/cmf_keys.hpp"
#include "run/mslave.hpp"
#include "run/options_dialogue.hpp"

namespace option_areas {
void reset() {
  kvchel::chstel = "wynn";
  kvincf::incflg = true;
  kvincf::incfrl = 0.0f;
  newtl::nwtask = newtl::nwtopt = newtl::nwtyes = newtl::nwmeth = false;
  newtc::nwtucd = 'c';
  newti::nwtcad = 2;
  newti::nwtext = 4;
  newtr::nwtres = 0.0f;
  newtrptlog::rnwterrinit = true;
  newtrptlog::rnwterrsubint = newtrptlog::rnwterrend = newtrptlog::rnwterrall = newtrptlog::rnwtpasend = false;
  delnewtl::delnewtavailable = delnewtl::calcnewterr = false;
  delnewti::delnewtnumber = -1;
  kvclospluszeros::solnisclosurepluszeros = false;
  kvanalpolclosure::analysepolclosure = false;
  kvanalpolclosure::analysis_written = false;
  kvmkow::markowitzpivots = false;
  kv48or::use48orig = false;
  kvlg1::clear();
}
}  // namespace option_areas

namespace option_statements {

namespace {

// The share-memory statements of the classic LU.
bool share_memory(std::string_view caller, run_options& o, vz::errmes_t& errmes) {
  constexpr std::size_t capacity = 10;
  std::array<vz::ftext<20>, capacity> words{};
  std::size_t nwords = 0;
  for (;;) {
    std::int32_t number = 0;
    cmgnck("share_memory", number, errmes);
    if (!ok(errmes)) return false;
    if (number == 0) break;
    if (nwords == capacity) {
      termination::stop("KVOPCF", "E-Too many share_memory statements", termination::user_err_id, errmes);
      return false;
    }
    vz::ftext<20> word;
    std::int32_t nextp = 0;
    cmgnwc(number, 1, 1, word, nextp, errmes);
    if (!ok(errmes)) return false;
    if (word == "=") {
      cmgnwc(number, 1, 2, word, nextp, errmes);
      if (!ok(errmes)) return false;
    }
    words[nwords++] = word;
  }
  const bool simulator_without_offer = caller.substr(0, 2) == "dx" && !o.offer_csshm;
  if (nwords == 0) {
    if (simulator_without_offer) {
      termination::stop("KVOPCF", "E-OFFER_CSSHM problem in DORVEX", termination::prog_err_id, errmes);
      return false;
    }
    return true;
  }
  bool yes = false, no = false, nocoeff = false;
  for (std::size_t i = 0; i < nwords; ++i) {
    const std::string_view w = words[i].trimmed();
    if (same_nocase(w, "yes"))
      yes = true;
    else if (same_nocase(w, "no"))
      no = true;
    else if (same_nocase(w, "no_coeff"))
      nocoeff = true;
  }
  if (yes && no) {
    note("%% Statements \"share_memory yes ;\" and \"share_memory no ;\" not both allowed.");
    termination::stop("KVOPCF", "E-Problem with share_memory statements", termination::user_err_id, errmes);
    return false;
  }
  if (simulator_without_offer) {
    termination::stop("KVOPCF", "E-OFFER_CSSHM problem in DORVEX", termination::prog_err_id, errmes);
    return false;
  }
  if (yes) {
    if (o.offer_csshm && !nocoeff) {
      kvmemwf::csshm = true;
      note(" [Sharing memory.]");
    } else {
      note(kvmemwf::csshm ? " [Sharing memory.]" : " [Sharing memory, but coefficients do not.]");
    }
    kvmemwf::nzshm = true;
  }
  return true;
}

bool default_lu(vz::errmes_t& errmes) {
  bool found = false;
  vz::ftext<80> word;
  std::int32_t ival = 0;
  float rval = 0.0f;
  cmpsc("VZLUSearchDepth", 'i', 3, found, word, ival, rval, errmes);
  if (!ok(errmes)) return false;
  if (found) m_ma50flo::lu_max_search = ival;
  cmpsc("VZLUEpsColFilter", 'r', 3, found, word, ival, rval, errmes);
  if (!ok(errmes)) return false;
  if (found) m_ma50flo::lu_eps_col = rval;
  cmpsc("VZLUMaxColDense", 'i', 3, found, word, ival, rval, errmes);
  if (!ok(errmes)) return false;
  if (found) m_ma50flo::lu_max_col_dense = ival;
  cmpsc("VZLUHarwellReuseU", 'r', 3, found, word, ival, rval, errmes);
  if (!ok(errmes)) return false;
  if (found) m_ma50flo::lu_reuse_u = rval;
  cmpyn("VZLUOptimize", "Performing no simulations but optimize the LU parameters", " ", m_ma50flo::vzluoptimize,
        errmes);
  if (!ok(errmes)) return false;
  if (!m_ma50flo::vzluoptimize) {
    note("  ");
    note(" Using Orvante optimized version of LU decompositions ");
    note(" With this option active several old options are obsolete.");
    note(" These options concern: Markowitz pivots, and those starting with pivots, MA48 and MA28. ");
    note("  ");
    vz_output::vz_to_out('t', 0, " Search depth for LU is set to ", m_str::str_from_int(m_ma50flo::lu_max_search));
    vz_output::vz_to_out('t', 0, " Column Filter threshold is set to ", m_str::str_from_re(m_ma50flo::lu_eps_col));
    vz_output::vz_to_out('t', 0, " Harwell parameter for reuse is set to ", m_str::str_from_re(m_ma50flo::lu_reuse_u));
    note("  ");
  }
  kvmemwf::nzshm = false;
  return true;
}

bool classic_lu(std::string_view caller, run_options& o, vz::errmes_t& errmes) {
  if (!share_memory(caller, o, errmes)) return false;
  bool m28 = !o.use48;
  cmpyn("M28", "Using MA28 routines (rather than MA48)", "Using MA48 routines (rather than MA28)", m28, errmes);
  if (!ok(errmes)) return false;
  o.use48 = !m28;
  cmpyn("Markowitz pivots in MA48", "Will select Markowitz pivots in MA48", "Will not select Markowitz pivots in MA48",
        kvmkow::markowitzpivots, errmes);
  if (!ok(errmes)) return false;
  cmpyn("ma48 use_original", "Will use original version of MA48 routines",
        "Will not use original version of MA48 routines", kv48or::use48orig, errmes);
  if (!ok(errmes)) return false;
  bool found = false;
  char letter = ' ';
  cmpsoc("ma48 compress", 4, "yfn", found, letter, errmes);
  if (!ok(errmes)) return false;
  if (found) {
    if (letter == 'y') {
      vzbas1_variables::compressma48a = "yes";
      note("(Will do compressions in MA48A.)");
    } else if (letter == 'f') {
      vzbas1_variables::compressma48a = "few";
      note("(Will do only a FEW compressions in MA48A.)");
    } else {
      vzbas1_variables::compressma48a = "no ";
      note("(Will NOT do compressions in MA48A.)");
    }
  } else if (kvmemwf::nzshm) {
    vzbas1_variables::compressma48a = "yes";
    note("(Will do compressions in MA48A since are sharing memory.)");
  }
  cmpsoc("ma48 increase_mmnz", 4, "smfv", found, letter, errmes);
  if (!ok(errmes)) return false;
  auto& rate = vzbas1_variables::increasemmnzratema48;
  if (found) {
    if (letter == 's') {
      rate = "slow";
      note("(Will increase MMNZ slowly in MA48.)");
    } else if (letter == 'm') {
      rate = "medium";
      note("(Will increase MMNZ at a medium rate in MA48.)");
    } else if (letter == 'f') {
      rate = "fast";
      note("(Will increase MMNZ fast in MA48.)");
    } else {
      rate = "veryfast";
      note("(Will increase MMNZ very fast in MA48.)");
    }
  } else if (kvmemwf::nzshm) {
    rate = "medium";
    note("(Will increase MMNZ at a medium rate in MA48 since are sharing memory.)");
  }
  return true;
}

}  // namespace

bool lu_statements(std::string_view caller, run_options& o, vz::errmes_t& errmes) {
  kvsim_vz::usevzlu = true;
  cmpyn("OrvanteLU", "Using Orvantes version of LU decomposition (improved version of HSL LU)",
        "Using Pre Release 12 version (HSL LU + reuse of pivots)", kvsim_vz::usevzlu, errmes);
  if (!ok(errmes)) return false;
  if (o.stsgse && kvsim_vz::usevzlu) {
    o.stsgse = false;
    note("%%W-solving modified equations not implemented for new LU algorithm.");
    note("    The option will be ignored.");
    termination::vzwrn("in", 1, "input");
  }
  cmpyn("LU decompose transpose", "Will LU decompose transpose of LHS Matrix",
        "Will LU decompose the usual LHS Matrix (not its transpose)", o.ludecomposetranspose, errmes);
  if (!ok(errmes)) return false;
  return kvsim_vz::usevzlu ? default_lu(errmes) : classic_lu(caller, o, errmes);
}

bool complementarity_statements(run_options& o, vz::errmes_t& errmes) {
  cmpyn("complementarity do_approx_run", "Will do approx run for complementarities",
        "Will not do approx run for complementarities", o.cpalsc, errmes);
  if (!ok(errmes)) return false;
  cmpyn("complementarity report_state_changes", "Will report state changes for complementarities",
        "Not reporting state changes for complementarities", o.cprpsc, errmes);
  if (!ok(errmes)) return false;
  bool found = false;
  vz::ftext<80> word;
  std::int32_t ival = 0;
  float rval = 0.0f;
  cmpsc("complementarity steps_approx_run", 'i', 4, found, word, ival, rval, errmes);
  if (!ok(errmes)) return false;
  if (found) {
    if (ival < 1) {
      termination::stop("KVOPCF", "E-Must be at least 1 Euler step in approx run", termination::user_err_id, errmes);
      return false;
    }
    o.cpstar = ival;
    vz_output::vz_to_out('t', 0, "\\\\n (Approximate run will use ", m_str::str_from_int(ival), " Euler steps.)");
  }
  cmpyn("complementarity redo_steps", "Will redo steps if state changes during approx run",
        "Will not redo steps if state changes during approx run", o.cprsar, errmes);
  if (!ok(errmes)) return false;
  cmpsc("complementarity redo_step_min_fraction", 'r', 4, found, word, ival, rval, errmes);
  if (!ok(errmes)) return false;
  if (found) {
    o.cpslmf = rval;
    if (rval < 0.0f || rval > 0.9f) {
      note("\\\\n %% redo_step_min_fraction value must be between zero and 0.9.");
      termination::stop("KVOPCF", "E-Unexpected redo_step_min_fraction", termination::user_err_id, errmes);
      return false;
    }
    vz_output::vz_to_out('t', 0, "(Complmentarities: redo_step_min_fraction set at ", m_str::str_from_re(rval), ".)");
  }
  char letter = ' ';
  cmpsoc("complementarity state/bound_error", 4, "fw", found, letter, errmes);
  if (!ok(errmes)) return false;
  if (found) {
    o.cpsbef = letter == 'f';
    note(o.cpsbef ? "(State/bound errors for complementarities will be fatal.)"
                  : "(State/bound errors for complementarities will not be fatal.)");
  }
  bool doacc = !o.cpskac;
  cmpyn("complementarity do_acc_run", "Will do accurate run for complementarities",
        "Will not do accurate run for complementarities", doacc, errmes);
  if (!ok(errmes)) return false;
  o.cpskac = !doacc;
  cmpsc("complementarity subtotals", 'c', 4, found, word, ival, rval, errmes);
  if (!ok(errmes)) return false;
  if (!found) {
    o.cpsubtotonapprox = o.cpalsc;
  } else {
    const std::string_view w = word.trimmed();
    const std::string two(w.substr(0, 2));
    if (same_nocase(two, "ap")) {
      o.cpsubtotonapprox = true;
      note("\\\\n (Subtotals will be calculated on approximate run.)");
    } else if (same_nocase(two, "ac")) {
      o.cpsubtotonapprox = false;
      note("\\\\n (Subtotals will be calculated on accurate run.)");
    } else {
      note("\\\\n %% Invalid statement \"COMPLEMENTARITY SUBTOTALS = " + std::string(w) +
           "\"\\\\n   [Should be \"APPROXIMATE\" or \"ACCURATE\" after \"=\".]");
      termination::error_stop("KVOPCF", errmes.view(), termination::inp_non_recov_err_id);
      return false;
    }
  }
  o.cpapproxassubtotset = ' ';
  cmpsoc("complementarity approx_as_subtot", 4, "flyn", found, letter, errmes);
  if (!ok(errmes)) return false;
  if (found) {
    o.cpapproxassubtotset = letter == 'y' ? 'f' : letter;
    if (o.cpapproxassubtotset == 'f')
      note("\\\\n (Approximate solution will be first subtotal.)");
    else if (letter == 'l')
      note("\\\\n (Approximate solution will be last subtotal.)");
    else
      note("\\\\n (Approximate solution will not be a subtotal.)");
  }
  return true;
}

bool pivot_file_statements(run_options& o, vz::errmes_t& errmes) {
  bool found = false;
  char letter = ' ';
  cmpsoc("pivots modify MA48", 5, "nay", found, letter, errmes);
  if (!ok(errmes)) return false;
  if (found) {
    if (letter == 'n') {
      o.modifypivotinfocmffile = "no";
      note("\\\\n (Will not modify pivots for MA48.)");
    } else if (letter == 'a') {
      o.modifypivotinfocmffile = "above";
      note("\\\\n (Will modify pivots for MA48\\\\n   only if all new entries are above diagonal in permuted LHS.)");
    } else {
      o.modifypivotinfocmffile = "yes";
      note("\\\\n (Will modify pivots for MA48\\\\n   if all new entries are above or in diagonal in permuted LHS.)");
    }
  }
  cmpsoc("pivots keep adding MA48", 6, "ny", found, letter, errmes);
  if (!ok(errmes)) return false;
  if (found) {
    if (letter == 'n') {
      o.keepaddingrupivcmffile = "no";
      note("\\\\n (Will NOT keep adding to pivot set for MA48.)");
    } else {
      o.keepaddingrupivcmffile = "yes";
      note("\\\\n (Will keep adding to pivot set for MA48.)");
    }
  }
  return true;
}

bool information_files(bool cmrtok, std::string_view root, vz::errmes_t& errmes) {
  struct info_file {
    const char* keywd;
    std::int32_t wrdno;
    bool* write;
    vz::ftext<512>* name;
    const char* what;
    std::string_view suffix;  // added to the name for the file written
  };
  const info_file files[] = {
      {"closure information file", 5, &kvrun1::wrcli, &kvrun1::clifil, "Closure Information file", {}},
      {"SVI file", 4, &kvrun1::wrsvi, &kvrun1::svifil, "SVI file", {}},
      {"condensation information file", 5, &kvrun1::wrcdi, &kvrun1::cdifil, "Condensation Information file", {}},
      {"submatrix nonzeros information file", 6, &kvrun1::wrsmz, &kvrun1::smzfil,
       "submatrix nonzeros information file", kvrun1::smzsuffix},
  };
  for (const auto& f : files) {
    std::int32_t ival = 0;
    float rval = 0.0f;
    cmpsc(f.keywd, 'c', f.wrdno, *f.write, *f.name, ival, rval, errmes);
    if (!ok(errmes)) return false;
    vzreps("cmf", cmrtok, root, *f.name, errmes);
    if (!ok(errmes)) return false;
    // One of the files the run writes from now on, by the name it is written under: a file the run
    // reads, or another it writes, is refused now rather than replaced on the first pass.
    if (*f.write && !run_file_names::note(std::string(f.name->trimmed()) + std::string(f.suffix), f.what,
                                          run_file_names::statement_beginning(std::string(f.keywd) + " ="), errmes))
      return false;
  }
  return true;
}

bool check_on_read(vz::errmes_t& errmes) {
  auto& chstel = kvchel::chstel;
  bool found = false;
  char letter = ' ';
  cmpsoc("check-on-read exact", 4, "ywn", found, letter, errmes);
  if (!ok(errmes)) return false;
  if (found) {
    if (letter == 'w') {
      note("\\\\n %% The statement \"check-on-read exact = warn ;\" is not allowed.");
      termination::stop("KVOPCF", "E-Unexpected check-on-read statement", termination::user_err_id, errmes);
      return false;
    }
    chstel.at(4) = letter;
  }
  cmpsoc("check-on-read all", 4, "ywn", found, letter, errmes);
  if (!ok(errmes)) return false;
  if (found) {
    chstel.at(1) = chstel.at(2) = chstel.at(3) = letter;
    std::int32_t other = 0;
    cmgnck("check-on-read", other, errmes);
    if (!ok(errmes)) return false;
    if (other != 0) {
      note("\\\\n %% Since is a \"check-on-read all\" statement,\\\\n  cannot have any \"check-on-read "
           "coeff|sets|elem\" ones.");
      termination::stop("KVOPCF", "E:Check-on-read problem", termination::user_err_id, errmes);
      return false;
    }
  } else {
    const std::pair<const char*, int> parts[] = {
        {"check-on-read sets", 1}, {"check-on-read elements", 2}, {"check-on-read coefficients", 3}};
    for (const auto& [keywd, pos] : parts) {
      cmpsoc(keywd, 4, "ywn", found, letter, errmes);
      if (!ok(errmes)) return false;
      if (found) chstel.at(static_cast<std::size_t>(pos)) = letter;
    }
  }
  for (std::size_t i = 1; i <= 3; ++i)
    if (chstel.at(i) == 'y') chstel.at(i) = 'f';
  return true;
}

bool duplicate_headers(vz::errmes_t& errmes) {
  bool found = false;
  char letter = ' ';
  cmpsoc("duplicate headers", 4, "dkwi", found, letter, errmes);
  if (!ok(errmes)) return false;
  if (!found) return true;
  char occurred = ' ';
  std::int32_t dupun = 0;
  vzdphs('s', letter, occurred, dupun, errmes);
  if (!ok(errmes)) return false;
  switch (letter) {
    case 'd':
      note("(Duplicate headers on any file are a fatal error.\\\\n A new file with them will be DELETED.)");
      break;
    case 'k':
      note("(Duplicate headers on any file are a fatal error.\\\\n A new file with them will be KEPT.)");
      break;
    case 'w':
      note("(Duplicate headers on any file are not a fatal error.\\\\n A warning only will be issued.)");
      break;
    default:
      note("(Duplicate headers on any file are not a fatal error.\\\\n They will be ignored - not even a warning  "
           "will be issued.)");
      break;
  }
  return true;
}

bool initialise_coefficients(vz::errmes_t& errmes) {
  bool with_s = false, with_z = false;
  vz::ftext<80> word_s, word_z;
  std::int32_t ival = 0;
  float rval = 0.0f;
  cmpsc("initialise coefficients", 'c', 4, with_s, word_s, ival, rval, errmes);
  if (!ok(errmes)) return false;
  cmpsc("initialize coefficients", 'c', 4, with_z, word_z, ival, rval, errmes);
  if (!ok(errmes)) return false;
  if (with_s && with_z) {
    note("\\\\n \"INITIALISE COEFFICIENTS =\" and\\\\n \"INITIALIZE COEFFICIENTS =\" cannot both occur.");
    termination::error_stop("KVOPCF", errmes.view(), termination::inp_non_recov_err_id);
    return false;
  }
  if (!with_s && !with_z) return true;
  const std::string_view w = (with_s ? word_s : word_z).trimmed();
  if (same_nocase(w, "yes")) {
    kvincf::incflg = true;
    kvincf::incfrl = 0.0f;
    note("\\\\n (Will initialise all coefficients to zero.)");
    return true;
  }
  if (same_nocase(w, "no")) {
    kvincf::incflg = false;
    kvincf::incfrl = 0.0f;
    note("\\\\n (Will not initialise coefficients.)");
    return true;
  }
  float value = 0.0f;
  const bool isok = cmf_numbers::read_real(with_s ? "initialise coefficients" : "initialize coefficients", w, value,
                                           errmes);
  if (!ok(errmes)) return false;
  if (isok) {
    kvincf::incfrl = value;
    kvincf::incflg = true;
    note("\\\\n (Will initialise all coefficients to " + std::string(w) + ".)");
    return true;
  }
  note("\\\\n Problem interpreting \"INITIALISE COEFFICIENTS =\" statement\\\\n  since \"" + std::string(w) +
       "\" does not represent a real number.");
  termination::error_stop("KVOPCF", errmes.view(), termination::inp_non_recov_err_id);
  return false;
}

bool servants(run_options& o, vz::errmes_t& errmes) {
  if (mslave::isslave) return true;
  if (o.ismastersetcommandline) {
    mslave::ismaster = true;
    mslave::numberslaves = o.numberslavessetcommandline;
    mslave::maxnumberslaves = mslave::numberslaves;
    vz_output::vz_to_out('t', 0, "[Will be master with ", m_str::str_from_int(mslave::numberslaves),
                         " servants (from command line)]");
    return true;
  }
  bool found = false;
  char letter = ' ';
  cmpsoc("servants", 3, "n12", found, letter, errmes);
  if (!ok(errmes)) return false;
  if (!found) return true;
  if (letter == 'n') {
    mslave::ismaster = false;
    note("\\\\n (Will not be a master program.)");
  } else {
    mslave::ismaster = true;
    mslave::numberslaves = letter - '0';
    mslave::maxnumberslaves = mslave::numberslaves;
    vz_output::vz_to_out('t', 0, "\\\\n (Will be a master program with ", m_str::str_from_int(mslave::numberslaves),
                         " servants.)");
  }
  return true;
}

bool header_versions(vz::errmes_t& errmes) {
  const std::pair<const char*, char*> versions[] = {{"writehav2", &vzbas1_variables::writehav2char},
                                                    {"writehav3", &vzbas1_variables::writehav3char}};
  for (const auto& [keywd, setting] : versions) {
    bool found = false;
    char letter = ' ';
    cmpsoc(keywd, 3, "nai", found, letter, errmes);
    if (!ok(errmes)) return false;
    if (!found) continue;
    const std::string v = keywd[8] == '2' ? "2" : "3";
    if (letter == 'n') {
      *setting = 'n';
      note("\\\\n (Will never write version " + v + " header arrays.)");
    } else if (letter == 'a') {
      *setting = 'a';
      note("\\\\n (Will always write version " + v + " header arrays.)");
    } else {
      *setting = 'y';
      note("\\\\n (Will write version " + v + " header arrays only if needed.)");
    }
  }
  return true;
}

bool homogeneity(vz::errmes_t& errmes) {
  const struct {
    const char* keywd;
    char* setting;
    const char* message;
  } tests[] = {{"homogeneity check", &kvbas1::homotypetocheck, "E-Expect r or n [1]"},
               {"homogeneity simulation", &kvbas1::autohomosimtodo, "E-Expect r or n [2]"}};
  for (const auto& t : tests) {
    bool found = false;
    vz::ftext<80> word;
    std::int32_t ival = 0;
    float rval = 0.0f;
    cmpsc(t.keywd, 'c', 4, found, word, ival, rval, errmes);
    if (!ok(errmes)) return false;
    if (!found) continue;
    const char first = word.at(1);
    if (first != 'r' && first != 'n') {
      termination::stop("KVOPCF", t.message, termination::prog_err_id, errmes);
      return false;
    }
    *t.setting = first;
  }
  return true;
}

bool threads(vz::errmes_t& errmes) {
  kvrun1::numthreadsforfm = kvrun1::numthreadsforsm = kvrun1::numthreadsforud = kvrun1::numthreadsforbs = 1;
  bool found = false;
  vz::ftext<80> word;
  std::int32_t ival = 0;
  float rval = 0.0f;
  cmpsc("threads", 'i', 3, found, word, ival, rval, errmes);
  if (!ok(errmes)) return false;
  // A run has at least one thread.
  if (found && ival < 1) {
    note("\\\\n %% The number of threads in \"threads = " + std::to_string(ival) + " ;\" must be at least 1.");
    termination::stop("KVOPCF", "E-Unexpected number of threads", termination::user_err_id, errmes);
    return false;
  }
  if (found) kvrun1::numthreadsforsm = kvrun1::numthreadsforud = ival;
  return true;
}

}  // namespace option_statements
