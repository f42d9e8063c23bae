// SPDX-License-Identifier: GPL-3.0-or-later
// Arithmetic set as a pupil's sheet prints it, in the "numbers" face: the
// minus as wide as the plus and on its bar's height (the face's own hyphen
// is a third as wide and sits lower, and it has no U+2212), and a thin
// space on either side of every operator and before "=".
#pragma once

#include <string>

#include "helper/pdfWriter.h"

namespace rariro {

// The face formulas are set in.
inline constexpr const char* formulaFont = "numbers";

// Advance width of `formula` at `size` points as DrawFormula sets it.
// Selects formulaFont at `size`.
double FormulaWidth(PdfWriter& pdf, const std::string& formula, double size);

// Draws `formula` from x on `baseline` in `colour`; returns the width
// (FormulaWidth). The text and fill colours are left at `colour`, the font
// at formulaFont.
double DrawFormula(PdfWriter& pdf, double x, double baseline, const std::string& formula, double size,
                   const RGB& colour);

// The size (at most `size`) at which `formula` is no wider than `room`
// (room <= 0: `size`).
double FormulaSizeToFit(PdfWriter& pdf, const std::string& formula, double size, double room);

}  // namespace rariro
