// SPDX-License-Identifier: GPL-3.0-or-later
// Reading back a written sheet: the lines of the answer pages of word and
// pinyin sheets, and the checks that every word stays on its page and clear
// of the others and that book binding moves the practice pages alone.
#pragma once

#include <string>
#include <vector>

#include "support/pdfInspect.h"

namespace testsupport {

// The answer lines of an answer page: its words below the header, joined
// per line, column by column (`columnX`: the x from which each column's
// words start, left to right), each column from the top.
std::vector<std::string> AnswerLines(const PdfPages& doc, size_t page, const std::vector<double>& columnX);

// Every word of every page lies on the page; on a practice page every word
// above `furnitureTop` (the footer) ends above `contentBottom`; no two words
// of a page overlap, with `eps` points of slack (answer pages, which begin
// with "****", stand their lines closer than their boxes are high: there
// only words of one line count).
void ExpectWordsOnThePageAndApart(const PdfPages& doc, double furnitureTop, double contentBottom, double eps);

// A sheet of one practice page and one answer page with book binding
// (`onPdf`) against the same sheet without (`offPdf`): the practice page's
// words and stroked lines stand `binding` points further right at the same
// heights; the answer page stays where it was.
void ExpectBindingMovesThePracticePageOnly(const std::string& offPdf, const std::string& onPdf, double binding,
                                           double eps);

}  // namespace testsupport
