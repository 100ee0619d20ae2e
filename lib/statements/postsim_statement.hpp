// The POSTSIM statement of the extra statements ("xpostsim"): xpostsim (BEGIN) ; and
// xpostsim (END) ; bracket the extra statements of the post-simulation part of the run.
#pragma once

#include "core/errmes.hpp"
#include "statements/statement_state.hpp"

// Parses the statement after its keyword and switches kxsdec::dfpostsim ("y" after BEGIN, "n"
// after END; a BEGIN inside a stretch or an END outside one changes nothing). eof: the text ended
// before the ";".
void kxsps(bool& eof, const vz::statements::xstatement& st, vz::errmes_t& errmes);
