#include "helper/sheetPages.h"

#include "helper/hanziRured.h"
#include "helper/terms.h"

namespace rariro {

namespace {

// Rows a page of each character template holds; the large-character
// template has two slots a page.
int hanziRowsPerPage(int templateIndex) {
    switch (templateIndex) {
        case 0: return RuredGeneratorHanziTemp1().layout().rowsPerPage;
        case 1: return RuredGeneratorHanziTemp2().layout().rowsPerPage;
        case 2: return RuredGeneratorHanziTemp3().layout().rowsPerPage;
        case 3: return 2;
        default: return 0;
    }
}

}  // namespace

SheetSize EstimateSheetSize(const SheetRequest& req) {
    SheetSize size;
    if (req.kind != SheetKind::Hanzi) return size;
    const int rows = hanziRowsPerPage(req.templateIndex);
    if (rows <= 0) return size;
    const std::vector<Term> terms = parserTerms(req.text);
    for (const Term& t : terms) size.characters += static_cast<long>(t.chars.size());
    size.pages = pageCountOf(splitTermsByPage(terms, 1, rows, 0.5));
    return size;
}

}  // namespace rariro
