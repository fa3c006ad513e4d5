#pragma once
// The last search hit opened in the reader: the search window records it when a result
// is opened, and the reader re-applies it every time it is shown.

#include <cstdint>

namespace risala {

struct LastHit {
    std::int32_t hit_start = 0;    // offset in the chapter's raw text
    std::int32_t hit_length = 0;   // the query's length
    std::int32_t hit_chapter = 0;  // 1 .. 9; 0 before any hit was opened
};

} // namespace risala
