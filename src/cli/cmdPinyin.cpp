// SPDX-License-Identifier: GPL-3.0-or-later
// rariro-cli pinyin [--pinyin-style 本音|课文] [--dict FILE] TEXT: shows the
// syllables a sheet prints for a text, one token per character separated by
// single spaces (an empty token for a character without a syllable), so a
// script can line them up with the characters.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/commands.h"
#include "helper/pinyin/pinyin.h"
#include "helper/pinyin/wordList.h"
#include "helper/textFile.h"

namespace {

const char* kUsage =
    "Usage: rariro-cli pinyin TEXT\n"
    "       rariro-cli pinyin [--pinyin-style STYLE] [--dict FILE] TEXT\n"
    "       rariro-cli pinyin [--dict FILE] --cut TEXT\n"
    "Prints the syllables a sheet prints for TEXT, one token per character separated by\n"
    "single blanks (an empty token for a character without a syllable).\n"
    "Options:\n"
    "  --pinyin-style STYLE  dictionary (本音, the default): 一 and 不 in their own tones,\n"
    "                        as the dictionary writes words; textbook (课文): with the tone\n"
    "                        changes the first readers print\n"
    "  --dict FILE           the teacher's word list (\"银行 yín háng\", one a line), used first\n"
    "  --cut TEXT            instead: the words the segmenter finds in TEXT, separated by |\n"
    "                        (for checking the pinyin data)\n"
    "  -h, --help            this text\n";

int usage(const std::string& why) { return UsageError("pinyin", why); }

}  // namespace

int cmdPinyin(const CliArgs& args) {
    rariro::PinyinOptions options;
    std::string text;
    bool haveText = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--pinyin-style" && i + 1 < args.size()) {
            bool ok = false;
            options.style = rariro::PinyinStyleFromName(args[++i], &ok);
            if (!ok) {
                std::fprintf(stderr, "Unknown pinyin style \"%s\": 本音 or 课文\n", args[i].c_str());
                return 2;
            }
        } else if (a == "--dict" && i + 1 < args.size()) {
            if (!loadDictOption(args[++i], &options)) return 1;
        } else if (a == "--cut" && i + 1 < args.size()) {
            // For checking the data: the words the segmenter finds, separated by |.
            std::string cut;
            for (const rariro::WordPtr& w : rariro::SharedSegment().MatchDict(args[++i], options.words.get()))
                cut += (cut.empty() ? "" : "|") + w->Text;
            std::printf("%s\n", cut.c_str());
            return 0;
        } else if (!haveText) {
            text = a;
            haveText = true;
        } else {
            return usage("unexpected '" + a + "'");
        }
    }
    if (!haveText) return usage("missing TEXT");
    // A text pasted from a GB18030 file arrives as GB18030 bytes.
    rariro::DecodedText decoded;
    if (const std::string e = rariro::DecodeText(text, decoded); !e.empty()) {
        std::fprintf(stderr, "rariro-cli pinyin: TEXT is %s\n", e.c_str());
        return 1;
    }
    text = decoded.utf8;
    std::string line;
    bool first = true;
    for (const std::string& syllable : rariro::Pinyin(text, options)) {
        if (!first) line += ' ';
        line += syllable;
        first = false;
    }
    std::printf("%s\n", line.c_str());
    return 0;
}
