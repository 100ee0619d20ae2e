#include "manref/vzmanref.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/arith_checks.hpp"
#include "core/conversions.hpp"
#include "core/names.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "manref/htm_source.hpp"
#include "manref/vzref1.hpp"

namespace vzmanref {
namespace {

const bool registered = vz::state::register_reset(&reset);

// Length up to the last non-blank character, at least 1.
std::int32_t trimmed_min1(std::string_view s) {
  return std::max<std::int32_t>(1, static_cast<std::int32_t>(vz::trim_right(s).size()));
}

template <std::size_t N>
std::string_view entry_view(const std::array<char, N>& e) {
  return std::string_view(e.data(), N);
}

// Equal as blank-padded texts, case-sensitive.
bool padded_equal(std::string_view a, std::string_view b) { return vz::text_equal(a, b); }

// Stops through error_stop; true when it handed the error back (the caller then returns).
bool fail(const char* routine, const std::string& message, std::int32_t code, vz::errmes_t& errmes) {
  errmes = message;
  termination::error_stop(routine, message, code);
  return true;
}

std::string blanks(std::int32_t n) { return std::string(static_cast<std::size_t>(std::max(0, n)), ' '); }

void put_line(std::span<char> buf, const std::string& text) {
  std::fill(buf.begin(), buf.end(), ' ');
  std::memcpy(buf.data(), text.data(), std::min(buf.size(), text.size()));
}

// The references whose ground the pages of docs/ cover (they ship with the programs, the manual
// does not): the Command-file statements and their options, the closure, shocks and methods
// (docs/statements.md), the Command-file parameters of the start-up words (docs/runs.md). A
// reference that the pages do not cover (memory, the LU, structurally singular systems, the model
// language's sets and files) has no row.
struct docs_row {
  std::string_view id;
  std::string_view page;
};
constexpr docs_row docs_rows[] = {
    {"vzd3.2.7", "docs/runs.md"},       {"cmfparm", "docs/runs.md"},         {"newcmf", "docs/runs.md"},
    {"vzd3.4.4", "docs/statements.md"}, {"vzd3.5.2.4", "docs/statements.md"}, {"vzd3.5.2.6", "docs/statements.md"},
    {"vzd3.5.5.3", "docs/statements.md"}, {"vzd3.5.5.4b", "docs/statements.md"}, {"vzd3.5.8", "docs/statements.md"},
    {"vzd3.7.5", "docs/statements.md"}, {"vzd3.7.6", "docs/statements.md"},  {"vzd3.7.7.1", "docs/statements.md"},
    {"vzd3.12.2", "docs/statements.md"}, {"vzd3.13.3", "docs/statements.md"}, {"vzd3.14", "docs/statements.md"},
    {"vzd3.14.4", "docs/statements.md"},
    {"vzd3.16.5.6", "docs/statements.md"}, {"vzd3.18", "docs/statements.md"}, {"vzd5.5.2.1", "docs/statements.md"},
    {"vzd9.7.4", "docs/statements.md"},
};

// After a reference, the page of docs/ that covers the same ground, where there is one.
void docs_line(std::string_view manrefid) {
  const std::string_view id = vz::trim_right(manrefid);
  for (const docs_row& r : docs_rows)
    if (r.id == id) return vz_output::vz_to_out_1('t', 0, "  (See " + std::string(r.page) + ".)");
}

}  // namespace

std::string_view docs_page(std::string_view manrefid) {
  const std::string_view id = vz::trim_right(manrefid);
  for (const docs_row& r : docs_rows)
    if (r.id == id) return r.page;
  return {};
}

void reset() {
  use_vzmanref = true;
  vzmanref_writetopicid = true;
  vzrefinitialised = false;
  nmanref = 0;
  manref_id.fill({});
  manref_sectionno.fill({});
  manref_text.fill({});
  manref_creation_date = 0;
  mr_cd_pstring.clear();
  len_mr_cd_pstring = 0;
  havehtmmanrefs = false;
  htm_nmanref = 0;
  htm_manref_creation_date = 0;
  htm_manref_id.fill({});
  htm_manref_sectionno.fill({});
  htm_manref_text.fill({});
  htm_manref_id_fwidth = htm_manref_sectionno_fwidth = htm_manref_text_fwidth = 0;
  htm_mr_cd_pstring.clear();
  len_htm_mr_cd_pstring = 0;
  fullnamevzhtmmanfile = "???";
  lenfullnamevzhtm = 0;
}

void vzfmtmrtts(std::string_view manrefid, std::string_view secno, std::string_view longtext,
                bool writetopicid, std::int32_t reqmaxll, std::int32_t lhmargin1,
                std::span<char> manrefmess1, std::int32_t& lenmanrefmess1, std::int32_t lhmargin2,
                std::span<char> manrefmess2, std::int32_t& lenmanrefmess2, bool& writetwolines,
                vz::errmes_t& errmes) {
  VZ_ROUTINE("VZFMTMRTTS");
  const char* me = "VZFMTMRTTS";
  std::int32_t m = reqmaxll;
  if (reqmaxll == 0) {
    m = defaultmaxll;
  } else if (reqmaxll < defaultminll || reqmaxll > defaultmaxll) {
    vz_output::vz_to_out('t', 0, "VZFMTMRTTS: ReqMaxLL=", m_str::str_from_int(reqmaxll));
    fail(me, "E-ReqMaxLL out of allowed range", termination::prog_err_id, errmes);
    return;
  }
  std::fill(manrefmess1.begin(), manrefmess1.end(), ' ');
  std::fill(manrefmess2.begin(), manrefmess2.end(), ' ');
  lenmanrefmess1 = 0;
  lenmanrefmess2 = 0;
  writetwolines = false;
  if (static_cast<std::int32_t>(manrefmess1.size()) < m || static_cast<std::int32_t>(manrefmess2.size()) < m) {
    fail(me, "E-length of ManRefMess1/2 too small.", termination::prog_err_id, errmes);
    return;
  }

  const std::string_view sec = secno.substr(0, static_cast<std::size_t>(trimmed_min1(secno)));
  std::string line1 = blanks(lhmargin1) + "[See " +
                      (sec.find('.') != std::string_view::npos ? "Section" : "Chapter") + " " +
                      std::string(sec) + " of the ORVANTE Manual, \"";
  const auto l1 = static_cast<std::int32_t>(vz::trim_right(line1).size());

  const std::int32_t lt = trimmed_min1(longtext);
  const std::string t(longtext.substr(0, std::min<std::size_t>(lt, longtext.size())));
  auto tpart = [&](std::int32_t a, std::int32_t b) {  // T(a:b), 1-based, empty when a > b
    if (a > b) return std::string();
    return t.substr(static_cast<std::size_t>(a - 1), static_cast<std::size_t>(b - a + 1));
  };
  const std::string closer = "\".]";
  const std::string_view idtrim = vz::trim_right(manrefid);
  std::string idtext = "[TopicID:" +
                       (idtrim.size() < 2 ? std::string(1, manrefid.empty() ? ' ' : manrefid[0])
                                          : std::string(idtrim)) +
                       "]";
  idtext.resize(lentidm, ' ');
  const std::string ipart(vz::trim_right(idtext));
  const auto li = static_cast<std::int32_t>(ipart.size());
  const std::int32_t m2 = lhmargin2;

  const std::int32_t w = std::max(0, std::min(lt, m - l1));
  std::int32_t b = 0;
  for (std::int32_t k = w; k >= 1; --k) {
    if (t[static_cast<std::size_t>(k - 1)] == ' ') {
      b = k;
      break;
    }
  }

  std::string line2;
  bool cut2 = false;
  if (writetopicid) {
    if (l1 + lt + 3 + li <= m) {
      line1 += t + closer + ipart;
    } else {
      writetwolines = true;
      if (l1 + lt + 3 <= m) {
        line1 += t + closer;
        line2 = blanks(m2) + ipart;
      } else if (b == 0) {
        line1[static_cast<std::size_t>(l1 - 1)] = ' ';
        line2 = blanks(m2) + "\"" + t + closer;
        if (m2 + 1 + lt + 3 + li <= m) {
          line2 += ipart;
        } else {
          cut2 = m2 + 1 + lt + 3 > m;
        }
      } else if (m2 + (lt - b) + 3 + li <= m) {
        line1 += tpart(1, b - 1);
        line2 = blanks(m2) + tpart(b + 1, lt) + closer + ipart;
      } else if (m2 + (lt - (m - l1)) + 3 + li <= m) {
        line1 += tpart(1, m - l1);
        line2 = blanks(m2) + tpart(m - l1 + 1, lt) + closer + ipart;
      } else {
        line1 += tpart(1, b - 1);
        line2 = blanks(m2) + tpart(b + 1, lt) + closer;
        cut2 = m2 + (lt - b) + 3 > m;
      }
    }
  } else {
    if (l1 + lt + 3 <= m) {
      line1 += t + closer;
    } else {
      writetwolines = true;
      if (b == 0) {
        for (std::int32_t k = l1 - 2; k <= l1; ++k) line1[static_cast<std::size_t>(k - 1)] = ' ';
        line2 = blanks(m2) + "\"" + t + closer;
      } else {
        line1 += tpart(1, b - 1);
        line2 = blanks(m2) + tpart(b + 1, lt) + closer;
      }
      cut2 = static_cast<std::int32_t>(vz::trim_right(line2).size()) > m;
    }
  }
  if (cut2) {
    line2.resize(std::max<std::size_t>(line2.size(), static_cast<std::size_t>(m)), ' ');
    line2.replace(static_cast<std::size_t>(m - 7), 7, "...\".] ");
    line2.resize(static_cast<std::size_t>(m));
  }

  put_line(manrefmess1, line1);
  put_line(manrefmess2, line2);
  const std::string_view v1(manrefmess1.data(), manrefmess1.size());
  const std::string_view v2(manrefmess2.data(), manrefmess2.size());
  lenmanrefmess1 = trimmed_min1(v1);
  lenmanrefmess2 = trimmed_min1(v2);
  if (lenmanrefmess1 > m || lenmanrefmess2 > m) {
    vz_output::vz_to_out('t', 0, "lenManRefMess1=", m_str::str_from_int(lenmanrefmess1), "\\\\nManRefMess1=",
                         v1.substr(0, static_cast<std::size_t>(lenmanrefmess1)));
    vz_output::vz_to_out('t', 0, "lenManRefMess2=", m_str::str_from_int(lenmanrefmess2), "\\\\nManRefMess2=",
                         v2.substr(0, static_cast<std::size_t>(lenmanrefmess2)));
    fail(me, "E-lenManReffMess1/2 too big, something went wrong", termination::prog_err_id, errmes);
  }
}

void vzmrcdps(std::int32_t dateint, vz::ftext<mm_mr_cd_pstring>& pstring, std::int32_t& lenpstring,
              vz::errmes_t& errmes) {
  VZ_ROUTINE("VZMRCDPS");
  static constexpr const char* months[12] = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
  vz::ftext<20> text;
  std::int32_t len = 0;
  vzpitc(dateint, text, len, errmes);
  if (vz::is_error(errmes)) return;
  const std::string digits(text.view().substr(0, static_cast<std::size_t>(len)));
  if (digits.size() != 8) {
    fail("VZMRCDPS", "E-DateInt must be exactly 8 digits", termination::prog_err_id, errmes);
    return;
  }
  const int month = (digits[4] - '0') * 10 + (digits[5] - '0');
  if (month < 1 || month > 12) {
    fail("VZMRCDPS", "E-Month identifier must be one of 01,...,12", termination::prog_err_id, errmes);
    return;
  }
  pstring = digits.substr(6, 2) + " " + months[month - 1] + " " + digits.substr(0, 4);
  lenpstring = static_cast<std::int32_t>(pstring.len_trim());
}

void vzimanrefs(vz::errmes_t& errmes) {
  VZ_ROUTINE("VZIVZMANREFS");
  const char* me = "VZIVZMANREFS";
  getnhelpid(nmanref);
  if (nmanref < 1 || nmanref > mmnmanref) {
    fail(me, "E-Bad NManRef value: " + std::to_string(nmanref), termination::prog_err_id, errmes);
    return;
  }
  gethelpdate(manref_creation_date);
  if (manref_creation_date - 20110101 < 0 || manref_creation_date - 20110101 > 1000000) {
    fail(me, "E-Bad ManRef_Creation_Date value: " + std::to_string(manref_creation_date),
         termination::prog_err_id, errmes);
    return;
  }
  const std::string count = std::to_string(nmanref);
  setmanref_id(vz::fview<id_entry>(manref_id.data(), {mmnmanref}), nmanref);
  if (manref_id[static_cast<std::size_t>(nmanref - 1)][0] == '\0') {
    fail(me, "E-ManRef_ID(" + count + ") is NULL", termination::prog_err_id, errmes);
    return;
  }
  setmanref_sectionno(vz::fview<secno_entry>(manref_sectionno.data(), {mmnmanref}), nmanref);
  if (manref_sectionno[static_cast<std::size_t>(nmanref - 1)][0] == '\0') {
    fail(me, "E-ManRef_SectionNo(" + count + ") is NULL", termination::prog_err_id, errmes);
    return;
  }
  setmanref_text(vz::fview<text_entry>(manref_text.data(), {mmnmanref}), nmanref);
  if (manref_text[static_cast<std::size_t>(nmanref - 1)][0] == '\0') {
    fail(me, "E-ManRef_Text(" + count + ") is NULL", termination::prog_err_id, errmes);
    return;
  }
  vzmrcdps(manref_creation_date, mr_cd_pstring, len_mr_cd_pstring, errmes);
  if (vz::is_error(errmes)) return;
  havehtmmanrefs = false;
  bool readok = false;
  vzreadhtmmanrefs(readok, errmes);
  if (vz::is_error(errmes)) return;
  if (readok) {
    havehtmmanrefs = true;
    vzmrcdps(htm_manref_creation_date, htm_mr_cd_pstring, len_htm_mr_cd_pstring, errmes);
  }
}

namespace {

// Parses the fixed-column integer field [a, b] (1-based) of the header line. Blanks are ignored,
// an all-blank field is 0; false for any other character than digits, blanks and a leading sign.
bool header_field(const std::string& line, std::size_t a, std::size_t b, std::int32_t& value) {
  std::string digits;
  for (std::size_t k = a; k <= b; ++k) {
    const char c = k <= line.size() ? line[k - 1] : ' ';
    if (c != ' ') digits.push_back(c);
  }
  value = 0;
  if (digits.empty()) return true;
  std::size_t i = 0;
  bool negative = false;
  if (digits[0] == '+' || digits[0] == '-') {
    negative = digits[0] == '-';
    i = 1;
  }
  if (i == digits.size()) return false;
  std::int64_t v = 0;
  for (; i < digits.size(); ++i) {
    if (digits[i] < '0' || digits[i] > '9') return false;
    v = v * 10 + (digits[i] - '0');
  }
  value = static_cast<std::int32_t>(negative ? -v : v);
  return true;
}

// A creation date of the manual as the file gives it: eight digits, a month 01 to 12, a day 01 to
// 31. Any other value makes the file a corrupt one (it is then not used).
bool date_of_manual(std::int32_t date) {
  if (date < 10000101 || date > 99991231) return false;
  const std::int32_t month = date / 100 % 100, day = date % 100;
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

template <std::size_t N>
void store_padded(std::array<char, N>& e, std::string_view s) {
  std::memset(e.data(), ' ', N);
  std::memcpy(e.data(), s.data(), std::min(N, s.size()));
}

std::string columns(const std::string& line, std::size_t a, std::size_t b) {
  if (a > line.size()) return {};
  return line.substr(a - 1, std::min(b, line.size()) - a + 1);
}

}  // namespace

void vzreadhtmmanrefs(bool& readok, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZREADHTMMANREFS");
  const char* me = "VZReadHTMManRefs";
  readok = false;
  fullnamevzhtmmanfile = "???";
  htm_source src;
  if (!src.open_first(fullnamevzhtmmanfile)) return;
  lenfullnamevzhtm = static_cast<std::int32_t>(fullnamevzhtmmanfile.len_trim());

  // Reads one line; false at the end of the file. A read error or an end of the file inside the
  // block stops the run unless an error context hands it back (the file then counts as corrupt).
  bool stopped = false;
  auto next = [&](std::string& line, bool inside_block) {
    const htm_source::status st = src.read_line(line);
    if (st.ok) return true;
    if (st.end_of_file && !inside_block) return false;
    if (st.end_of_file) {
      termination::error_stop(me, errmes.view(), termination::end_in_read_err_id, std::nullopt, src.unit());
    } else {
      termination::error_stop(me, errmes.view(), termination::read_err_id, st.iostat, src.unit());
    }
    stopped = true;
    return false;
  };

  bool corrupt = true;
  std::string line;
  bool begun = false;
  while (next(line, false)) {
    if (line.find("BeginHelpIDs") != std::string::npos) {
      begun = true;
      break;
    }
  }
  if (begun && next(line, true)) {
    std::int32_t count = 0, date = 0;
    bool fields_ok = header_field(line, 1, 4, count) && header_field(line, 7, 14, date) &&
                     header_field(line, 17, 18, htm_manref_id_fwidth) &&
                     header_field(line, 21, 22, htm_manref_sectionno_fwidth) &&
                     header_field(line, 25, 26, htm_manref_text_fwidth);
    if (!fields_ok) {
      termination::error_stop(me, errmes.view(), termination::read_err_id, std::int32_t{5010}, src.unit());
      stopped = true;
    } else if (count >= 0 && count <= mmnmanref && date_of_manual(date)) {
      htm_nmanref = count;
      htm_manref_creation_date = date;
      bool rows_ok = true;
      for (std::int32_t r = 1; r <= count; ++r) {
        if (!next(line, true)) {
          rows_ok = false;
          break;
        }
        const std::size_t lt = vz::trim_right(line).size();
        if (lt <= 32) {
          rows_ok = false;
          break;
        }
        store_padded(htm_manref_id[static_cast<std::size_t>(r - 1)], columns(line, 1, 20));
        store_padded(htm_manref_sectionno[static_cast<std::size_t>(r - 1)], columns(line, 21, 32));
        store_padded(htm_manref_text[static_cast<std::size_t>(r - 1)], columns(line, 33, std::min<std::size_t>(102, lt)));
      }
      if (rows_ok && next(line, true) && line.find("EndHelpIDs") != std::string::npos) corrupt = false;
    }
  }
  (void)stopped;
  if (corrupt) {
    vz_output::vz_to_out_1('t', 0, "\\\\n %%WARNING. Corrupt VZMANUAL.HTM file. An error occurred reading");
    vz_output::vz_to_out('t', 0, "    ", fullnamevzhtmmanfile.view().substr(0, static_cast<std::size_t>(lenfullnamevzhtm)),
                         ".  To fix this please re-install the manual using the ", "vzmanual.exe install\\\\n",
                         "  program. You can download the ORVANTE manual from\\\\n", "    ", vzmanwebaddress, ".\\\\n");
  } else {
    readok = true;
  }
  src.close();
}

void vzfindmanrefid(std::string_view id, std::int32_t& idaddress, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZFINDMANREFID");
  for (std::int32_t r = 1; r <= nmanref; ++r) {
    if (padded_equal(id, entry_view(manref_id[static_cast<std::size_t>(r - 1)]))) {
      idaddress = r;
      return;
    }
  }
  idaddress = 0;
  fail("VZFindManRefID", "E-ManRef identifier not found:" + std::string(id), termination::prog_err_id, errmes);
}

void vzfindhtmmanrefid(std::string_view id, bool& foundid, std::int32_t& idaddress, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZFINDHTMMANREFID");
  foundid = false;
  idaddress = 0;
  for (std::int32_t r = 1; r <= htm_nmanref; ++r) {
    if (padded_equal(id, entry_view(htm_manref_id[static_cast<std::size_t>(r - 1)]))) {
      foundid = true;
      idaddress = r;
      return;
    }
  }
}

void vzwhichmanref(std::string_view manrefid, vz::ftext<manref_sectionno_length>& secno,
                   vz::ftext<manref_text_length>& longtext, bool& haveextramess, std::int32_t nextramess,
                   std::span<vz::ftext<80>> extramess, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZWHICHMANREF");
  if (!use_vzmanref) {
    fail("VZWhichManRef", "E-USE_VZMANREF is FALSE", termination::prog_err_id, errmes);
    return;
  }
  haveextramess = false;
  for (auto& e : extramess) e.clear();
  std::int32_t row = 0;
  vzfindmanrefid(manrefid, row, errmes);
  if (vz::is_error(errmes)) return;
  const auto builtin_sec = entry_view(manref_sectionno[static_cast<std::size_t>(row - 1)]);
  const auto builtin_text = entry_view(manref_text[static_cast<std::size_t>(row - 1)]);
  secno = builtin_sec;
  longtext = builtin_text;

  const std::string d(mr_cd_pstring.view().substr(0, static_cast<std::size_t>(len_mr_cd_pstring)));
  const std::string h(htm_mr_cd_pstring.view().substr(0, static_cast<std::size_t>(len_htm_mr_cd_pstring)));
  const std::string f(fullnamevzhtmmanfile.view().substr(0, static_cast<std::size_t>(lenfullnamevzhtm)));
  const std::string web(vzmanwebaddress);
  std::vector<std::string> notes;
  const std::string first = "  The reference given above is for the version of VZMANUAL.HTM dated";

  if (havehtmmanrefs && htm_manref_creation_date == manref_creation_date) {
    // A local file of the built-in table's date shows its own row of the same number; rows that
    // the file does not hold fall back to the built-in row.
    if (row <= htm_nmanref) {
      secno = entry_view(htm_manref_sectionno[static_cast<std::size_t>(row - 1)]);
      longtext = entry_view(htm_manref_text[static_cast<std::size_t>(row - 1)]);
    }
  } else if (havehtmmanrefs) {
    bool found = false;
    std::int32_t hrow = 0;
    vzfindhtmmanrefid(manrefid, found, hrow, errmes);
    if (found) {
      const auto htext = entry_view(htm_manref_text[static_cast<std::size_t>(hrow - 1)]);
      const std::string_view a = vz::trim_right(htext), b = vz::trim_right(builtin_text);
      bool same = false;
      if (a.size() == b.size()) icceq2(a, b, same, errmes);
      if (same) {
        secno = entry_view(htm_manref_sectionno[static_cast<std::size_t>(hrow - 1)]);
      } else {
        notes = {first, "  " + d + ". The local file", "    " + f,
                 "  is dated " + h + " and may be significantly different at the",
                 "  given reference. Download the appropriate version at:", "    " + web + "."};
      }
    } else {
      notes = {first, "  " + d + ". The local file", "    " + f,
               "  is dated " + h + " and does not contain the reference given above.",
               "  Download the appropriate version at:", "    " + web + "."};
    }
  } else {
    notes = {first, "  " + d + ". A local copy of VZMANUAL.HTM was not found. Download",
             "  the appropriate version at:", "    " + web + "."};
  }
  if (!notes.empty()) {
    haveextramess = true;
    const std::size_t n = std::min<std::size_t>(notes.size(), std::min<std::size_t>(nextramess, extramess.size()));
    for (std::size_t k = 0; k < n; ++k) extramess[k] = notes[k];
  }
}

namespace {

// The section number, title and notes chosen for one reference.
struct chosen_row {
  vz::ftext<manref_sectionno_length> secno;
  vz::ftext<manref_text_length> longtext;
  bool haveextramess = false;
  std::array<vz::ftext<80>, mmextramess> extramess;
};

// Loads the tables on the first reference of the run and chooses the row of manrefid.
bool choose(std::string_view manrefid, chosen_row& row, vz::errmes_t& errmes) {
  if (!vzrefinitialised) {
    vzimanrefs(errmes);
    if (vz::is_error(errmes)) return false;
    vzrefinitialised = true;
  }
  vzwhichmanref(manrefid, row.secno, row.longtext, row.haveextramess, mmextramess, row.extramess, errmes);
  return !vz::is_error(errmes);
}

}  // namespace

void manreftt(std::string_view manrefid, std::string_view oldmess, vz::errmes_t& errmes) {
  VZ_ROUTINE("MANREFTT");
  if (!use_vzmanref) {
    const auto l = static_cast<std::int32_t>(vz::trim_right(oldmess).size());
    std::string line;
    if (l <= 1) {
      line = "  " + std::string(1, oldmess.empty() ? ' ' : oldmess[0]);
    } else if (l > defaultmaxll) {
      fail("MANREFTT", "E-Old manual reference string too long", termination::prog_err_id, errmes);
      return;
    } else {
      line = "  " + std::string(oldmess.substr(0, static_cast<std::size_t>(l)));
    }
    vz_output::vz_to_out_1('t', 0, line);
    docs_line(manrefid);
    return;
  }
  chosen_row row;
  if (!choose(manrefid, row, errmes)) return;
  std::array<char, 99> buf1{}, buf2{};
  std::int32_t len1 = 0, len2 = 0;
  bool two = false;
  vzfmtmrtts(manrefid, row.secno.view(), row.longtext.view(), vzmanref_writetopicid, defaultmaxll, 2, buf1, len1, 3, buf2,
             len2, two, errmes);
  if (vz::is_error(errmes)) return;
  vz_output::vz_to_out_1('t', 0, std::string_view(buf1.data(), static_cast<std::size_t>(len1)));
  if (two) vz_output::vz_to_out_1('t', 0, std::string_view(buf2.data(), static_cast<std::size_t>(len2)));
  if (row.haveextramess) {
    for (const auto& e : row.extramess) {
      if (!e.blank()) vz_output::vz_to_out_1('t', 0, e.trimmed());
    }
  }
  docs_line(manrefid);
}

void manrefr2l(std::string_view manrefid, std::string_view oldmess, std::int32_t reqmaxll, std::int32_t lhmargin1,
               std::span<char> manrefmess1, std::int32_t& lenmanrefmess1, std::int32_t lhmargin2,
               std::span<char> manrefmess2, std::int32_t& lenmanrefmess2, vz::errmes_t& errmes) {
  VZ_ROUTINE("MANREFR2L");
  std::fill(manrefmess1.begin(), manrefmess1.end(), ' ');
  std::fill(manrefmess2.begin(), manrefmess2.end(), ' ');
  lenmanrefmess1 = 0;
  lenmanrefmess2 = 0;
  if (!use_vzmanref) {
    const std::int32_t l = trimmed_min1(oldmess);
    if (lhmargin1 + l > defaultmaxll) {
      fail("MANREFR2L", "E-Old manual ref string longer than defaultMaxLL", termination::prog_err_id, errmes);
      return;
    }
    std::string old(oldmess.substr(0, std::min<std::size_t>(static_cast<std::size_t>(l), oldmess.size())));
    old.resize(static_cast<std::size_t>(l), ' ');
    put_line(manrefmess1, blanks(lhmargin1) + old);
    lenmanrefmess1 = static_cast<std::int32_t>(
        vz::trim_right(std::string_view(manrefmess1.data(), manrefmess1.size())).size());
    return;
  }
  chosen_row row;
  if (!choose(manrefid, row, errmes)) return;
  bool two = false;
  vzfmtmrtts(manrefid, row.secno.view(), row.longtext.view(), vzmanref_writetopicid, reqmaxll, lhmargin1, manrefmess1,
             lenmanrefmess1, lhmargin2, manrefmess2, lenmanrefmess2, two, errmes);
}

namespace {
// The arithmetic-problem reports print their manual reference through this hook.
const bool manual_reference_registered =
    (vz::arith_hooks::manual_reference = &manreftt, true);
}  // namespace

}  // namespace vzmanref
