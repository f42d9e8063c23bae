// rariro-cli pinyin TEXT: shows the syllables a sheet prints for a text.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "helper/pinyin/pinyin.h"

int cmdPinyin(const CliArgs& args) {
    if (args.size() != 1 || args[0] == "--help") {
        std::fprintf(stderr, "Usage: rariro-cli pinyin TEXT\n");
        return 2;
    }
    std::string line;
    bool first = true;
    for (const std::string& syllable : rariro::Pinyin(args[0])) {
        if (!first) line += ' ';
        line += syllable;
        first = false;
    }
    std::printf("%s\n", line.c_str());
    return 0;
}
