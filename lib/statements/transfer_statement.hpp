// The TRANSFER statement of the extra statements ("xtransfer"): one header, or all headers not
// read, or all headers not written, copied from an old Header Array file to a new one or to the
// updated version of the old file; and the header clash checks that keep a file from receiving
// the same header twice.
//
//   xtransfer [ (IFHEADEREXISTS) ] "hdr" | UNREAD | UNWRITTEN FROM FILE f TO FILE g | TO UPDATED FILE ;
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "statements/statement_state.hpp"

// Clash of a new statement that puts header wrhead (or " % r", " % w": all headers not read, not
// written) on file wrflno, a new file (wrfltp "w") or the updated version of old file wrflno
// ("u"), with the WRITE, TRANSFER and READ statements before it; each clash is a semantic error
// at sttok. The new TRANSFER statement, if any, is entry numtr + 1. notok: a clash was reported.
void kxswtr(std::int32_t wrflno, std::string_view wrhead, char wrfltp, std::int32_t sttok, bool& notok,
            const vz::statements::xstatement& st, vz::errmes_t& errmes);

// Parses one TRANSFER statement after its keyword; kxn the new entry (numtr), 0 when refused.
void kxstr(bool& eof, std::int32_t& kxn, const vz::statements::xstatement& st, vz::errmes_t& errmes);
