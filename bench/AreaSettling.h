#pragma once
#include <chrono>
#include <cstdint>
#include <optional>

#include "PixelView.h"

// Whatever a book's page shows, it has been painted once its area settles: the area shows
// something (not one flat colour, and not what it showed before the reader's click) and has not
// changed for a while. The moment is that of its last change, so no pattern of one book's page
// is needed, and a page that is painted in parts, or laid out again as the panel beside it
// folds, counts once it is whole.
class AreaSettling {
public:
    using Clock = std::chrono::steady_clock;

    // `before`: the digest of what the area showed when the reader acted (a link's page), if
    // the new page must differ from it.
    AreaSettling(Clock::time_point from, std::chrono::milliseconds quiet, std::optional<std::uint64_t> before = {});

    // Looks at the area as it is now; true once it has settled. `shown` says whether what is
    // there may count (say, the cover is gone).
    bool look(const PixelView& area, bool shown = true);
    // From `from` to the area's last change, once settled.
    double settledMs() const;
    std::uint64_t digest() const { return digest_; }

private:
    Clock::time_point from_, changedAt_;
    std::chrono::milliseconds quiet_;
    std::optional<std::uint64_t> before_;
    std::uint64_t digest_ = 0;
    bool seen_ = false, countable_ = false;
};
