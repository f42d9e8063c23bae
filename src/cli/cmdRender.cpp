#include <cstdio>

#include "cli/commands.h"
#include "helper/pdfium.h"

// Page 1 of a PDF into a PNG 1200 pixels wide, through the preview's
// rasteriser: to look at a preview, or to time one from the shell.
int cmdRender(const CliArgs& args) {
    if (args.size() != 2 || args[0].empty() || args[1].empty() || args[0][0] == '-' || args[1][0] == '-') {
        std::fprintf(stderr, "Usage: rariro-cli render IN.pdf OUT.png\n");
        return 2;
    }
    // The rasteriser has already said on standard error what failed.
    return rariro::RenderCoverPageImage(args[0], args[1]).empty() ? 0 : 1;
}
