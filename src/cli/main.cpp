// SPDX-License-Identifier: GPL-3.0-or-later
// rariro-cli: the sheet core without a window, for batch work, tests and
// benchmarks. It fills a request from the arguments and hands it to the core.
#include <QCoreApplication>

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/signals.h"

namespace {

struct Command {
    const char* name;
    int (*run)(const CliArgs&);
    const char* usage;
};

const Command kCommands[] = {
    {"sheet", cmdSheet, "sheet KIND -o OUT.pdf [--preview OUT.png] [options]   write a sheet (see sheet --help)"},
    {"batch", cmdBatch, "batch JOBS [--jobs N]  many sheets, one JSON object a line (see batch --help)"},
    {"fonts", cmdFonts, "fonts                  list the font families, where each resolves, whether it loads"},
    {"sample", cmdSample, "sample -o OUT.pdf      a page with title, footer, page number and a line in each font"},
    {"render", cmdRender, "render IN.pdf OUT.png  page 1 of IN.pdf as a PNG 1200 pixels wide (the preview's rasteriser)"},
    {"pinyin", cmdPinyin, "pinyin TEXT            the pinyin syllables of TEXT, as a sheet prints them (--pinyin-style, --dict)"},
    {"info", cmdInfo, "info [--order] CHARS   per character: structure, radical, strokes, outline strokes (--order: stroke names)"},
};

void usage(FILE* to) {
    std::fprintf(to, "Usage: rariro-cli COMMAND [ARGS]\n\nCommands:\n");
    for (const Command& c : kCommands) std::fprintf(to, "  %s\n", c.usage);
    std::fprintf(to, "\n  --help     this text\n  --version  the program version\n");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    InstallSignalHandlers();
    // Warnings of the core (a damaged font file passed over) go to standard
    // error, never into the output a command prints.
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("rariro-cli",
                                                                std::make_shared<spdlog::sinks::stderr_sink_mt>()));
    spdlog::set_pattern("rariro-cli: %l: %v");
    if (argc < 2) {
        usage(stderr);
        return 2;
    }
    const std::string cmd = argv[1];
    if (cmd == "--help" || cmd == "-h") {
        usage(stdout);
        return 0;
    }
    if (cmd == "--version") {
        std::printf("rariro-cli %s\n", RARIRO_VERSION);
        return 0;
    }
    CliArgs args(argv + 2, argv + argc);
    for (const Command& c : kCommands)
        if (cmd == c.name) return c.run(args);
    std::fprintf(stderr, "rariro-cli: unknown command '%s'\n", cmd.c_str());
    usage(stderr);
    return 2;
}
