/*
 * Counts font matches by standing in front of fontconfig's two match functions: each wrapper looks
 * up the next definition of its own name once, adds one to a shared counter and hands the call on
 * unchanged.
 */
#include "FontMatches.h"

#include <atomic>

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

// The executable exports these (tests/window/CMakeLists.txt), so Pango's calls come here first.
namespace {
std::atomic<unsigned> matches{0};

template <typename Function>
Function* next(const char* name)
{
    // RTLD_NEXT searches only the objects loaded after this one, so the wrapper does not find
    // itself and recurse.
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}
}  // namespace

unsigned FontMatches::count() { return matches.load(); }

extern "C" {
FcPattern* FcFontMatch(FcConfig* config, FcPattern* pattern, FcResult* result)
{
    static auto* real = next<FcPattern*(FcConfig*, FcPattern*, FcResult*)>("FcFontMatch");
    ++matches;
    return real(config, pattern, result);
}

FcPattern* FcFontSetMatch(FcConfig* config, FcFontSet** sets, int count, FcPattern* pattern, FcResult* result)
{
    static auto* real = next<FcPattern*(FcConfig*, FcFontSet**, int, FcPattern*, FcResult*)>("FcFontSetMatch");
    ++matches;
    return real(config, sets, count, pattern, result);
}
}
