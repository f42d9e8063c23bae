#include <cstdio>
#include <string>

// Replaced when the page rasteriser is built into the tool.
__attribute__((weak)) int renderPreviewForCli(const std::string&, const std::string&) {
    std::fprintf(stderr, "Previews are not available in this build.\n");
    return 1;
}
