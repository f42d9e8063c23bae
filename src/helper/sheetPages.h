// SPDX-License-Identifier: GPL-3.0-or-later
// How big a sheet will be, before it is written: the window asks before it
// starts on a sheet of thousands of pages, or on one that would stay blank.
#pragma once

#include "helper/sheet.h"

namespace rariro {

struct SheetSize {
    int pages = -1;       // pages the sheet will have; -1 when this kind cannot tell yet
    long characters = 0;  // characters of the text that reach the sheet
    int answerPages = 0;  // of `pages`, the answer pages at the end
};

// The page count and the number of characters a request's sheet will
// hold, cutting the text as the template does. Known for the character,
// passage, word, pinyin and English sheets (the pages of word and pinyin
// sheets include their answer pages; the characters of passage and English
// sheets are those shown, blanks and alignment marks left out), and for
// the arithmetic sheet (its problem pages, answer pages as many again when
// asked for; characters 0). Other kinds give pages -1 and characters 0.
// Never fails (an index outside the template list gives pages -1).
SheetSize EstimateSheetSize(const SheetRequest& req);

}  // namespace rariro
