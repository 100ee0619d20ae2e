// Opening a new Environment or LU file for saving a closure, by a name the caller knows or that
// the user types (the suffix is added when the name lacks it). A name that is that of a file the
// run has open (the Stored-input file, the LOG, a data file, the file the closure came from) is
// refused: opening it as a new file would destroy it.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

namespace vz::header_records {

// Whether the file is open on some unit of the run.
bool file_in_use(std::string_view name);
// Opens the file on unit as a new file of type ftype ("header" or "unformatted"): known is the
// name (without or with its suffix) or empty to ask the user, as the file openers ask. fname
// receives the name. refused is true, after a message, when the name was that of a file in use;
// openok tells whether the file was opened. In recovery mode a typed name that cannot be opened
// may be typed again.
void open_new_for_saving(std::int32_t unit, std::string_view ftype, std::string_view suffix, std::string_view known,
                         vz::text_field fname, bool& openok, bool& refused, vz::errmes_t& errmes);

}  // namespace vz::header_records
