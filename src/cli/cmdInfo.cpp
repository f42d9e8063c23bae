// SPDX-License-Identifier: GPL-3.0-or-later
// rariro-cli info [--order] CHARS: what the character store knows about each
// character, one tab-separated line per character: the character, structure
// class, radical (its standard Unicode form, whatever form the sheet draws),
// stroke count, the number of strokes in its outline (0 when there is none),
// and its level in the 通用规范汉字表 (1-3; 0 for a table character outside
// it; empty for a character outside the table). With --order a last column
// names the strokes in writing order, blank-separated (empty when the table
// has no names for the character).
#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "helper/db.h"
#include "helper/drawStrokes.h"
#include "helper/hanziStrokeNames.h"
#include "helper/utf8.h"
#include "helper/utils.h"

int cmdInfo(const CliArgs& args) {
    const char* usage =
        "Usage: rariro-cli info [--order] CHARS...\n"
        "One line per character, tab-separated: the character, its structure, its radical (the\n"
        "standard Unicode form), its stroke count, the strokes of its outline (0: none) and\n"
        "its level in the 通用规范汉字表 (1-3; 0 outside it; empty for a character not in the table).\n"
        "Options:\n"
        "  --order              a last column naming the strokes in writing order (横 竖 撇 点 ...)\n"
        "  -h, --help           this text\n";
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(usage, stdout);
        return 0;
    }
    // --order anywhere; any other option is a mistake, not characters to
    // look up (a mistyped option would give a row for each of its letters).
    bool order = false;
    CliArgs chars;
    for (const std::string& arg : args) {
        if (arg == "--order") {
            order = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "rariro-cli info: unknown option '%s'\n%s", arg.c_str(), usage);
            return 2;
        } else {
            chars.push_back(arg);
        }
    }
    if (chars.empty()) {
        return UsageError("info", "missing CHARS");
    }
    const std::string err = rariro::InitDB();
    if (!err.empty()) {
        Say(err, "rariro-cli: ");
        return 1;
    }
    try {
        for (const std::string& arg : chars) {
            for (char32_t cp : rariro::DecodeUtf8(arg)) {
                const std::string ch = rariro::EncodeUtf8(cp);
                const rariro::THanzi h = rariro::LoadHanzi(ch);
                std::vector<rariro::StrokeOutline> strokes;
                rariro::RecordStrokes(h, strokes);
                const int level = rariro::HanziLevel(ch);
                std::printf("%s\t%s\t%s\t%lld\t%zu\t%s", ch.c_str(), h.Zixing.c_str(),
                            rariro::RadicalForText(h.Bushou).c_str(), static_cast<long long>(h.Bihua),
                            strokes.size(), level < 0 ? "" : std::to_string(level).c_str());
                if (order) {
                    std::string names;
                    for (const std::string& n : rariro::HanziStrokeNames(ch)) names += (names.empty() ? "" : " ") + n;
                    std::printf("\t%s", names.c_str());
                }
                std::printf("\n");
            }
        }
    } catch (const rariro::SheetError& e) {  // a damaged database
        Say(e.what(), "rariro-cli: ");
        return 1;
    }
    return 0;
}
