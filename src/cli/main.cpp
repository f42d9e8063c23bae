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
#include "helper/version.h"

namespace {

struct Command {
    const char* name;
    int (*run)(const CliArgs&);
    const char* usage;
};

// The help is the source of the manual page (tools/manPage.cpp makes
// rariro-cli(1) from it and from each command's --help): section lines end
// in ":", items are "  TERM  TEXT", deeper lines continue the item.
const Command kCommands[] = {
    {"sheet", cmdSheet, "sheet KIND -o OUT.pdf  write a sheet (sheet --help: kinds, options, templates, levels)"},
    {"batch", cmdBatch, "batch JOBS             many sheets, one JSON object a line, on every core"},
    {"fonts", cmdFonts, "fonts                  list the font families, where each resolves, whether it loads"},
    {"sample", cmdSample, "sample -o OUT.pdf      a page with title, footer, page number and a line in each font"},
    {"render", cmdRender, "render IN.pdf OUT.png  page 1 of IN.pdf as a PNG 1200 pixels wide (the preview's rasteriser)"},
    {"pinyin", cmdPinyin, "pinyin TEXT            the pinyin syllables of TEXT, as a sheet prints them"},
    {"info", cmdInfo, "info CHARS             per character: structure, radical, strokes, outline strokes"},
};

const char* kHead =
    "Usage: rariro-cli COMMAND [ARGS]\n"
    "       rariro-cli --help | --version\n"
    "Writes printable A4 practice sheets for Chinese pupils from the command line.\n"
    "It writes the same sheets as the window program rariro, from the same core,\n"
    "without a display. COMMAND --help explains each command.\n";

const char* kTail =
    "Options:\n"
    "  -h, --help           this text\n"
    "  --version            the version and the licence\n"
    "Environment:\n"
    "  LC_ALL, LC_MESSAGES, LANG\n"
    "                       the first one set decides the language of the messages: Chinese\n"
    "                       when it starts with zh (zh_CN.UTF-8), else English\n"
    "  SOURCE_DATE_EPOCH    seconds since 1970 (UTC): the creation date written into the\n"
    "                       sheets instead of the present time, so that the same command\n"
    "                       gives the same file\n"
    "Files:\n"
    "  /usr/share/rariro/   the data folder: the stroke database res10.dat, the fonts in fonts/\n"
    "                       and the polyphone model in pinyin/ (without the package: the\n"
    "                       Resources folder beside the program's folder)\n"
    "  /usr/lib/rariro/rariro-render\n"
    "                       the program the render command starts (it alone loads Poppler)\n"
    "  ~/.cache/rariro.app/Rariro字帖/\n"
    "                       notes of the data checks that passed, so that they do not run\n"
    "                       at every start (safe to delete)\n"
    "Exit status:\n"
    "  0                    success\n"
    "  1                    the work failed (the reason on standard error)\n"
    "  2                    the command line is wrong\n"
    "Examples:\n"
    "  rariro-cli sheet hanzi -o out.pdf --text \"天 地 人\" --template 1 --preview out.png\n"
    "                       a character sheet with radicals and its preview image\n"
    "  rariro-cli sheet math -o quiz.pdf --level lv8 --pages 3 --answers --seed 42\n"
    "                       three pages of the multiplication table with answer pages; the\n"
    "                       same seed gives the same sheet again\n"
    "  rariro-cli sheet article -o poem.pdf --text-file poem.txt --font kaiti --template 1\n"
    "                       a passage to copy on 田 grids in 楷体\n"
    "  rariro-cli batch term.jsonl --jobs 2\n"
    "                       the sheets of a job file, two at a time\n"
    "  rariro-cli pinyin 我们去银行\n"
    "                       prints: wǒ men qù yín háng\n"
    "  rariro-cli info --order 永\n"
    "                       structure, radical and the names of the strokes of 永\n"
    "See also:\n"
    "  rariro(1)\n";

void usage(FILE* to) {
    std::fputs(kHead, to);
    std::fputs("Commands:\n", to);
    for (const Command& c : kCommands) std::fprintf(to, "  %s\n", c.usage);
    std::fputs(kTail, to);
}

}  // namespace

int main(int argc, char** argv) {
    // `render` runs as its own program, in this process's place: nothing
    // here is needed for it.
    if (argc >= 2 && std::strcmp(argv[1], "render") == 0) return cmdRender(CliArgs(argv + 2, argv + argc));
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
        if (argc > 2) {
            std::fprintf(stderr, "rariro-cli: --version takes no arguments (got '%s')\n", argv[2]);
            return 2;
        }
        std::fputs(rariro::VersionText("rariro-cli").c_str(), stdout);
        return 0;
    }
    CliArgs args(argv + 2, argv + argc);
    for (const Command& c : kCommands)
        if (cmd == c.name) return c.run(args);
    return UsageError("", "unknown command '" + cmd + "'");
}
