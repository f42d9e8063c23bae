// SPDX-License-Identifier: GPL-3.0-or-later
// Picking pages out of a written sheet: a page range, only the answer
// pages, or several copies, as one PDF that keeps the pages' vector drawing.
#pragma once

#include <string>
#include <vector>

namespace rariro {

// A PDF of the pages `pages` (from 0, in the given order; a page may come
// more than once) of the PDF `pdf`, in `out`. Returns an empty string on
// success, else why not (a page outside the document included).
std::string SelectPdfPages(const std::string& pdf, const std::vector<int>& pages, std::string& out);

// Several pages on each side of paper ("pages per sheet"): an A4 side,
// landscape when `landscape`, cut into `columns` × `rows` cells; each page
// is drawn into its cell as a vector form (no image), scaled down evenly to
// fit and centred. `sides` lists, per side, the page (from 0) of each cell,
// cells counted row by row from the top left; -1 leaves a cell empty.
// Returns an empty string on success, else why not.
struct PdfGrid {
    int columns = 1;
    int rows = 1;
    bool landscape = false;
};
std::string ComposePdfSides(const std::string& pdf, const std::vector<std::vector<int>>& sides, const PdfGrid& grid,
                            std::string& out);

}  // namespace rariro
