#include <cstdio>

#include "cli/commands.h"
#include "helper/pdfWriter.h"
#include "helper/utils.h"

using namespace rariro;

int cmdFonts(const CliArgs& args) {
    if (!args.empty()) {
        std::fprintf(stderr, "Usage: rariro-cli fonts\n");
        return 2;
    }
    int failures = 0;
    for (const auto& [family, sources] : fontTable()) {
        std::string status = "loads";
        try {
            PdfWriter probe;
            probe.AddUTF8FontFromBytes(family, GetFontBytes(family));
            if (!probe.Ok()) status = "FAILS: " + probe.Error();
        } catch (const SheetError& e) {
            status = std::string("FAILS: ") + e.what();
        }
        if (status != "loads") ++failures;
        std::printf("%s\t%s\t%s\n", family.c_str(), FontSourcePath(family).c_str(), status.c_str());
    }
    return failures ? 1 : 0;
}
