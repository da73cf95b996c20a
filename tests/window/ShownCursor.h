#pragma once
#include <string>

// The name of the cursor the X server shows now, whatever window it comes from ("" when the
// cursor has no name, such as the root window's).
std::string shownCursor();
