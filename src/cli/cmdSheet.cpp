#include <cstdio>

#include "cli/commands.h"
#include "cli/sheetArgs.h"
#include "helper/db.h"
#include "helper/pdfium.h"
#include "helper/sheet.h"
#include "helper/sheetPreview.h"

using namespace rariro;

int cmdSheet(const CliArgs& args) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(SheetArgsUsage(), stdout);
        return 0;
    }
    SheetArgs sheet;
    SheetArgsError err;
    if (!ParseSheetArgs(args, true, sheet, err)) {
        if (err.status == 2)
            std::fprintf(stderr, "rariro-cli sheet: %s\n%s", err.message.c_str(), SheetArgsUsage());
        else
            std::fprintf(stderr, "%s\n", err.message.c_str());
        return err.status;
    }
    if (const std::string e = InitDB(); !e.empty()) {
        std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    try {
        GenerateSheet(sheet.req, sheet.out);
        // Page 1 drawn again straight onto an image, as the rasteriser
        // would show the file just written, without reading it back.
        if (!sheet.preview.empty() &&
            !WritePreviewPng(RenderSheetPreviewImage(sheet.req, 0, kPreviewWidth), sheet.preview).empty())
            return 1;
    } catch (const SheetError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
