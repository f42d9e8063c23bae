// SPDX-License-Identifier: GPL-3.0-or-later
// How big a sheet will be, before it is written: the window asks before it
// starts on a sheet of thousands of pages, or on one that would stay blank;
// rariro-cli refuses one over its page limit; the preview and the progress
// bar show "page n of N". One count for all of them, so they never disagree.
#pragma once

#include <string>

#include "helper/sheet.h"

namespace rariro {

struct SheetSize {
    int pages = -1;       // pages the sheet will have; -1 when this kind cannot tell yet
    long characters = 0;  // characters of the text that reach the sheet
    int answerPages = 0;  // of `pages`, the answer pages at the end
    std::string error;    // with pages -1: why the sheet cannot be laid out
};

// The page count and the number of characters a request's sheet will
// hold: the pages of the written file, exactly, because the count comes
// from the layout function that the template's SaveAdv draws from (without
// drawing, and without looking up pinyin, which no layout depends on). The
// pages of word and pinyin sheets include their answer pages; the
// characters of passage and English sheets are those shown, blanks and
// alignment marks left out; the arithmetic sheet has its problem pages,
// answer pages as many again when asked for, and characters 0.
// Never throws: an index outside the template list, or an English sheet
// whose font cannot be loaded, gives pages -1 and says why in `error`.
// A text of 1,000,000 characters takes well under a second.
SheetSize MeasureSheet(const SheetRequest& req);

}  // namespace rariro
