#pragma once

// How many times fontconfig has been asked to match a font in this process. Pango asks it the
// first time it lays out text in a font it has not used before; the test program's own
// definitions of fontconfig's match functions count each call and pass it on.
namespace FontMatches {
unsigned count();
}  // namespace FontMatches
