// Opening files by purpose: the caller names what the file is for by a status word ("old",
// "new", "wro", "nwk") and a type word ("header", "formatted", "unformatted", "print"); the
// opener chooses the access, converts binary files of other compilers, recognises and indexes
// Header Array files, reads the creation information, echoes the opening and explains failures.
// opsfl adds the dialogue that asks for a file name.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/state.hpp"
#include "core/text_field.hpp"

// The last file opened by name: whether it is a converted temporary copy, the name opened and
// the name as the caller gave it.
namespace vzcvnm {
inline char convch = 'n';
inline vz::ftext<512> convnm;
inline vz::ftext<512> convor;
void reset();
}  // namespace vzcvnm

void opsfpn(std::int32_t unit, std::string_view fname, std::string_view status,
            std::string_view ftype, std::int32_t dsrecl, std::int32_t& acrecl, bool& openok,
            vz::errmes_t& errmes);
void opflpn(std::int32_t unit, std::string_view fname, std::string_view status,
            std::string_view ftype, bool& openok, vz::errmes_t& errmes);
// The same, for callers that keep no error buffer of their own.
void opflpn(std::int32_t unit, std::string_view fname, std::string_view status,
            std::string_view ftype, bool& openok);
void opsfl(std::int32_t unit, bool knownm, std::string_view name, std::string_view status,
           std::string_view ftype, bool appsuf, std::string_view suffix, bool offdef,
           std::string_view defnm, std::int32_t dsrecl, std::int32_t& acrecl,
           vz::text_field usnam, std::int32_t& lusnam, bool ftfail, bool& openok,
           vz::errmes_t& errmes);
void opfile(std::int32_t unit, std::string_view status, std::string_view ftype,
            vz::text_field fname, bool& openok, vz::errmes_t& errmes);
void opapps(std::int32_t unit, std::string_view status, std::string_view ftype,
            std::string_view suffix, vz::text_field fname, bool& openok, vz::errmes_t& errmes);
void opflps(std::int32_t unit, std::string_view status, std::string_view ftype,
            std::string_view namexs, std::string_view suffix, vz::text_field fname, bool& openok,
            vz::errmes_t& errmes);
// Direct-access files whose records hold numc characters, numi integers and numr reals.
void opdpfn(std::int32_t unit, std::string_view fname, std::string_view status,
            std::string_view ftype, std::int32_t numc, std::int32_t numi, std::int32_t numr,
            bool& openok, vz::errmes_t& errmes);
void opdir(std::int32_t unit, std::string_view fname, std::string_view status,
           std::string_view form, std::int32_t numc, std::int32_t numi, std::int32_t numr,
           bool& result, vz::errmes_t& errmes);
void opnofh(std::string_view fname, std::int32_t flen, std::int32_t iostat, vz::errmes_t& errmes);
// Asks whether the user wants to type a different file name.
void vzdfnm(bool& tryag, vz::errmes_t& errmes);
