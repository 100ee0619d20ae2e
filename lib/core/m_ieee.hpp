// The floating-point exception flags: overflow, division by zero, invalid operation.
#pragma once

#include <array>

namespace m_ieee {

// overflow, division by zero, invalid operation; valid after the last testflag().
inline std::array<bool, 3> flags{};

// Clears the three exception flags (underflow and inexact are left as they are).
void reset_ieee();
// Copies the present state of the three flags into flags, without clearing them.
void testflag();

void reset();

}  // namespace m_ieee
