// rariro-cli info CHARS: what the character store knows about each character,
// one tab-separated line per character: the character, structure class,
// radical (as stored), stroke count, the number of strokes in its outline
// (0 when there is none), and its level in the 通用规范汉字表 (1-3; 0 for a
// table character outside it; empty for a character outside the table).
#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "helper/db.h"
#include "helper/drawStrokes.h"
#include "helper/utf8.h"
#include "helper/utils.h"

int cmdInfo(const CliArgs& args) {
    const char* usage =
        "Usage: rariro-cli info CHARS...\n"
        "One line per character: character, structure, radical, strokes, outline strokes, level (1-3).\n";
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (args.empty()) {
        std::fprintf(stderr, "rariro-cli info: missing CHARS\n%s", usage);
        return 2;
    }
    const std::string err = rariro::InitDB();
    if (!err.empty()) {
        std::fprintf(stderr, "rariro-cli: %s\n", err.c_str());
        return 1;
    }
    try {
        for (const std::string& arg : args) {
            for (char32_t cp : rariro::DecodeUtf8(arg)) {
                const std::string ch = rariro::EncodeUtf8(cp);
                const rariro::THanzi h = rariro::LoadHanzi(ch);
                std::vector<rariro::StrokeOutline> strokes;
                rariro::DecodeStrokes(h.Bishun, strokes);
                const int level = rariro::HanziLevel(ch);
                std::printf("%s\t%s\t%s\t%lld\t%zu\t%s\n", ch.c_str(), h.Zixing.c_str(), h.Bushou.c_str(),
                            static_cast<long long>(h.Bihua), strokes.size(),
                            level < 0 ? "" : std::to_string(level).c_str());
            }
        }
    } catch (const rariro::SheetError& e) {  // a damaged database
        std::fprintf(stderr, "rariro-cli: %s\n", e.what());
        return 1;
    }
    return 0;
}
