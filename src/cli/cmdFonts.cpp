// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "cli/commands.h"
#include "helper/fontCheck.h"
#include "helper/pdfWriter.h"
#include "helper/utils.h"

using namespace rariro;

// One line per family: the file that actually serves it and whether every
// glyph of it loads; then one line for each file passed over on the way
// (a damaged or unreadable font under one of the family's names).
int cmdFonts(const CliArgs& args) {
    const char* usage =
        "Usage: rariro-cli fonts\n"
        "One line per font family: the file that serves it and whether every glyph loads.\n"
        "Options:\n"
        "  -h, --help           this text\n";
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (!args.empty()) {
        return UsageError("fonts", "unexpected '" + args[0] + "'");
    }
    int failures = 0;
    for (const auto& [family, sources] : fontTable()) {
        std::string status = "loads";
        try {
            const auto bytes = GetFontBytes(family);
            if (const std::string why = CheckFontGlyphs(bytes->view()); !why.empty()) {
                status = "FAILS: " + why;
            } else {
                PdfWriter probe;
                probe.AddUTF8FontFromBytes(family, bytes, FontSourcePath(family));
                if (!probe.Ok()) status = "FAILS: " + probe.Error();
            }
        } catch (const SheetError& e) {
            status = std::string("FAILS: ") + e.what();
        }
        if (status != "loads") ++failures;
        std::printf("%s\t%s\t%s\n", family.c_str(), FontSourcePath(family).c_str(), status.c_str());
        for (const FontFileProblem& p : FontFilesSkipped(family)) {
            ++failures;
            std::printf("%s\t%s\tPASSED OVER: %s\n", family.c_str(), p.path.c_str(), p.why.c_str());
        }
    }
    return failures ? 1 : 0;
}
