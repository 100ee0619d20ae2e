// The reference pages of docs/: one page per model program (its sets, variables, equation blocks,
// example closure and what its given terms let a shock show), the Command-file statements the
// programs accept, and what a run reads and writes. Every page is made from the code's own tables
// (the model descriptions and their texts, the Command-file reader's statement prototypes, the
// start-up words) and from each program's description.md; `modelkit docs DIR` writes them and a
// test compares them with the committed docs/.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/written_files.hpp"
#include "models/description_types.hpp"

namespace modelkit {

struct doc_page {
  std::string name;  // file name in the docs folder
  std::string text;
};

// What a statement of the Command file does, for the statement reference. `prototype` is the
// reader's prototype text exactly; `values` and `fallback` are given where the prototype does not
// show them (a "*" or "...", or no value in capitals). A default that the reader holds as a number
// or a setting of its own is not written here but taken from the reader (`reader_default`), so
// that the page cannot give another. The example must run as the page says when it stands in its
// place in a kit Command file; where the program refuses the statement, `meaning` says so with the
// refusal's message ("the run stops with "E-..."").
struct statement_text {
  std::string_view prototype;
  std::string_view meaning;
  std::string_view example;
  std::string_view values = {};
  std::string_view fallback = {};
  std::string (*reader_default)() = nullptr;
};
// The name a file of the list of the files a run writes (core/written_files.hpp) is written
// under, as the pages say it.
std::string written_name(const written_files::written_file& f);

// The default of a statement as the page gives it ("" when it has none).
std::string statement_default(const statement_text& t);
std::span<const statement_text> statement_texts();

// The relations in levels of description.md's table of the blocks (the table whose columns begin
// "block" and "levels relation"), by block name; a row naming several blocks ("E_A, E_B") or a
// range in block order ("E_A ... E_B") gives each of them its relation.
std::vector<std::pair<std::string, std::string>> block_relations(const vz::model_desc::model& m,
                                                                 std::string_view description_md);

// The model reference of a program.
std::string model_page(const vz::model_desc::model& m, const vz::model_desc::instance& inst,
                       std::string_view description_md);
// The statement reference: one entry for each prototype, in the reader's order. A prototype without
// a statement text is named in `missing`.
std::string statements_page(const std::vector<std::string>& prototypes, std::vector<std::string>& missing);
// What a run reads and writes, its exit codes, how to follow it, the start-up words; `notes` (the
// hand-written sections of tools/modelkit/runs_notes.md: what a run leaves, how long a build and a
// run take, the start-up words in full ...) follow what a run writes.
std::string runs_page(std::string_view notes);

// Every page, made from the descriptions the kit knows and the description.md files under
// source_dir; what stops a page from being made goes into problems (the pages are then incomplete).
std::vector<doc_page> docs_pages(const std::string& source_dir, std::vector<std::string>& problems);

// Writes every page into dir (made when it does not exist). "" on success, else what went wrong.
std::string write_docs(const std::string& dir, const std::string& source_dir);

// The source folder the kit was built from (description.md files are read from it).
std::string_view source_folder();

}  // namespace modelkit
