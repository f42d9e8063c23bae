// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/sheetPages.h"

#include "helper/articleRured.h"
#include "helper/enPracticeRured.h"
#include "helper/hanziRured.h"
#include "helper/mathQuizRured.h"
#include "helper/phoneticRured.h"
#include "helper/terms.h"
#include "helper/textCut.h"
#include "helper/termsRured.h"

namespace rariro {

namespace {

// Rows a page of each character template holds; the large-character
// template has slots instead.
int hanziRowsPerPage(int templateIndex) {
    switch (templateIndex) {
        case 0: return RuredGeneratorHanziTemp1().layout().rowsPerPage;
        case 1: return RuredGeneratorHanziTemp2().layout().rowsPerPage;
        case 2: return RuredGeneratorHanziTemp3().layout().rowsPerPage;
        case 3: return RuredGeneratorHanziTemp4::slotsPerPage;
        default: return 0;
    }
}

// Practice and answer pages of a word or pinyin sheet; -1 for an index
// outside the form's list.
PagesWithAnswers wordSheetPages(SheetKind kind, int templateIndex, const std::vector<size_t>& terms) {
    if (kind == SheetKind::Terms && templateIndex == 0) return RuredGeneratorTermsTemp1().Pages(terms);
    if (kind == SheetKind::Terms && templateIndex == 1) return RuredGeneratorTermsTemp1Mini().Pages(terms);
    if (kind == SheetKind::Phonetic && templateIndex == 0) return RuredGeneratorPhoneticTemp1().Pages(terms);
    if (kind == SheetKind::Phonetic && templateIndex == 1) return RuredGeneratorPhoneticTemp2().Pages(terms);
    return PagesWithAnswers{-1, 0};
}

// Characters that show on the sheet: all but blanks and alignment marks.
long shownCharacters(const std::vector<std::string>& lines, bool marked) {
    long n = 0;
    for (const std::string& line : lines)
        for (char32_t c : DecodeUtf8Lenient(marked ? SplitAlignMark(line).text : line)) n += !isUnicodeSpace(c);
    return n;
}

// The passage and English sheets cut the text as their templates do.
SheetSize textSheetSize(const SheetRequest& req) {
    SheetSize size;
    const int i = req.templateIndex;
    if (req.kind == SheetKind::Article && i >= 0 && i <= 5) {
        const RuredGeneratorArticleTemp1 large;
        const RuredGeneratorArticleTemp1Mini mini;
        const RuredGeneratorArticle& t = i < 3 ? static_cast<const RuredGeneratorArticle&>(large) : mini;
        const std::vector<std::string> rows = t.Rows(req.text);
        size.characters = shownCharacters(rows, false);
        size.pages = t.PageCount(rows.size(), req.blankLines);
    } else if (req.kind == SheetKind::English && i >= 0 && i <= 1) {
        const RuredGeneratorEnPracticeTemp1 staves;
        const RuredGeneratorEnPracticeTemp2 ruled;
        const RuredGeneratorEnPractice& t = i == 0 ? static_cast<const RuredGeneratorEnPractice&>(staves) : ruled;
        try {
            const std::vector<std::string> lines = t.Lines(req.text);
            size.characters = shownCharacters(lines, true);
            size.pages = t.PageCount(lines.size(), req.blankLines);
        } catch (const SheetError& e) {
            // The font cannot be loaded.
            size.error = e.what();
        }
    }
    return size;
}

SheetSize measure(const SheetRequest& req) {
    SheetSize size;
    if (req.kind == SheetKind::Terms || req.kind == SheetKind::Phonetic) {
        if (req.templateIndex < 0 || req.templateIndex > 1) return size;
        const std::vector<size_t> terms = TermLengths(req.text);
        for (size_t n : terms) size.characters += static_cast<long>(n);
        const PagesWithAnswers pages = wordSheetPages(req.kind, req.templateIndex, terms);
        size.pages = pages.total();
        size.answerPages = pages.answers;
        return size;
    }
    if (req.kind == SheetKind::Article || req.kind == SheetKind::English) return textSheetSize(req);
    if (req.kind == SheetKind::Math) {
        const std::vector<std::string>& levels = MathLevelKeys();
        if (req.templateIndex < 0 || req.templateIndex >= static_cast<int>(levels.size())) return size;
        // Answer pages are laid out like the problem pages, one for one.
        const int problems = MathQuizPageCount(MathPagesFromIndex(req.pagesIndex));
        size.answerPages = req.answers ? problems : 0;
        size.pages = problems + size.answerPages;
        return size;
    }
    if (req.kind != SheetKind::Hanzi) return size;
    const int rows = hanziRowsPerPage(req.templateIndex);
    if (rows <= 0) return size;
    const std::vector<size_t> terms = TermLengths(req.text);
    for (size_t n : terms) size.characters += static_cast<long>(n);
    size.pages = CharacterPageCount(terms, rows);
    return size;
}

}  // namespace

SheetSize MeasureSheet(const SheetRequest& req) {
    SheetSize size = measure(req);
    if (size.pages < 0 && size.error.empty()) size.error = "No such template";
    return size;
}

}  // namespace rariro
