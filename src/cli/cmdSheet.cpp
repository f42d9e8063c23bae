// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdio>
#include <future>

#include "cli/commands.h"
#include "cli/sheetArgs.h"
#include "helper/db.h"
#include "helper/fileUtils.h"
#include "helper/sheet.h"
#include "helper/sheetCheck.h"
#include "helper/sheetPreview.h"

using namespace rariro;

namespace {

// Page 1 drawn straight onto an image, as the rasteriser would show the
// file, and encoded: what --preview writes once the sheet is written.
struct PreviewResult {
    std::string png;
    std::string error;  // a sheet error, or "PNG encoding failed"
};

PreviewResult drawPreview(const SheetRequest& req) {
    PreviewResult r;
    try {
        if (!EncodeSheetPreviewPng(req, 0, nullptr, r.png)) r.error = "PNG encoding failed";
    } catch (const SheetError& e) {
        r.error = e.what();
    }
    return r;
}

}  // namespace

int cmdSheet(const CliArgs& args) {
    if (std::find(args.begin(), args.end(), "--help") != args.end() ||
        std::find(args.begin(), args.end(), "-h") != args.end()) {
        std::fputs(SheetArgsUsage(), stdout);
        return 0;
    }
    // Opened first: the database's integrity check then runs beside the
    // parsing instead of holding up the first character looked up.
    if (const std::string e = InitDB(); !e.empty()) {
        Say(e);
        return 1;
    }
    SheetArgs sheet;
    SheetArgsError err;
    if (!ParseSheetArgs(args, SheetArgsOptions{}, sheet, err)) {
        if (err.status == 2)
            UsageError("sheet", err.message);
        else
            Say(err.message);
        return err.status;
    }
    for (const std::string& note : sheet.notes) Say(note);
    // The preview is drawn on a second core while the sheet is checked and
    // written; it is written only after the sheet, and only if the sheet was.
    std::future<PreviewResult> preview;
    if (!sheet.preview.empty()) preview = std::async(std::launch::async, drawPreview, sheet.req);
    // What the sheet will leave out or change, said once before writing.
    const SheetCheck check = CheckSheet(sheet.req);
    if (check.blankOnly) {
        Say(kBlankOnlyMessage);
        return 1;
    }
    if (check.hasWarnings()) Say(DescribeSheetCheck(check));
    if (check.nothingShown) {
        Say(kNothingShownMessage);
        return 1;
    }
    try {
        GenerateSheet(sheet.req, sheet.out);
    } catch (const SheetError& e) {
        Say(e.what());
        return 1;
    }
    if (preview.valid()) {
        const PreviewResult drawn = preview.get();
        if (!drawn.error.empty()) {
            Say(drawn.error);
            return 1;
        }
        // A preview the user names is written like the sheet: through a link.
        if (const std::string e = WriteFileAtomically(sheet.preview, drawn.png); !e.empty()) {
            Say(e);
            return 1;
        }
    }
    return 0;
}
