// SPDX-License-Identifier: GPL-3.0-or-later
// rariro-render: the `render` command of rariro-cli as a program of its own,
// so that only it loads Poppler (and its many libraries); rariro-cli starts
// it in its own place (cli/cmdRender.cpp). The messages are rariro-cli's.
#include <QCoreApplication>
#include <QImage>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/signals.h"
#include "helper/fileUtils.h"
#include "helper/pdfium.h"

namespace {

const char* kUsage =
    "Usage: rariro-cli render IN.pdf OUT.png\n"
    "Draws page 1 of IN.pdf into OUT.png, 1200 pixels wide, with the preview's rasteriser.\n"
    "OUT.png must be another file than IN.pdf; a link is written through.\n"
    "Options:\n"
    "  -h, --help           this text\n";

// Page 1 of a PDF into a PNG 1200 pixels wide, through the preview's
// rasteriser: to look at a preview, or to time one from the shell.
int render(const std::vector<std::string>& args) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.size() != 2 || args[0].empty() || args[1].empty() || args[0][0] == '-' || args[1][0] == '-') {
        std::fprintf(stderr, "rariro-cli render: takes IN.pdf and OUT.png\n%s", kUsage);
        return 2;
    }
    const std::string& in = args[0];
    const std::string& out = args[1];
    if (rariro::WritesOver(out, in)) {
        std::fprintf(stderr, "rariro-cli render: OUT.png [%s] is the input file [%s]; it would be destroyed\n",
                     out.c_str(), in.c_str());
        return 2;
    }
    if (const std::string e = rariro::CheckOutputPath(out); !e.empty()) {
        std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    struct stat st;
    if (::stat(in.c_str(), &st) != 0) {
        std::fprintf(stderr, "Cannot read [%s]: %s\n", in.c_str(), std::strerror(errno));
        return 1;
    }
    if (!S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "Cannot read [%s]: not a regular file\n", in.c_str());
        return 1;
    }
    // The rasteriser says on standard error what failed.
    QImage image;
    // One message of its own, without the rasteriser's diagnostic lines.
    if (!rariro::RenderCoverPageToImage(in, image, false).empty()) {
        std::fprintf(stderr, "Cannot read [%s] as a PDF.\n", in.c_str());
        return 1;
    }
    std::string png;
    if (!rariro::EncodePreviewPng(image, png)) {
        std::fprintf(stderr, "PNG encoding failed\n");
        return 1;
    }
    if (const std::string e = rariro::WriteFileAtomically(out, png); !e.empty()) {
        std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    InstallSignalHandlers();
    return render(std::vector<std::string>(argv + 1, argv + argc));
}
