// The model tables. For every kind of model object or statement (set, subset, logical file, read,
// write, display, transfer, coefficient, variable, equation block, update, formula, set mapping,
// instruction group, loop) a family of parallel arrays indexed by the object's number 1..count,
// with a capacity mmn.. (the allocated length) and a count num.. (the entries in use). Where each
// entry owns a variable number of values, the values of all entries lie end to end in one flat
// list, entry i owning the run after those of entries 1..i-1. The tables are filled from the
// Auxiliary Table file (the header that fills a field is named beside it) and, for the extra
// statements of the Command file, by the statement parser.
//
// Allocators: the program-part allocators (allig, allfm, ... allst, allss) are the ones the
// programs call; they call the shared-part allocators (kxalst, kxkvalcs ...) of the arrays the
// programs share with the model compiler. Every allocator reports its failures itself under its
// own name (24200 allocation, 24300 release, 15300 an unexpected action) and none of them enters
// the call-information stack.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "model/logical.hpp"

namespace kxkvcom1 {

// ---- Records ------------------------------------------------------------------------------------

// The begin or end of a loop of the statement list.
struct tploopig {
  std::int32_t igno = 0;           // instruction group that opens or closes the loop
  vz::ftext<1> beginendtype;       // "b" begin, "e" end
  std::int32_t indexnumber = 0;    // the loop's index
  std::int32_t setnumber = 0;      // set over which the index runs
  std::int32_t matchingigno = 0;   // instruction group of the matching end (begin)
  std::int32_t loopvalue = 0;      // current element number of the index while the loop runs
  vz::ftext<32> loopname;
  std::int32_t looplevel = 0;      // nesting depth
  std::int32_t switch_axsun = 0;   // unit of the Auxiliary Statement file section of the loop
  bool echostatus = false;
};

// One timed submatrix (the part of an equation block that belongs to one variable).
struct tpsmcpuinfo {
  std::int32_t vcno = 0;
  std::int32_t eqno = 0;
  float cputime = 0.0F;
};

// Value vectors of one coefficient (the programs keep values in their generated storage and
// leave these unallocated).
struct tpcharvec {
  vz::farray<char> vector;
};
struct tpintvec {
  vz::farray<std::int32_t> vector;
};
struct tpsinglevec {
  vz::farray<float> vector;
};
struct tpdoublevec {
  vz::farray<double> vector;
};

// ---- Capacities and counts ------------------------------------------------------------------------
inline std::int32_t mmnst = 0, numst = 0;  // sets
inline std::int32_t mmnss = 0, numss = 0;  // subset relations
inline std::int32_t mmnfl = 0, numfl = 0;  // logical files
inline std::int32_t mmnrd = 0, numrd = 0;  // reads
inline std::int32_t mmnwr = 0, numwr = 0;  // writes
inline std::int32_t mmnds = 0, numds = 0;  // displays
inline std::int32_t mmntr = 0, numtr = 0;  // transfers
inline std::int32_t mmncs = 0, numcs = 0;  // coefficients
inline std::int32_t mmnvc = 0, numvc = 0;  // variables
inline std::int32_t mmneq = 0, numeq = 0;  // equation blocks
inline std::int32_t mmnud = 0, numud = 0;  // update statements
inline std::int32_t mmnfm = 0, numfm = 0;  // formulas
inline std::int32_t mmnmf = 0, nummf = 0;  // set mappings
inline std::int32_t mmnig = 0, numig = 0;  // instruction groups
inline constexpr std::int32_t dimloopigarray = 600;
inline constexpr std::int32_t dimloopigstack = 500;
inline std::int32_t numloopig = 0;         // loops ("NMLP")

// ---- Sets (capacity mmnst) ------------------------------------------------------------------------
// Shared part (kxalst).
inline vz::farray<vz::ftext<12>> stnam;   // name ("STNM")
inline vz::farray<std::int32_t> stszub;   // largest size: positions reserved in the element store ("SZUB")
inline vz::farray<vz::ftext<1>> stnamedby;  // "u" named by the model, "s" by the program; "u" at start
inline vz::farray<vz::ftext<1>> stszst;   // size given as "f" fixed, "c" by coefficient stszcn, "e" expression ("STZS")
inline vz::farray<std::int32_t> stadd;    // position of the first element name in dxinc3 ("ELAD")
inline vz::farray<vz::ftext<1>> stelst;   // element status "f", "k", "u", "E" ... ("ELST")
inline vz::farray<std::int32_t> stszcn;   // integer coefficient giving the size ("STZC")
inline vz::farray<std::int32_t> stelfn;   // logical file of the element names ("STEF")
inline vz::farray<vz::ftext<4>> stelhd;   // header of the element names ("STEH")
inline vz::farray<vz::ftext<1>> sttp;     // "i" intertemporal, "n" not ("STTP")
inline vz::farray<vz::ftext<1>> stpostsim;  // "y", "n", "?" not filled yet ("STPS")
inline vz::farray<std::int32_t> stiscn;   // intertemporal: coefficient of the first time value ("STIS")
inline vz::farray<std::int32_t> stiecn;   // ... of the last time value ("STIE")
inline vz::farray<std::int32_t> stisin;   // constant added to the first time value ("STSI")
inline vz::farray<std::int32_t> stiein;   // constant added to the last time value ("STEI")
inline vz::farray<vz::ftext<6>> stistm;   // stem of the element names ("STTM")
inline vz::farray<vz::ftext<80>> stlb;    // label ("STLB")
// The construction that makes set s: the code that "STIS" and "STIE" both give (-100 complement,
// -130 equality, -140 product, -150 expression, -200 selection, -210 ranking), 0 for none.
inline std::int32_t set_construction(std::int32_t s) {
  const std::int32_t c = stiscn(s);
  const bool code = c == -100 || c == -130 || c == -140 || c == -150 || c == -200 || c == -210;
  return code && stiecn(s) == c ? c : 0;
}
// Whether a construction is made from a set of the model (its number in stisin).
inline bool construction_from_a_set(std::int32_t code) {
  return code == -130 || code == -140 || code == -200 || code == -210;
}
// Program part (allst).
inline vz::farray<std::int32_t> ssz;      // current size, -1 until known
inline vz::farray<std::int32_t> stist;    // intertemporal: time value of the first element
inline vz::farray<vz::ftext<1>> stelstorig;  // stelst as it stood at the end of start-up
// 8-byte copy of stadd over 1..mmnst (setupeladi8 .. dealleladi8).
inline vz::farray<std::int64_t> eladi8;
// Element names kept in memory by the statement parser (the model programs keep them in the
// element file instead): setelt(1..mmstel), tpstel of them in use.
inline vz::farray<vz::ftext<12>> setelt;
inline std::int32_t mmstel = 0, tpstel = 0;

// ---- Subset relations (capacity mmnss): set ssltsn is a subset of set ssbgsn ------------------------
// Shared part (kxalss).
inline vz::farray<std::int32_t> ssltsn;   // the smaller set ("SSLS")
inline vz::farray<std::int32_t> ssbgsn;   // the larger set ("SSBS")
inline vz::farray<std::int32_t> ssenfn;   // logical file of the element numbers, 0 none ("SSEF")
inline vz::farray<vz::ftext<4>> ssenhd;   // header of the element numbers ("SSEH")
inline vz::farray<vz::ftext<1>> sstp;     // kind "s", "e", "n", "f" ("SSTP")
inline vz::farray<vz::ftext<1>> sspostsim;  // "y", "n", "?" ("SSPS")
// Program part (allss); -9653 until computed.
inline vz::farray<std::int64_t> ssios;    // offset of the small set in the big set (mmnss)
inline vz::farray<std::int64_t> ssmpst;   // start of the subset map in dxinc6::ssmp (mmnss + 1)
// 4-byte copies (dxinc6::setupssi4 .. deallssi4).
inline vz::farray<std::int32_t> ssmpsti4;
inline vz::farray<std::int32_t> ssiosi4;

// ---- Logical files (capacity mmnfl) -----------------------------------------------------------------
// Shared part (kxalfl).
inline vz::farray<vz::ftext<20>> fllnam;  // logical name ("FLLN")
inline vz::farray<vz::ftext<1>> flstat;   // "a" when the FILE statement gives the actual name ("FLST")
inline vz::farray<vz::ftext<40>> flanam;  // that actual name ("FLAN")
inline vz::farray<vz::ftext<3>> fltyp;    // "old", "new", "wuv", "und" ("FLTP")
inline vz::farray<vz::ftext<3>> fltoo;    // text output order "col", "row", "sso", "sse" ("FLTO")
inline vz::farray<vz::ftext<1>> flfm;     // "h" Header Array, "t" text, "g" GAMS, "u" ("FLFM")
inline vz::farray<vz::ftext<1>> flspsp;   // spreadsheet separator ("FLSP")
inline vz::farray<vz::ftext<1>> fludst;   // ("FLUS")
inline vz::farray<vz::logical> flsm;             // ("FLSM", "y"/"n")
inline vz::farray<vz::ftext<80>> fllb;    // label (not filled by the programs)
// Program part (allfl).
inline constexpr std::int32_t dimafn = 9;
inline vz::farray<vz::ftext<512>> afn;    // actual names (mmnfl x 9)
inline vz::farray<vz::ftext<1>> afs;      // "k" keep, "d" delete per actual name (mmnfl x 9)
inline vz::farray<std::int32_t> flrls;    // record length of a text data file; 0 at start
inline vz::farray<vz::ftext<4>> fludh1;
inline vz::farray<std::int32_t> flntru;
inline vz::farray<vz::ftext<1>> fltempcopy;  // "y" when the run works on a temporary copy; "n" at start

// ---- READ statements (capacity mmnrd) -------------------------------------------------------------
// Arguments (also of writes and displays), k = 1..7: positive a set number; negative minus an
// element number, the element's set in ..seteltisin.
inline constexpr std::int32_t dimarg = 7;
// Shared part (kxkvalrd).
inline vz::farray<std::int32_t> rdcsn;    // coefficient read
inline vz::farray<std::int32_t> rdfln;    // logical file ("RDFN")
inline vz::farray<vz::ftext<1>> rdinit;   // ("RDIN")
inline vz::farray<vz::ftext<1>> rdud;     // (not filled by the programs)
inline vz::farray<vz::ftext<1>> rdtp;     // ("RDTP")
inline vz::farray<vz::ftext<1>> rdifheaderexists;  // "y" skipped when the header is missing ("RDIH")
inline vz::farray<vz::ftext<4>> rdhd;     // header ("RDHD")
inline vz::farray<std::int32_t> rdarg;    // mmnrd x 7 ("RDAG")
inline vz::farray<std::int32_t> rdseteltisin;  // mmnrd x 7 ("RDEI")
inline vz::farray<vz::ftext<70>> rdlnm;   // long name ("RDLN"); blanks at start
// Program part (kvalrd).
inline vz::farray<std::int32_t> rddrls;   // values per record on a text file; 0 at start
inline vz::farray<vz::ftext<1>> rdtxor;   // "s" spreadsheet order ("RDTX")

// ---- WRITE statements (capacity mmnwr), kxkvalwr -------------------------------------------------
inline vz::farray<vz::ftext<80>> wrlb;    // ("WRLB")
inline vz::farray<std::int32_t> wrcsn;    // coefficient, or variable when wrvar ("WRCN")
inline vz::farray<std::int32_t> wrfln;    // logical file; -1 updated values ("WRFN")
inline vz::farray<vz::ftext<4>> wrhd;     // ("WRHD")
inline vz::farray<vz::ftext<70>> wrln;    // ("WRLN")
inline vz::farray<vz::ftext<1>> wrvltp;   // "c" or "v" ("WRVL")
inline vz::farray<std::int32_t> wrarg;    // mmnwr x 7 ("WRAG")
inline vz::farray<std::int32_t> wrseteltisin;  // mmnwr x 7 ("WREI")
inline vz::farray<vz::logical> wrvar;            // a variable is written ("WRVR")
inline vz::farray<vz::ftext<1>> wrtp;     // ("WRTP")
inline vz::farray<vz::ftext<1>> wrmaptp;  // ("WRMT")
inline vz::farray<vz::ftext<1>> wrtabletype;  // "n" ordinary ("WRTB")
inline vz::farray<std::int32_t> numcvwritetable;  // numbers a table write owns in cvwritetable ("WRTN")
// Coefficient and variable numbers of the table writes, write after write ("WRCV").
inline constexpr std::int32_t dimcvwritetable = 10000;
inline vz::farray<std::int32_t> cvwritetable{vz::fdim(dimcvwritetable)};
inline std::int32_t totcvwritetable = 0;

// ---- DISPLAY statements (capacity mmnds), kvalds -------------------------------------------------
inline vz::farray<vz::ftext<80>> dslb;    // ("DSLB")
inline vz::farray<std::int32_t> dscsn;    // coefficient, or minus a variable ("DSCN")
inline vz::farray<std::int32_t> dsarg;    // mmnds x 7 ("DSAG")
inline vz::farray<std::int32_t> dsseteltisin;  // mmnds x 7 ("DSEI")

// ---- TRANSFER statements (capacity mmntr), kxaltr ------------------------------------------------
inline vz::farray<vz::ftext<4>> trhd;     // ("TRHD")
inline vz::farray<std::int32_t> trfln1;   // from file ("TRF1")
inline vz::farray<std::int32_t> trfln2;   // to file ("TRF2")
inline vz::farray<vz::ftext<1>> trifheaderexists;  // ("TRIH")

// ---- Coefficients (capacity mmncs) ---------------------------------------------------------------
// Shared part (kxkvalcs).
inline vz::farray<vz::ftext<12>> csnam;   // ("CSNM")
inline vz::farray<std::int32_t> csnind;   // number of arguments 0..7 ("CNIN")
inline vz::farray<std::int32_t> csstnp;   // first argument in csstn
inline vz::farray<std::int32_t> cschlen;  // characters per value of a coefficient of strings ("CSCL")
inline vz::farray<vz::ftext<80>> cslb;    // ("CSLB")
inline vz::farray<vz::ftext<1>> cstp;     // "r" real, "i" integer, "s" strings ("CSTP")
inline vz::farray<vz::ftext<1>> csiufm;   // "y" updated by an update statement ("CSIU")
inline vz::farray<std::int32_t> csmpdm;   // set mapping: domain set ("CSMD")
inline vz::farray<std::int32_t> csmpcd;   // set mapping: codomain set ("CSMC")
inline vz::farray<vz::ftext<2>> csmptp;   // set mapping: kind ("CSMT")
inline vz::farray<vz::ftext<1>> cspostsim;  // "y" post-simulation part ("CSPI")
inline vz::farray<vz::ftext<1>> csas;     // values assigned "a" all, "s" some, "n" none ("CSAS")
inline vz::farray<std::int32_t> csvrp;    // position of the value-range restriction in csvrst ("CSRP")
inline vz::farray<std::int32_t> csdif;    // associated variable ("CSDI")
inline vz::farray<vz::logical> csow;             // not handled by the work-file writers ("CSOW"); false at start
inline vz::farray<vz::ftext<1>> csvpqtype;  // Value/Price/Quantity letter ("CSVT")
// Program part (allcs).
inline vz::farray<std::int64_t> cschwkst;  // strings: start in the character store; 0 at start
inline vz::farray<std::int32_t> csdim;    // mmncs x 7: size of argument k, 1 beyond csnind
inline vz::farray<std::int64_t> ucwkst;   // mmncs + 1 (allocated, not used by the programs)
inline vz::farray<std::int64_t> dwkpos;   // position on the Data Work file, below 1 when not there
inline vz::farray<std::int64_t> csmult;   // mmncs x 7: index multiplier of argument k
inline vz::farray<vz::ftext<1>> cssmch;   // ("CSSM")
inline vz::farray<vz::ftext<1>> cscalc;   // "y" calculated in the current pass
inline vz::farray<vz::ftext<1>> csnud;    // ("CSNU")
inline vz::farray<vz::ftext<1>> csrangecheckedthisstep;  // "y" range-checked in the current pass
inline vz::farray<tpsinglevec> dxsinglevectargetarr;
inline vz::farray<tpdoublevec> dxdoublevectargetarr;
inline vz::farray<tpintvec> dxintvectargetarr;
inline vz::farray<tpcharvec> dxcharvectargetarr;
inline vz::farray<vz::logical> csisallocated;    // the values are allocated; false at start
inline vz::farray<std::int64_t> cssize;   // number of values; -1 at start
inline vz::farray<tpsinglevec> dxucsinglevectargetarr;
inline vz::farray<tpdoublevec> dxucdoublevectargetarr;
inline vz::farray<vz::logical> csucisallocated;  // the update-change array is allocated; false at start
// Flat lists of the coefficients, allocated by the simulation-array allocators.
inline vz::farray<std::int32_t> csstn;    // argument set numbers (allocated length dxinc1::dcsstn)
inline std::int32_t ncsstn = 0;
inline vz::farray<vz::ftext<1>> csvrst;   // value-range restriction letters ("CSRT")
inline std::int32_t dcsvrs = 0;
inline std::int32_t tpcsvr = 0;
// Processor time spent updating each coefficient (allocated by the main program).
inline vz::farray<float> csudcputime;

// ---- Variables (capacity mmnvc) -------------------------------------------------------------------
// Shared part (kxkvalvc).
inline vz::farray<vz::ftext<15>> vcnam;   // ("VCNM")
inline vz::farray<std::int32_t> vcnind;   // number of arguments 0..7, mmnvc + 1 ("VNIN")
inline vz::farray<vz::ftext<1>> vctp;     // "p" percentage change, "c" ordinary change ("VCTP")
inline vz::farray<std::int32_t> vcstnp;   // first argument in vcstn
inline vz::farray<vz::ftext<1>> vcstat;   // "c" condensed, "b" backsolved, "o" omitted, "s" substituted ("VCST")
inline vz::farray<vz::ftext<80>> vclb;    // ("VCLB")
inline vz::farray<std::int32_t> ncsmvc;   // coefficients of the variable's submatrices in csmvc ("NCSV")
inline vz::farray<std::int32_t> vclev;    // levels: coefficient > 0, constant vclevc < 0, none 0 ("VCLV")
inline vz::farray<vz::ftext<16>> vclevc;  // ("VCLC")
inline vz::farray<vz::ftext<1>> vcvpqtype;  // "v", "p", "q", "u" ("VCVT")
inline vz::farray<vz::ftext<1>> vchasios;  // ("VCHO")
// Program part (allvc).
inline vz::farray<std::int32_t> ncp;      // number of components
inline vz::farray<std::int64_t> vcwkst;   // start in the results store, mmnvc + 1
inline vz::farray<std::int32_t> colbf;    // left-hand-side columns before the variable
inline vz::farray<std::int32_t> vcdim;    // mmnvc x 7: size of argument k, 1 beyond vcnind
inline vz::farray<std::int64_t> vcmult;   // mmnvc x 7: index multiplier of argument k
inline vz::farray<vz::ftext<1>> vcpgch;   // ("VCPG")
inline vz::farray<vz::ftext<1>> smnd;     // "y" the variable's submatrices are needed
inline vz::farray<std::int32_t> vcbseq;   // equation a backsolved variable comes from ("VCBE")
// Flat lists of the variables, allocated by the simulation-array allocators.
inline vz::farray<std::int32_t> vcstn;    // argument set numbers
inline std::int32_t dvcstn = 0, nvcstn = 0;
inline vz::farray<std::int32_t> csmvc;    // coefficients of the submatrices ("CSMV")
inline std::int32_t dcsmvc = 0, tcsmvc = 0;
inline vz::farray<std::int32_t> vcoccinfo;   // ("VOIN")
inline vz::farray<std::int32_t> vcoccsinfo;  // ("VOSI")
inline std::int32_t dimvcoccinfo = 0, topvcoccinfo = 0;
// Processor time of each backsolved variable (allocated by the main program).
inline vz::farray<float> vcbscputime;

// ---- Equation blocks (capacity mmneq), alleq ----------------------------------------------------
inline vz::farray<std::int32_t> eqnind;   // number of argument sets ("ENIN")
inline vz::farray<std::int32_t> eqstnp;   // first argument in eqstn
inline vz::farray<std::int32_t> neq;      // rows of the block
inline vz::farray<std::int32_t> rowbf;    // left-hand-side rows before the block
inline vz::farray<vz::ftext<1>> eqpgch;   // "y" in the equation system, "n" not ("EQPG")
inline vz::farray<vz::ftext<1>> eqstat;   // ("EQST")
inline vz::farray<vz::ftext<80>> eqlb;    // ("EQLB")
inline vz::farray<vz::ftext<20>> eqnam;   // ("EQNM")
inline vz::farray<std::int32_t> eqnsubmat;  // submatrices of the block ("ENSB")
// Argument set numbers of all blocks (alleqs, "ESTN").
inline vz::farray<std::int32_t> eqstn;
inline std::int32_t deqstn = 0, neqstn = 0;
// Blocks of status "c" and their condensation information (allocated by their reader).
inline vz::farray<vz::ftext<20>> ceqnam;
inline std::int32_t numceq = 0;
inline vz::farray<float> ceqrinfo;
inline vz::farray<std::int32_t> eqoccinfo;  // ("EOIN")
inline std::int32_t dimeqoccinfo = 0, topeqoccinfo = 0;

// ---- Update statements (capacity mmnud), allud ---------------------------------------------------
inline vz::farray<std::int32_t> udlscn;   // coefficient updated ("UDLC")
inline vz::farray<std::int32_t> udncvi;   // entries of udcvi of the update ("UDNC")
inline vz::farray<std::int32_t> udcvip;   // its first entry in udcvi ("UDCP")
inline vz::farray<vz::ftext<1>> udtp;     // ("UDTP")
// Coefficients and variables of the right-hand sides (alludcvi, "UDCV").
inline vz::farray<std::int32_t> udcvi;
inline std::int32_t dimudcvi = 0;

// ---- Formulas (capacity mmnfm), allfm -----------------------------------------------------------
inline vz::farray<vz::ftext<1>> fmhasras;  // "y" a RAS formula ("FMHR")
inline vz::farray<std::int32_t> fmsizelhsmapinfo;  // entries of fmlhsmapinfo ("FSLM")
inline vz::farray<vz::ftext<1>> fminit;   // "y" FORMULA(INITIAL) ("FMIN")
inline vz::farray<std::int32_t> fmlscn;   // coefficient on the left-hand side, <= 0 none ("FMLC")
inline vz::farray<vz::ftext<1>> fmtp;     // "u" written in the model, "e" from condensation ("FMTP")
inline vz::farray<vz::ftext<1>> fmhasrandom;  // "y" uses random numbers ("FMRA")
// Left-hand-side map information (allocated by its reader, "FMLM").
inline vz::farray<std::int32_t> fmlhsmapinfo;
inline std::int32_t dimfmlhsmapinfo = 0, topfmlhsmapinfo = 0;
// For the writer of updated formula-initial data (allocated by it).
inline vz::farray<vz::ftext<1>> fminitwrudv;
inline vz::farray<std::int32_t> fminitwrudvfileno;
inline vz::farray<vz::ftext<4>> fminitwrudvheader;
inline vz::farray<vz::ftext<70>> fminitwrudvlongname;
// Processor time of each formula (allocated by the main program).
inline vz::farray<float> fmcputime;

// ---- Set mappings (capacity mmnmf) ----------------------------------------------------------------
// Shared part (kxalmf).
inline vz::farray<std::int32_t> mfdomain;    // ("MFDM")
inline vz::farray<std::int32_t> mfcodomain;  // ("MFCD")
inline vz::farray<vz::ftext<1>> mfneededforkvordx;  // "t" model programs, "g" simulator ("MFGT")
inline vz::farray<vz::ftext<1>> mfneededhere;  // "y" a statement of this run needs it
inline vz::farray<vz::ftext<1>> mfpostsim;
// Program part (kvallmf): position in mfvaluesarray after which the values begin; -1 none.
inline vz::farray<std::int32_t> mfskippos;
// Value store (kvallmfval); -1 a value not yet known.
inline vz::farray<std::int32_t> mfvaluesarray;
inline std::int32_t dimmfvaluesarray = 0, topmfvaluesarray = 0;

// ---- Instruction groups (capacity mmnig), allig ----------------------------------------------------
inline vz::farray<std::int32_t> ncsrig;   // entries of csrig of the statement ("NCSR")
inline vz::farray<vz::ftext<2>> igtp;     // "st", "ss", "rd", "fm", "wr", "ds", "tr", "mf", "lp", "ps" ("IGTP")
inline vz::farray<vz::ftext<1>> doig;     // "y" run in this pass, "n" skip
inline vz::farray<vz::ftext<1>> igpostsim;  // ("IGPS")
inline vz::farray<std::int32_t> iglno;    // line in the model description ("IGLN")
inline vz::farray<std::int32_t> igcno;    // column ("IGCN")
inline vz::farray<std::int32_t> igtbn;    // number of the object in its family ("IGTN")
inline vz::farray<vz::logical> igdone;           // run by the low-memory manager; false at start
// Coefficients per statement (allrig, "CSRI").
inline vz::farray<std::int32_t> csrig;
inline std::int32_t dcsrig = 0, tcsrig = 0;
// Loop records ("NMLP", "LPIG", "LPIN" ...) and the loop stack of the statement parser.
inline vz::farray<tploopig> loopigarray{vz::fdim(dimloopigarray)};
inline vz::farray<tploopig> loopigstack{vz::fdim(dimloopigstack)};
inline std::int32_t toploopigstack = 0;

// ---- Processor-time report -------------------------------------------------------------------------
inline constexpr std::int32_t dimsmtopcpuinfo = 10;
inline vz::farray<tpsmcpuinfo> smtopcpuinfo{vz::fdim(dimsmtopcpuinfo)};
inline float minsmtopcputime = 0.0F;
inline std::int32_t minsmtopcpupos = 0;

// ---- Other module variables ------------------------------------------------------------------------
// (origseedvalues, the seed of the run's random numbers, is the named part random_seed, declared
// with the seeding in core/clocks.hpp.)
inline std::int32_t maxdimptrkvprog = 0;   // largest rank of the program's arrays ("MXDP")
inline std::int32_t mxdxstr = 0;           // a size read with the auxiliary files' header
inline bool convertiinstosums = false;     // make intersection sets while checking arguments
inline bool haveconvertediinstosums = false;  // the mapping value store gets length 1
inline bool mfalldonefstpas = false;          // every mapping formula is done in the first pass
inline std::int64_t totprecsmemnow = 0, totpostcsmemnow = 0;
inline std::int64_t maxprecsmem = 0, maxpostcsmem = 0;
inline std::int64_t totucmem = 0;
inline std::int64_t maxucmem = 0, maxvcmem = 0;
// Character constants of the statements, and the strings of the formulas with their lengths,
// start positions and work space (allocated once by the main program at start-up); the place of
// each coefficient in the program's storage.
inline vz::farray<char> dxchconst;
inline std::int32_t dimdxchconst = 0;
inline vz::farray<std::int32_t> lendxchconst;
inline std::int32_t dimlendxchconst = 0;
inline vz::farray<std::int32_t> dxstrlen, dxstrstartpos;
inline std::int32_t mmdxstr = 0;
inline vz::farray<char> dxstrwork;
inline std::int32_t dimdxstrwork = 0;
inline vz::farray<std::int32_t> cspos;

void reset();

// ---- Allocators -------------------------------------------------------------------------------------
// Program part, once at start-up, capacity n (at least 1).
void alleq(std::int32_t n, vz::errmes_t& errmes);
void alleqs(std::int32_t n, vz::errmes_t& errmes);
void allud(std::int32_t n, vz::errmes_t& errmes);
void alludcvi(std::int32_t n, vz::errmes_t& errmes);
void allfm(std::int32_t n, vz::errmes_t& errmes);
void allig(std::int32_t n, vz::errmes_t& errmes);
void allrig(std::int32_t n, vz::errmes_t& errmes);
void allvc(std::int32_t n1, vz::errmes_t& errmes);
void allcs(std::int32_t n1, vz::errmes_t& errmes);
void allfl(std::int32_t n1, vz::errmes_t& errmes);
void kvalrd(std::int32_t n1, vz::errmes_t& errmes);
void kvalwr(std::int32_t n1, vz::errmes_t& errmes);
void alltr(std::int32_t n1, vz::errmes_t& errmes);
void kvalds(std::int32_t n1, vz::errmes_t& errmes);
// Program part with an action: "p" first allocation, "d" again at the new length.
void allst(std::string_view action, std::int32_t n1, vz::errmes_t& errmes);
void allss(std::string_view action, std::int32_t n1, vz::errmes_t& errmes);
void kvallmf(std::string_view action, std::int32_t n, vz::errmes_t& errmes);
void kvallmfval(std::string_view action, std::int32_t n, vz::errmes_t& errmes);

// Shared part: "p" allocate, "d" grow keeping entries 1..old capacity, "dnc" grow without.
void kxalst(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes);
void kxalss(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes);
void kxalmf(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes);
void kxkvalcs(std::string_view action, std::int32_t desval, vz::errmes_t& errmes);
// Shared part whose "d" releases and keeps nothing; any other action allocates.
void kxkvalvc(std::string_view action, std::int32_t desval, vz::errmes_t& errmes);
void kxalfl(std::string_view action, std::int32_t desval, vz::errmes_t& errmes);
void kxkvalrd(std::string_view action, std::int32_t desval, vz::errmes_t& errmes);
void kxkvalwr(std::string_view action, std::int32_t desval, vz::errmes_t& errmes);
void kxaltr(std::string_view action, std::int32_t desval, vz::errmes_t& errmes);

// ---- Lookups and derived tables -------------------------------------------------------------------
// The first mapping 1..nummf with this domain, codomain and use code ("t" or "g", compared as
// blank-padded texts); mfno 0 when there is none.
void findmfnumber(std::int32_t domainsetno, std::int32_t codomainsetno, std::string_view neededfor, bool& found,
                  std::int32_t& mfno, vz::errmes_t& errmes);
// Whether an index name (first 12 characters, case ignored) is the index of a loop on the loop
// stack; the outermost match wins. Otherwise false and -1 for every number.
void indexisloopindex2(std::string_view thisindexname, std::int32_t mmnin, const vz::farray<vz::ftext<12>>& innam,
                       bool& isloopindex, std::int32_t& indexnumber, std::int32_t& setnumber,
                       std::int32_t& loopnumber, vz::errmes_t& errmes);
void indexisloopindex(std::string_view thisindexname, std::int32_t mmnin, const vz::farray<vz::ftext<12>>& innam,
                      bool& isloopindex, std::int32_t& indexnumber, std::int32_t& setnumber, vz::errmes_t& errmes);
// Position of the value at indices(1..csnind(n)) (from 1) in coefficient n's values:
// 1 + sum of (index k - 1) x csmult(n, k); 1 for a coefficient without arguments.
void csarrpos(std::int32_t n, std::span<const std::int32_t> indices, std::int64_t& position);
// vcwkst: the variables of status "b", "c" or "B" end to end in the results store from 1;
// vcwkst(numvc + 1) = their total + 1.
void setupvcwkst(vz::errmes_t& errmes);
// eladi8 (re)built from stadd; released again.
void setupeladi8(vz::errmes_t& errmes);
void dealleladi8(vz::errmes_t& errmes);

}  // namespace kxkvcom1

namespace vz::tables {
// Brings the subset offsets and map starts (ssios, ssmpst) to the subset capacity after the
// subset family has grown, keeping entries 1..old_capacity; the new entries are -9653.
void grow_subset_program_part(std::int32_t old_capacity, vz::errmes_t& errmes);
}  // namespace vz::tables
