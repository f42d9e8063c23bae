// SPDX-License-Identifier: GPL-3.0-or-later
// cairo keeps the glyphs of every font in one process-wide cache of pages
// and, when it is full, throws out pages of whatever font it picks. The
// throwing out locks the cache and then the chosen font, while drawing
// locks a font and then the cache; cairo guards this only with an unlocked
// look at a "font in use" flag that is set just after the font's lock is
// taken. A thread that loses the processor in that gap while another
// empties the cache leaves both threads waiting on each other for ever
// (seen in `batch` with two long sheets).
//
// KeepGlyphCacheFrozen() takes that second lock order away: it keeps the
// cache in its "frozen" state for the life of the process, in which cairo
// never throws pages out, so the cache lock is always taken last and no
// cycle can form. Glyphs then stay cached as long as their fonts live
// (cairo still frees them with the font), which for the few fonts and
// sizes of our sheets is a bounded amount of memory.
#pragma once

namespace rariro {

// Call before the first cairo drawing of the process; later calls return
// at once. Safe to call from any thread.
void KeepGlyphCacheFrozen();

}  // namespace rariro
