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

}  // namespace rariro
