// SPDX-License-Identifier: GPL-3.0-or-later
// Accented Latin letters a handwriting face lacks (é, ï), written as the
// face's own base letter with the accent drawn over it, so that the
// letter keeps the face of the letters around it instead of coming from
// another face or being dropped.
#pragma once

#include "helper/pdfWriter.h"

namespace rariro {

// An ASCII letter and the accent above it.
struct AccentedLetter {
    char32_t base = 0;
    char32_t mark = 0;  // U+0300 grave, U+0301 acute, U+0302 circumflex, U+0308 diaeresis
};

// Whether `c` is an ASCII letter with one of the accents above that
// DrawAccent draws (é è ê ë, É, ï ...), and which.
bool SplitAccentedLetter(char32_t c, AccentedLetter* out);

// Fills the accent `mark` over a letter centred on `centreX`, for a base
// line at `baseline` and text of `size` points; `capital` raises it over a
// capital; `slant` leans it with a sloped face (x moved right by slant times
// the height above the base line). Uses the current fill colour and opacity.
void DrawAccent(PdfWriter& pdf, char32_t mark, double centreX, double baseline, double size, bool capital,
                double slant = 0);

}  // namespace rariro
