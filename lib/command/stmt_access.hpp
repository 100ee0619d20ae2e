// Access to the statements of the statement store: find and mark a statement by its keyword
// phrase, copy a piece, take its n-th word, check an expected word, and show an error in it.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// Copies statement cmdnum from statement position cpos to its end into cmd (blank-padded).
void cmrfpc(std::int32_t cmdnum, std::int32_t cpos, vz::text_field cmd, vz::errmes_t& errmes);
// The lowest-numbered statement not yet used that begins with the words of keywrd (whole words,
// ignoring case); it is marked used. 0 when there is none.
void cmgnck(std::string_view keywrd, std::int32_t& number, vz::errmes_t& errmes);
// Word skip+1 of statement cmdnum counted from statement position positn (a quoted word keeps
// its quotes); nextp is the statement position just after it.
void cmgnwc(std::int32_t cmdnum, std::int32_t positn, std::int32_t skip, vz::text_field word, std::int32_t& nextp,
            vz::errmes_t& errmes);
// The statement whose word cmgnwc took last (0 before any): the statement a reader is working on.
std::int32_t statement_of_last_word();
// Checks that word skip+1 from startp is exword (ignoring case); stops the run otherwise.
void cmexwd(std::string_view exword, std::int32_t startp, std::int32_t skip, std::int32_t cmdnum, std::int32_t& nextp,
            vz::errmes_t& errmes);
// The Command file's line of the first statement (used or not) that begins with the words of
// keywrd (whole words, ignoring case); 0 when there is none or its line is not known.
std::int32_t statement_line(std::string_view keywrd);
// The error being told is about statement cmdnum, or, by keyword, about the first statement that
// begins with the words of keywrd: its line is the error's place on the standard error stream (the
// message is printed, or given, after this).
void statement_is_place(std::int32_t cmdnum);
void statement_is_place(std::string_view keywrd);
// The error just told (its message printed) is about statement cmdnum: the LOG gets the note of
// its line, and the line is the error's place.
void statement_was_place(std::int32_t cmdnum);
// A reader works on statement cmdnum (a shock or subtotal statement, judged at length): an error
// it tells with no place of its own is about that statement, until it takes the next or lets go.
void statement_in_hand(std::int32_t cmdnum);
void statement_out_of_hand();
// The same for the first statement that begins with the words of keywrd (a file statement whose
// file is opened and read now): nothing when there is none.
void statement_in_hand(std::string_view keywrd);
// Shows statement cmdnum (or a 76-character window of it) with "?" under store position
// cmchps; type "sy" (syntax) or "sm" (semantic). With the Command file's line, which is also the
// place of the error whose message follows.
void cmsep(std::string_view type, std::int32_t cmdnum, std::int32_t cmchps, vz::errmes_t& errmes);
