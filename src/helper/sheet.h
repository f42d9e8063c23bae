// SPDX-License-Identifier: GPL-3.0-or-later
// One plain request value for any sheet, and the one function that turns it
// into a PDF. The window's controller and rariro-cli both fill a request;
// neither draws anything itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "helper/pdfWriter.h"
#include "helper/pinyin/pinyinStyle.h"
#include "helper/utils.h"

namespace rariro {

enum class SheetKind { Hanzi = 0, Article = 1, Terms = 2, Phonetic = 3, English = 4, Math = 5 };

struct SheetRequest {
    SheetKind kind = SheetKind::Hanzi;
    int templateIndex = 0;  // index in the form's template list (for arithmetic: the level index)
    std::string title;
    std::string subtitle;
    std::string text;
    int fontIndex = 0;   // passage font, index of the form's font list
    int blankLines = 0;  // 0, 1 or 2
    int pagesIndex = 0;  // arithmetic: index of the page-count list
    bool answers = false;  // arithmetic: answer pages after the problems
    uint64_t seed = 0;     // arithmetic: the same seed gives the same problems; 0 = random
    bool bookBinding = false;
    bool duplexBinding = false;  // printed on both sides: the margin on the right of even pages
    bool nameLine = true;        // the pupil's 姓名/班级/日期 line
    RGB gridColor = gridColorBlue;
    RGB strokeColor = defaultStrokeColor;
    PinyinStyle pinyinStyle = PinyinStyle::Dictionary;  // how the sheet prints pinyin
    std::string wordListPath;  // the teacher's word list, used before the built-in data; empty: none
    std::string wordListText;  // or the list itself (its lines as in the file), when it comes from a browser
};

// What a request resolves to: the template and the arguments it gets.
struct SheetPlan {
    std::string templateName;  // e.g. "RuredGeneratorHanziTemp2"; empty when none
    std::string title, subtitle, text;
    std::string fontKey;   // passage font key
    int gridType = -1;     // passage grid type, -1 when not used
    int blankLines = -1;   // -1 when not used
    std::string levelKey;  // arithmetic level key
    int pages = 0;         // arithmetic page count, 0 when not used
    bool answers = false;  // arithmetic answer pages
    uint64_t seed = 0;     // arithmetic seed, 0 = random
    bool bookBinding = false;    // on also for a sheet printed on both sides
    bool duplexBinding = false;
    bool nameLine = true;
    bool passesGrid = false, passesStroke = false;
    RGB gridColor, strokeColor;
};

// A request with the form's initial contents and the default settings.
SheetRequest DefaultSheetRequest(SheetKind kind);

SheetKind SheetKindFromName(const std::string& name, bool* ok);
const char* SheetKindName(SheetKind k);

// Passage font keys by form index; arithmetic level keys and page counts.
const std::vector<std::string>& ArticleFontKeys();
const std::vector<std::string>& MathLevelKeys();
int MathPagesFromIndex(int index);

// The names of a kind's templates in form order (the form's 字帖模板 list;
// for arithmetic the 练习难度 list, by level), as the window and
// `rariro-cli sheet --help` show them.
const std::vector<std::string>& TemplateLabels(SheetKind kind);

// Resolves a request to its template and arguments. An index outside the
// form's list gives an empty templateName.
SheetPlan PlanSheet(const SheetRequest& req);

// Whether this build has the template a plan names.
bool TemplateAvailable(const std::string& templateName);

// Writes the sheet to `path` (whole: a failure leaves any earlier file as it
// was). Throws SheetError with the user-facing message.
void GenerateSheet(const SheetRequest& req, const std::string& path);

}  // namespace rariro
