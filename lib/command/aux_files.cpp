#include "command/aux_files.hpp"

#include <algorithm>
#include <utility>
#include <cstring>
#include <string>
#include <vector>

#include "command/file_checks.hpp"
#include "command/input_guard.hpp"
#include "command/run_file_names.hpp"
#include "command/run_areas.hpp"
#include "command/stmt_values.hpp"
#include "core/io_runtime.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/vzrun.hpp"
#include "files/file_suffix.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_general.hpp"
#include "model/axs_splitting.hpp"
#include "model/dxinc1.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "run/cmf_root.hpp"
#include "run/command_line.hpp"
#include "run/mslave.hpp"
#include "run/open_files.hpp"

namespace {

constexpr const char* kind_word = "Auxiliary";

using vz_output::say;

// Opens the named file once as an existing unformatted file and closes it again: it exists and can
// be opened. Stops the run when it cannot.
void prove_opens(std::int32_t unit, const std::string& name, std::string_view what, vz::errmes_t& errmes) {
  bool openok = false;
  std::int32_t acrecl = 0;
  opseq(unit, name, "old", "unformatted", 0, acrecl, openok, errmes);
  if (!openok) {
    vz_output::vz_to_out('t', 0, "\\\\n %% Unable to open ", kind_word, " ", what, " file: ", name);
    vz_output::vz_to_out('t', 0, "\\\\n Inputs have been taken from the Command file: ",
                         vzbas1_variables::cmdfil.trimmed());
    errmes = "E-Unable to open " + std::string(kind_word) + " " + std::string(what) + " file";
    termination::error_stop("KVOAXF", errmes.view(), termination::user_err_id);
    return;
  }
  clseq(unit, "keep", errmes);
  if (vz::is_error(errmes)) termination::error_stop("KVOAXF", errmes.view(), termination::prog_err_id);
}

// One data record of the statement file: 4 skipped characters, then n bytes of fields.
class record_reader {
 public:
  record_reader(std::int32_t unit, vz::errmes_t& errmes) : unit_(unit), errmes_(errmes) {}
  // Reads the next record; false (after stopping the run) at the end of the file or on a bad read.
  bool next(std::size_t n) {
    buf_.assign(4 + n, ' ');
    pos_ = 4;
    const std::int32_t ios = vz::io::read_record(unit_, buf_.data(), buf_.size());
    if (ios == 0) return true;
    if (ios == vz::io::ios_end_of_file) {
      termination::error_stop("KVRAXS", errmes_.view(), termination::end_in_read_err_id, std::nullopt, unit_);
    } else {
      termination::error_stop("KVRAXS", errmes_.view(), termination::read_err_id, ios, unit_);
    }
    return false;
  }
  std::int32_t i4() {
    std::int32_t v = 0;
    std::memcpy(&v, buf_.data() + pos_, 4);
    pos_ += 4;
    return v;
  }
  bool l4() { return i4() != 0; }
  std::string_view text(std::size_t n) {
    const std::string_view t(buf_.data() + pos_, n);
    pos_ += n;
    return t;
  }

 private:
  std::int32_t unit_;
  vz::errmes_t& errmes_;
  std::string buf_;
  std::size_t pos_ = 4;
};

}  // namespace

void kvoaxf(std::string_view caller, vz::ftext<512>& axsfil, vz::ftext<512>& axtfil, std::int32_t& axsun,
            std::int32_t& axtun, bool& axsop, bool& axtop, bool iscmdf, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVOAXF");
  (void)caller;
  vzuni2("new", axsun, "AXSUN", errmes);
  vzuni2("new", axtun, "AXTUN", errmes);
  vz::ftext<20> sxs, sxt;
  std::int32_t lsxs = 4, lsxt = 4;
  vzsuf("axs", sxs, lsxs, errmes);
  vzsuf("axt", sxt, lsxt, errmes);
  vzseci(false, errmes);

  // The stems: the first rule that applies wins.
  if (mslave::isslave) {
    axsfil = mslave::thisslavexsfile;
    axtfil = mslave::thisslavextfile;
  } else if (vzbas1_variables::programfullpathnameknown) {
    const std::string_view path = vzbas1_variables::programfullpathname.trimmed();
    if (path.size() > 4) {
      bool exe = false;
      iccheq(path.substr(path.size() - 4), ".exe", exe, errmes);
      axsfil = exe ? path.substr(0, path.size() - 4) : path;
    }
    axtfil = axsfil;
  } else if (iscmdf) {
    bool found = false;
    vz::ftext<512> value;
    std::int32_t ival = 0;
    float rval = 0.0F;
    cmpsc("Auxiliary files =", 'c', 4, found, value, ival, rval, errmes);
    if (found) {
      kvecmf(value, errmes);
      axsfil = value;
      axtfil = value;
    }
  }

  const std::string axsname = std::string(axsfil.trimmed()) + std::string(sxs.trimmed());
  const std::string axtname = std::string(axtfil.trimmed()) + std::string(sxt.trimmed());
  // The files this run reads from the start: the program itself, its auxiliary files, the
  // Stored-input and Command files.
  namespace v = vzbas1_variables;
  if (v::programfullpathnameknown) input_guard::protect(v::programfullpathname.view(), "program's own binary");
  input_guard::protect(axsname, "Auxiliary Statement file");
  input_guard::protect(axtname, "Auxiliary Table file");
  if (v::sticml)
    input_guard::protect(v::stifil.view(), "Stored-input file", run_file_names::command_line_words({"-sti"}, v::stifil.view()));
  if (iscmdf) {
    input_guard::protect(kvbas1::origcmfname.view(), "Command file",
                         v::cmfcml ? run_file_names::command_line_words({"-cmf"}, kvbas1::origcmfname.view())
                                   : std::string());
    // The Command file with the parameters of the command line put in (-newcmf=) is one the run
    // writes.
    if (kvbas1::newcmffilewritten) {
      run_file_names::note(v::cmdfil.view(), "new Command file",
                           "-newcmf=" + std::string(kvbas1::newcmfnamecommandline.trimmed()), errmes);
    } else {
      input_guard::protect(v::cmdfil.view(), "Command file");
    }
  }

  vz_output::vz_to_out('t', 0, "\\\\n ", kind_word, " Statement File\\\\n ---------------------");
  prove_opens(axsun, axsname, "Statement", errmes);
  axs_splitting::split_axs_loops(axsun, axsname);
  {
    std::int32_t acrecl = 0, lusnam = 0;
    vz::ftext<512> usnam;
    opsfl(axsun, true, axsfil.trimmed(), "old", "unformatted", true, sxs.trimmed(), false, "", 0, acrecl, usnam, lusnam,
          false, axsop, errmes);
    if (!axsop) {
      say("\\\\n Unable to open Auxiliary Statement file.");
      errmes = "E-Unable to open Auxiliary Statement file";
      termination::error_stop("KVOAXF", errmes.view(), termination::user_err_id);
      return;
    }
  }

  vz_output::vz_to_out('t', 0, "\\\\n ", kind_word, " Table File\\\\n -----------------");
  prove_opens(axtun, axtname, "Table", errmes);
  vzseci(true, errmes);
  {
    std::int32_t acrecl = 0, lusnam = 0;
    vz::ftext<512> usnam;
    opsfl(axtun, true, axtfil.trimmed(), "old", "header", true, sxt.trimmed(), false, "", 0, acrecl, usnam, lusnam,
          false, axtop, errmes);
    if (!axtop) {
      say("\\\\n Unable to open Auxiliary Table file.");
      errmes = "E-Unable to open Auxiliary Table file";
      termination::error_stop("KVOAXF", errmes.view(), termination::user_err_id);
      return;
    }
  }
  vzseci(true, errmes);
  vz::ftext<5> eha;
  vzeha(eha, errmes);
  vzseha("off", errmes);
  vz::ftext<40> stamp;
  vz::ftext<70> lname;
  getcvc(axtun, "DTXT", vz::text_array_ref(stamp.data(), 40, 1), 1, 1, 1, 40, lname, errmes);
  vz_output::vz_to_out('t', 0, kind_word, " Table File was created by KAVRO ", stamp.trimmed());
  vzseha(eha.trimmed(), errmes);
}

void kvraxs(std::int32_t axsun, std::int32_t rqvno, axs_sizes& s, bool& pgdocp, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVRAXS");
  record_reader r(axsun, errmes);
  vz::ftext<4> tmp;
  bool found = false;
  psfils(axsun, "XSVN", tmp, found, errmes);
  std::int32_t version = 0;  // shown as the version found when the file has no "XSVN"
  if (found) {
    if (!r.next(4)) return;
    version = r.i4();
  }
  s.vnofl = version;
  if (!found || version != rqvno) {
    vz_output::vz_to_out('t', 0, " [RQVNO=", std::to_string(rqvno), " but version number on AXS/DXS file is ",
                         std::to_string(version), ".]");
    say("\\\\n %% This AXS/DXS file must have been written by a different version of KAVRO.\\\\n   It is not "
        "compatible with the program you are running.");
    say("\\\\n You need to rerun the current version of KAVRO first.");
    errmes = "E-Incompatible Auxiliary files";
    termination::error_stop("KVRAXS", errmes.view(), termination::user_err_id);
    return;
  }

  posfil(axsun, "BENF", tmp, errmes);
  if (!r.next(16)) return;
  s.numcvc = r.i4();
  s.xcvcsn = r.i4();
  s.numbvc = r.i4();
  s.xbvcsn = r.i4();
  if (!r.next(12)) return;
  s.numig = r.i4();
  s.tcsrig = r.i4();
  s.tcsmvc = r.i4();
  if (!r.next(4)) return;
  s.numin = r.i4();
  if (!r.next(4)) return;
  s.numfm = r.i4();
  if (!r.next(8)) return;
  s.topeqoccinfo = r.i4();
  s.topvcoccinfo = r.i4();

  posfil(axsun, "GSEN", tmp, errmes);
  if (!r.next(36)) return;
  s.mxdxrs = r.i4();
  s.mxdxis = r.i4();
  s.mxdxlg = r.i4();
  s.mxdxop = r.i4();
  s.mxdxin = r.i4();
  s.mxdxrc = r.i4();
  s.mxdxic = r.i4();
  s.mxdxns = r.i4();
  s.mxdxstr = r.i4();

  posfil(axsun, "BPNF", tmp, errmes);
  if (!r.next(17 * 4)) return;
  for (bool* b : {&s.pgdods, &s.pgdoeq, &s.pgdoud, &s.skpsmd, &s.pgdsim, &s.pgdost, &s.lowmem, &s.pgdowr, &s.ndewk,
                  &s.extuf, &s.extif, &s.anyinu, &s.ucshm, &s.pcshm, &s.oldtx, &s.pgdoas, &s.allexs})
    *b = r.l4();
  if (!r.next(15 * 4)) return;
  for (std::int32_t* v : {&s.numcs, &s.numvc, &s.numeq, &s.numfl, &s.numst, &s.numss, &s.numrd, &s.numwr, &s.numds,
                          &s.nvcstn, &s.neqstn, &s.ncsstn, &s.numas, &s.numtr, &s.numcp})
    *v = r.i4();
  if (s.numcp == 0) pgdocp = false;
  if (!r.next(5 * 4)) return;
  for (std::int32_t* v : {&s.neqpg, &s.ndspg, &s.nwrpg, &s.tnumce, &s.neqstp}) *v = r.i4();
  if (!r.next(512)) return;
  s.inffil = r.text(512);
  if (!r.next(40)) return;
  s.datexs = r.text(40);

  // Every count sizes a table or a work array: none is negative, and none is more than the two
  // auxiliary files can describe (each entry takes at least one byte of them), so that a damaged
  // file never leads to an allocation it cannot justify.
  const std::int64_t bytes =
      std::max<std::int64_t>(unit_file_bytes(axsun), 0) + std::max<std::int64_t>(unit_file_bytes(kvun1::axtun), 0);
  const std::pair<const char*, std::int32_t> counts[] = {{"condensed variables", s.numcvc},
                                                         {"argument sets of condensed variables", s.xcvcsn},
                                                         {"backsolved variables", s.numbvc},
                                                         {"argument sets of backsolved variables", s.xbvcsn},
                                                         {"instruction groups", s.numig},
                                                         {"coefficients of the statements", s.tcsrig},
                                                         {"coefficients of the variables", s.tcsmvc},
                                                         {"index names", s.numin},
                                                         {"formulas", s.numfm},
                                                         {"equation occurrences", s.topeqoccinfo},
                                                         {"variable occurrences", s.topvcoccinfo},
                                                         {"real work values", s.mxdxrs},
                                                         {"integer work values", s.mxdxis},
                                                         {"logical work values", s.mxdxlg},
                                                         {"formula operations", s.mxdxop},
                                                         {"formula integers", s.mxdxin},
                                                         {"formula reals", s.mxdxrc},
                                                         {"formula integer constants", s.mxdxic},
                                                         {"formula sets", s.mxdxns},
                                                         {"formula strings", s.mxdxstr},
                                                         {"coefficients", s.numcs},
                                                         {"variables", s.numvc},
                                                         {"equations", s.numeq},
                                                         {"logical files", s.numfl},
                                                         {"sets", s.numst},
                                                         {"subsets", s.numss},
                                                         {"reads", s.numrd},
                                                         {"writes", s.numwr},
                                                         {"displays", s.numds},
                                                         {"variable argument sets", s.nvcstn},
                                                         {"equation argument sets", s.neqstn},
                                                         {"coefficient argument sets", s.ncsstn},
                                                         {"assertions", s.numas},
                                                         {"transfers", s.numtr},
                                                         {"complementarities", s.numcp},
                                                         {"equation blocks per pass", s.neqpg},
                                                         {"displays per pass", s.ndspg},
                                                         {"writes per pass", s.nwrpg},
                                                         {"condensed equations", s.tnumce},
                                                         {"equation steps", s.neqstp}};
  for (const auto& [what, n] : counts) {
    if (n >= 0 && n <= bytes) continue;
    vz::io::inquiry q;
    vz::io::inquire_unit(axsun, q);
    vz_output::say("\\\\n %% The Auxiliary Statement file '", vz::trim_right(q.name), "' gives ", std::to_string(n),
                   " ", what, ",\\\\n  more than it and the Auxiliary Table file can hold.");
    termination::stop("KVRAXS", "E-Auxiliary Statement file not consistent", termination::user_err_id, errmes);
    return;
  }

  s.numdso = s.numds;
  s.numwro = s.numwr;
  s.numtro = s.numtr;
  s.numaso = s.numas;
  s.naspg = s.numas;
  s.numigo = s.numig;
  s.numflo = s.numfl;
  s.dodso = s.pgdods;
  s.dowro = s.pgdowr;
  s.doaso = s.pgdoas;
}

void keep_axs_sizes(const axs_sizes& s) {
  dxinc1::numcvc = s.numcvc;
  dxinc1::numbvc = s.numbvc;
  dxinc1::pgdsim = s.pgdsim;
  dxinc1::mxdxrs = s.mxdxrs;
  dxinc1::mxdxis = s.mxdxis;
  dxinc1::mxdxlg = s.mxdxlg;
  dxinc1::mxdxop = s.mxdxop;
  dxinc1::mxdxin = s.mxdxin;
  dxinc1::mxdxrc = s.mxdxrc;
  dxinc1::mxdxic = s.mxdxic;
  dxinc1::mxdxns = s.mxdxns;
  kxkvcom1::numig = s.numig;
  kxkvcom1::tcsrig = s.tcsrig;
  kxkvcom1::tcsmvc = s.tcsmvc;
  kxkvcom1::mxdxstr = s.mxdxstr;
  kxkvcom1::numcs = s.numcs;
  kxkvcom1::numvc = s.numvc;
  kxkvcom1::numeq = s.numeq;
  kxkvcom1::numfl = s.numfl;
  kxkvcom1::numst = s.numst;
  kxkvcom1::numss = s.numss;
  kxkvcom1::numrd = s.numrd;
  kxkvcom1::numwr = s.numwr;
  kxkvcom1::numds = s.numds;
  kxkvcom1::nvcstn = s.nvcstn;
  kxkvcom1::neqstn = s.neqstn;
  kxkvcom1::ncsstn = s.ncsstn;
  kxkvcom1::numtr = s.numtr;
  kxkvcom1::numfm = s.numfm;
  kxkvcom1::topeqoccinfo = s.topeqoccinfo;
  kxkvcom1::topvcoccinfo = s.topvcoccinfo;
  dxinc5::numin = s.numin;
  dxcomp::numcp = s.numcp;
}
