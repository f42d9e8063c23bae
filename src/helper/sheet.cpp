// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/sheet.h"

#include "helper/articleRured.h"
#include "helper/enPracticeRured.h"
#include "helper/hanziRured.h"
#include "helper/mathQuizRured.h"
#include "helper/phoneticRured.h"
#include "helper/pinyin/pinyin.h"
#include "helper/pinyin/wordList.h"
#include "helper/termsRured.h"

namespace rariro {

namespace {
const char* const kKindNames[] = {"hanzi", "article", "terms", "phonetic", "english", "math"};
}

SheetRequest DefaultSheetRequest(SheetKind kind) {
    SheetRequest r;
    r.kind = kind;
    switch (kind) {
        case SheetKind::Hanzi: r.title = "部编版生字练习"; break;
        case SheetKind::Article: break;
        case SheetKind::Terms:
            r.title = "词语默写练习";
            r.subtitle = "评价: ☆☆☆>|";
            break;
        case SheetKind::Phonetic:
            r.title = "拼音注音练习";
            r.subtitle = "评价: ☆☆☆>|";
            break;
        case SheetKind::English: r.title = "Words and sentences"; break;
        case SheetKind::Math: r.title = "数学综合练习"; break;
    }
    return r;
}

SheetKind SheetKindFromName(const std::string& name, bool* ok) {
    for (int i = 0; i < 6; ++i) {
        if (name == kKindNames[i]) {
            if (ok) *ok = true;
            return static_cast<SheetKind>(i);
        }
    }
    if (ok) *ok = false;
    return SheetKind::Hanzi;
}

const char* SheetKindName(SheetKind k) { return kKindNames[static_cast<int>(k)]; }

const std::vector<std::string>& ArticleFontKeys() {
    static const std::vector<std::string> keys = {"kaiti", "songti", "puhuiti", "shoushuti"};
    return keys;
}

const std::vector<std::string>& MathLevelKeys() {
    static const std::vector<std::string> keys = {"lv1", "lv2", "lv3", "lv4", "lv6", "lv8", "lv9", "lv17", "lv18"};
    return keys;
}

const std::vector<std::string>& TemplateLabels(SheetKind kind) {
    static const std::vector<std::string> labels[] = {
        {"汉字+笔顺", "汉字+笔顺+字型部首", "汉字+笔顺+字型部首2", "姓名字帖"},
        {"方格", "田字格", "米字格", "方格(1CM小格)", "田字格(1CM小格)", "米字格(1CM小格)"},
        {"田字格", "田字格(1CM小格)"},
        {"田字格(大间距)", "田字格(小间距)"},
        {"手写体(4线3格)", "衡水体(一线格)"},
        {"5以内加减法", "10以内加减法", "20以内加减法(无进/退位)", "20以内加减法", "100以内加减法", "九九乘法表",
         "表内除法", "二年级竖式综合", "二年级脱式综合"},
    };
    return labels[static_cast<int>(kind)];
}

int MathPagesFromIndex(int index) {
    switch (index) {
        case 1: return 3;
        case 2: return 10;
        default: return 1;
    }
}

SheetPlan PlanSheet(const SheetRequest& req) {
    SheetPlan p;
    // A sheet bound after printing on both sides has the margin too.
    p.bookBinding = req.bookBinding || req.duplexBinding;
    p.duplexBinding = req.duplexBinding;
    p.nameLine = req.nameLine;
    p.gridColor = req.gridColor;
    p.strokeColor = req.strokeColor;
    const int i = req.templateIndex;
    switch (req.kind) {
        case SheetKind::Hanzi: {
            static const char* const names[] = {"RuredGeneratorHanziTemp1", "RuredGeneratorHanziTemp2",
                                                "RuredGeneratorHanziTemp3", "RuredGeneratorHanziTemp4"};
            if (i < 0 || i > 3) return p;
            p.templateName = names[i];
            p.title = req.title;
            p.text = req.text;
            p.passesGrid = p.passesStroke = true;
            break;
        }
        case SheetKind::Article: {
            if (i < 0 || i > 5) return p;
            p.templateName = i < 3 ? "RuredGeneratorArticleTemp1" : "RuredGeneratorArticleTemp1Mini";
            p.text = req.text;
            p.gridType = i < 3 ? i : i - 3;
            const auto& fonts = ArticleFontKeys();
            p.fontKey = req.fontIndex >= 0 && req.fontIndex < static_cast<int>(fonts.size())
                            ? fonts[static_cast<size_t>(req.fontIndex)]
                            : fonts[0];
            p.blankLines = req.blankLines;
            p.passesGrid = p.passesStroke = true;
            break;
        }
        case SheetKind::Terms:
        case SheetKind::Phonetic: {
            if (i < 0 || i > 1) return p;
            const bool terms = req.kind == SheetKind::Terms;
            static const char* const termNames[] = {"RuredGeneratorTermsTemp1", "RuredGeneratorTermsTemp1Mini"};
            static const char* const phoneticNames[] = {"RuredGeneratorPhoneticTemp1", "RuredGeneratorPhoneticTemp2"};
            p.templateName = terms ? termNames[i] : phoneticNames[i];
            p.title = req.title;
            p.subtitle = req.subtitle;
            p.text = req.text;
            p.passesGrid = true;
            break;
        }
        case SheetKind::English: {
            if (i < 0 || i > 1) return p;
            p.templateName = i == 0 ? "RuredGeneratorEnPracticeTemp1" : "RuredGeneratorEnPracticeTemp2";
            p.title = req.title;
            p.text = req.text;
            p.passesStroke = true;
            p.blankLines = req.blankLines;
            break;
        }
        case SheetKind::Math: {
            const auto& levels = MathLevelKeys();
            if (i < 0 || i >= static_cast<int>(levels.size())) return p;
            static const char* const names[] = {"RuredGeneratorMathQuizTemp1", "RuredGeneratorMathQuizTemp1",
                                                "RuredGeneratorMathQuizTemp2", "RuredGeneratorMathQuizTemp2",
                                                "RuredGeneratorMathQuizTemp3", "RuredGeneratorMathQuizTemp3",
                                                "RuredGeneratorMathQuizTemp3", "RuredGeneratorMathQuizTemp4",
                                                "RuredGeneratorMathQuizTemp4"};
            p.templateName = names[i];
            p.title = req.title;
            if (i >= 7) p.subtitle = "☆☆☆>|";
            p.levelKey = levels[static_cast<size_t>(i)];
            p.pages = MathPagesFromIndex(req.pagesIndex);
            p.answers = req.answers;
            p.seed = req.seed;
            break;
        }
    }
    return p;
}

bool TemplateAvailable(const std::string& templateName) {
    return templateName.rfind("RuredGeneratorHanziTemp", 0) == 0 ||
           templateName.rfind("RuredGeneratorArticleTemp", 0) == 0 ||
           templateName.rfind("RuredGeneratorEnPracticeTemp", 0) == 0 ||
           templateName.rfind("RuredGeneratorTermsTemp", 0) == 0 ||
           templateName.rfind("RuredGeneratorPhoneticTemp", 0) == 0 ||
           templateName.rfind("RuredGeneratorMathQuizTemp", 0) == 0;
}

namespace {

// The pinyin options of a request, for a PinyinOptionsScope around its sheet.
PinyinOptions sheetPinyinOptions(const SheetRequest& req) {
    PinyinOptions o;
    o.style = req.pinyinStyle;
    o.words = req.wordListText.empty() ? CachedWordListSegment(req.wordListPath)
                                       : WordListSegment(ParseWordList(req.wordListText).words);
    return o;
}

}  // namespace

void GenerateSheet(const SheetRequest& req, const std::string& path) {
    const SheetPlan p = PlanSheet(req);
    // One convention and one word list for every pinyin of the sheet.
    const PinyinOptionsScope pinyinScope(sheetPinyinOptions(req));
    if (p.templateName.empty()) throw SheetError("No such template");
    // Copies of the colours: nothing a template does reaches the caller's.
    const RGB grid = p.gridColor, stroke = p.strokeColor;
    // What every template takes the same way, before its SaveAdv.
    auto prepare = [&](RuredGenerator& tmpl) {
        tmpl.OutputFileName = path;
        tmpl.nameLine = p.nameLine;
        tmpl.duplexBinding = p.duplexBinding;
    };
    auto run = [&](auto&& tmpl) {
        prepare(tmpl);
        tmpl.SaveAdv(p.title, p.text, p.bookBinding, grid, stroke);
    };
    if (p.templateName == "RuredGeneratorHanziTemp1") return run(RuredGeneratorHanziTemp1());
    if (p.templateName == "RuredGeneratorHanziTemp2") return run(RuredGeneratorHanziTemp2());
    if (p.templateName == "RuredGeneratorHanziTemp3") return run(RuredGeneratorHanziTemp3());
    if (p.templateName == "RuredGeneratorHanziTemp4") return run(RuredGeneratorHanziTemp4());
    auto runArticle = [&](auto&& tmpl) {
        prepare(tmpl);
        tmpl.SaveAdv(p.text, p.gridType, p.fontKey, p.bookBinding, grid, stroke, p.blankLines);
    };
    if (p.templateName == "RuredGeneratorArticleTemp1") return runArticle(RuredGeneratorArticleTemp1());
    if (p.templateName == "RuredGeneratorArticleTemp1Mini") return runArticle(RuredGeneratorArticleTemp1Mini());
    auto runEnglish = [&](auto&& tmpl) {
        prepare(tmpl);
        tmpl.SaveAdv(p.title, p.text, p.bookBinding, stroke, p.blankLines);
    };
    if (p.templateName == "RuredGeneratorEnPracticeTemp1") return runEnglish(RuredGeneratorEnPracticeTemp1());
    if (p.templateName == "RuredGeneratorEnPracticeTemp2") return runEnglish(RuredGeneratorEnPracticeTemp2());
    auto runQuiz = [&](auto&& tmpl) {
        prepare(tmpl);
        tmpl.SaveAdv(p.title, p.levelKey, p.pages, p.bookBinding, MathQuizOptions{p.answers, p.seed});
    };
    if (p.templateName == "RuredGeneratorMathQuizTemp1") return runQuiz(RuredGeneratorMathQuizTemp1());
    if (p.templateName == "RuredGeneratorMathQuizTemp2") return runQuiz(RuredGeneratorMathQuizTemp2());
    if (p.templateName == "RuredGeneratorMathQuizTemp3") return runQuiz(RuredGeneratorMathQuizTemp3());
    if (p.templateName == "RuredGeneratorMathQuizTemp4") {
        RuredGeneratorMathQuizTemp4 tmpl;
        prepare(tmpl);
        return tmpl.SaveAdv(p.title, p.subtitle, p.levelKey, p.pages, p.bookBinding,
                            MathQuizOptions{p.answers, p.seed});
    }
    auto runWords = [&](auto&& tmpl) {
        prepare(tmpl);
        tmpl.SaveAdv(p.title, p.subtitle, p.text, p.bookBinding, grid);
    };
    if (p.templateName == "RuredGeneratorTermsTemp1") return runWords(RuredGeneratorTermsTemp1());
    if (p.templateName == "RuredGeneratorTermsTemp1Mini") return runWords(RuredGeneratorTermsTemp1Mini());
    if (p.templateName == "RuredGeneratorPhoneticTemp1") return runWords(RuredGeneratorPhoneticTemp1());
    if (p.templateName == "RuredGeneratorPhoneticTemp2") return runWords(RuredGeneratorPhoneticTemp2());
    throw SheetError(std::string("The ") + SheetKindName(req.kind) + " sheets are not built yet.");
}

}  // namespace rariro
