// The one list of every file a run of the programs, or one of their jobs, can write or delete:
// for each statement of the Command file, start-up word, option, job and debug switch that makes
// one, what the file is, how a run of a kit example comes to write it and the rule of its name.
// The reference pages' tables of the files a run writes are written from it (modelkit docs), a test
// names each of its files as each file a run reads, and a test that records every name put to the
// run's file gate (core/file_gate.hpp) holds it complete: a writer that is not here fails it.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace written_files {

// What makes the run write the file.
enum class writer {
  statement,     // a statement of the Command file
  word,          // a start-up word
  option,        // an option of the start-up options (a Stored-input file's answers)
  job,           // a job of the programs ("-job <name> ...")
  debug_switch,  // a debug switch ("-deb=<switch>")
  servant,       // the servants' runs ("servants = ..." and the servant's own start-up word)
  run,           // every run: its work files and temporaries, made at names of its own
};

// The name the file is written under, from the name given ("{}" of `names`). In a suffix, a part
// in angle brackets ("-<logical file>.ud5", "-<subinterval>.uc8") stands for what the run puts there.
enum class name_rule {
  as_given,   // the name given
  replaced,   // the name less the suffix (in any case), followed by the suffix
  added,      // the name, followed by the suffix where it does not end with it (in any case)
  always,     // the name followed by the suffix
  solution,   // the Solution file's name less ".sl4" (in any case), followed by the suffix
  fixed,      // the suffix alone, in the folder the run starts in, whatever name is given
  in_folder,  // in the folder given, a name that begins with the suffix
  answer,     // the name on a line of the Stored-input file given (`line`), followed by the suffix
  command,    // the Command file's name less its suffix, followed by the suffix
  temporary,  // in the system's folder of temporary files, a name of the run's own ending with the suffix
};

struct written_file {
  writer by = writer::statement;
  // The statement's prototype exactly as the Command-file reader holds it, the start-up word as the
  // start-up words' table gives it, the option's name, or the job's words.
  std::string_view source;
  std::string_view what;  // "the Solution file"
  // The statements (or start-up words, or the job's words) that make a run of a kit example under
  // Johansen's method write it, "{}" standing for the name (with the setting the file needs: "UDC
  // file = yes ; solution file = {} ;"); for an option, its line of the answers and the name's.
  std::string_view names;
  name_rule rule = name_rule::as_given;
  std::string_view suffix = {};
  // The statements the start-up words need in the Command file ("{}" the name there too).
  std::string_view with = {};
  // A work file: made by the run for its own use and removed at its end.
  bool work = false;
  int line = 0;  // the line of the Stored-input file that names it (rule answer)
};

// Every row, those of a writer in the order of its table.
std::span<const written_file> all();

}  // namespace written_files
