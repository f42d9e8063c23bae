// SPDX-License-Identifier: GPL-3.0-or-later
// Walking the compiled-in dictionary lists. Each list is stored as a few
// large string literals (chunks) whose fields are separated by '|'; a chunk
// boundary also ends a field. Keeping the data in a handful of literals
// instead of tens of thousands of separate initialisers keeps compiling fast
// and the loaded views point straight into the program's read-only data.
#pragma once

#include <cstddef>
#include <string_view>

namespace rariro {

// Calls f(field) for every field of the chunked list, in order. The views
// stay valid for the life of the program (they point into the literals).
template <class F>
void ForEachField(const char* const* chunks, size_t chunkCount, F&& f) {
    for (size_t c = 0; c < chunkCount; ++c) {
        std::string_view chunk(chunks[c]);
        size_t start = 0;
        while (true) {
            const size_t bar = chunk.find('|', start);
            if (bar == std::string_view::npos) {
                f(chunk.substr(start));
                break;
            }
            f(chunk.substr(start, bar - start));
            start = bar + 1;
        }
    }
}

}  // namespace rariro
