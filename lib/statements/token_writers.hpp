// The token writers: one token of a stored statement (its kind, an integer value or a text) as a
// run of 4-character token records, in the form the token readers read (token_reader.hpp).
//
// Destinations: a direct-access file of token records (unit not 0), a character array of the
// caller (unit 0: record k of the token goes to element stpos + k - 1; a longer element gets the
// record followed by blanks, a shorter one the record's first characters), or, through kxttk, the
// value-word and operator-word stacks of the expression processor, which grow on demand.
//
// Kinds and the letter that opens their first record:
//   integers: rv C, ar A, vv V, ln F, st S, in I, el E, jn J, os o, i* i, j* j, ex e, df d, mp m,
//     np n (values from -99999 to 999999; any other value is refused before a record is written);
//   texts: op O (X for an operator longer than 3 characters, stored by its first 3), rc R, fn f,
//     hd H, lg L, $p p (texts of at most 253 characters; the text of $p is one blank).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"

// The packer: with prelim, the number of records the token needs in the array (0 on a unit);
// otherwise writes them from record stpos and returns how many it wrote. dname names the array's
// capacity dim in the report of a too small array.
void kxttk0(std::int32_t unit, std::int32_t& dim, std::string_view dname, vz::text_array_ref array, std::int32_t stpos,
            std::string_view tktp, std::int32_t tkint, std::string_view tkchar, std::int32_t& nrec, bool prelim,
            vz::errmes_t& errmes);
// Writes one token to a unit or to the caller's array (the statement parsers' entry).
void kxttk1(std::int32_t unit, std::int32_t& dim, std::string_view dname, vz::text_array_ref array, std::int32_t stpos,
            std::string_view tktp, std::int32_t tkint, std::string_view tkchar, std::int32_t& nrec,
            vz::errmes_t& errmes);
// Writes one token; with unit 0 the destination is chosen by name: "MMREC" the caller's array
// (which must have room), "MMVESK" and "MMOESK" the value-word and operator-word stacks (grown
// to twice the need when they are too small; the array argument is then not used).
void kxttk(std::int32_t unit, std::int32_t& dim, std::string_view dname, vz::text_array_ref array, std::int32_t stpos,
           std::string_view tktp, std::int32_t tkint, std::string_view tkchar, std::int32_t& nrec,
           vz::errmes_t& errmes);
// Writes an index token for index number tkint (an index pointer when ispt); with a non-zero
// offset tkos the index token is followed by an offset token. nrec: the records of both.
void kxtio(std::int32_t unit, std::int32_t& dim, std::string_view dname, vz::text_array_ref array, std::int32_t stpos,
           bool ispt, std::int32_t tkint, std::int32_t tkos, std::int32_t& nrec, vz::errmes_t& errmes);
