// SPDX-License-Identifier: GPL-3.0-or-later
// What a sheet will leave out of, or change in, what the user typed, found
// before it is written, so that the user hears of it once: characters no
// sheet can show, custom pinyin that is not pinyin, a title cut to fit, and
// a text of blanks alone.
#pragma once

#include <string>
#include <vector>

#include "helper/sheet.h"

namespace rariro {

struct SheetCheck {
    // Characters of the text or the title that the sheet drops or cannot
    // draw, each once, in the order they first appear. Punctuation and
    // blanks, which the character sheets leave out by design, are not listed.
    std::vector<char32_t> unshown;
    // Custom pinyin that is not pinyin, each with the character it follows
    // as typed ("小{xiao9}"); an unmatched "{" with what follows it.
    std::vector<std::string> badPinyin;
    // The title as the sheet prints it, when the template cuts it; empty
    // when it fits.
    std::string cutTitle;
    int titleMax = 0;  // how many characters the title takes, when cut
    bool titleTooWide = false;  // cut to the page's width rather than the character limit
    // Accented letters the English handwriting face lacks, written as its
    // base letter with a drawn accent (é ï), each once.
    std::vector<char32_t> drawnAccents;
    // The text holds nothing but white space (and is not empty).
    bool blankOnly = false;
    // The text has characters but the sheet would show none of them (a
    // file read in the wrong encoding, a text of emoji): never a sheet.
    bool nothingShown = false;

    // Whether there is anything to tell before writing (blank-only text is
    // asked about separately, as any blank sheet is).
    bool hasWarnings() const {
        return !unshown.empty() || !badPinyin.empty() || !cutTitle.empty() || !drawnAccents.empty();
    }
};

// Checks a request. Reads the font character maps of the fonts involved
// (GetFontBytes), so call it where sheets are written, not on the thread of
// the window. Never throws: a font that cannot be read counts as covering
// everything (writing the sheet will then say what is wrong).
SheetCheck CheckSheet(const SheetRequest& req);

// Whether `typed` (the text between the braces) is pinyin the sheets can
// print: letters of pinyin, ü as "v" or "ü", tone marks or a trailing tone
// digit 0-5; a single blank (no pinyin) also passes.
bool IsTypedPinyin(const std::string& typed);

// The warning lines, one per kind of problem, e.g.
// "以下字无法显示：😀🎉", "以下拼音无法识别，按字的读音注音：小{xiao9}",
// "标题超过 28 个字，将截为：……". Empty when there is nothing to tell.
std::string DescribeSheetCheck(const SheetCheck& check);

// What is said instead of writing a sheet that would show nothing.
constexpr const char* kNothingShownMessage = "内容中没有能显示的字，字帖未生成。";
// What is said instead of writing a sheet of blanks alone: a sheet with
// nothing to practise is an error, not a blank page passed off as done.
constexpr const char* kBlankOnlyMessage = "内容只有空格和换行，没有可练习的字，字帖未生成。";

// The reason a sheet must not be written because it would hold nothing to
// practise (kBlankOnlyMessage or kNothingShownMessage, with the check's
// warnings after it); empty when there is something.
std::string NothingToPractise(const SheetCheck& check);

}  // namespace rariro
