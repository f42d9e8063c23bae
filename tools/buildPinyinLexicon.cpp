// SPDX-License-Identifier: GPL-3.0-or-later
// Turns the committed lexicon data/pinyin/lexicon.txt.gz (lines "word <TAB>
// count [<TAB> syllables]") into a C++ source that compiles it into the
// program as a ready-made hash table (see src/helper/pinyin/lexiconLayout.h):
// the words and syllables in one text blob, one entry per word, and the slots
// of an open-addressing table over the entries. Looking a word up then needs
// no work at start-up.
//
//   rariro-pinyin-lexicon IN.txt.gz OUT.cpp
//
// Comment lines (#) are dropped; a later line for the same word replaces the
// earlier one in its place. OUT is written whole (a temporary file, then
// renamed), so an interrupted build never leaves half a source behind.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "helper/pinyin/lexiconLayout.h"

namespace {

bool readGz(const char* path, std::string& out) {
    gzFile f = gzopen(path, "rb");
    if (!f) return false;
    char buf[1 << 16];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    const bool ok = n == 0;
    gzclose(f);
    return ok;
}

// The blob as string literals of at most 4,000 bytes each (compilers limit
// one literal); octal escapes keep every byte as it is.
void writeBlob(std::ostringstream& cpp, const std::string& blob) {
    cpp << "extern const char kLexiconText[];\nconst char kLexiconText[] =\n";
    for (size_t at = 0; at < blob.size(); at += 4000) {
        cpp << "    \"";
        for (size_t i = at; i < std::min(blob.size(), at + 4000); ++i) {
            const auto c = static_cast<unsigned char>(blob[i]);
            if (c == '\\' || c == '"' || c == '?') cpp << '\\' << c;
            else if (c >= 0x20 && c < 0x7F) cpp << c;
            else {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\%03o", c);
                cpp << esc;
            }
        }
        cpp << "\"\n";
    }
    cpp << "    \"\";\n\n";
}

size_t charCount(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

struct Word {
    std::string text, syllables;
    int64_t count = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: rariro-pinyin-lexicon IN.txt.gz OUT.cpp\n");
        return 2;
    }
    std::string text;
    if (!readGz(argv[1], text)) {
        std::fprintf(stderr, "rariro-pinyin-lexicon: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<Word> words;
    std::unordered_map<std::string, size_t> index;
    std::istringstream in(text);
    size_t lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        const size_t tab1 = line.find('\t');
        if (tab1 == std::string::npos || tab1 == 0) continue;
        const size_t tab2 = line.find('\t', tab1 + 1);
        Word w;
        w.text = line.substr(0, tab1);
        const std::string count = line.substr(tab1 + 1, tab2 == std::string::npos ? std::string::npos : tab2 - tab1 - 1);
        for (char d : count) w.count = w.count * 10 + (d >= '0' && d <= '9' ? d - '0' : 0);
        if (tab2 != std::string::npos) w.syllables = line.substr(tab2 + 1);
        if (w.text.size() > 255 || w.syllables.size() > 255 || rariro::FreqWeight(w.count) > 65535) {
            std::fprintf(stderr, "rariro-pinyin-lexicon: line %zu does not fit the table's fields\n", lineNo);
            return 1;
        }
        auto [it, fresh] = index.emplace(w.text, words.size());
        if (fresh) words.push_back(std::move(w));
        else words[it->second] = std::move(w);
    }

    std::string blob;
    std::ostringstream entries;
    size_t maxBytes = 0, maxChars = 0;
    for (const Word& w : words) {
        entries << "{" << blob.size() << "," << rariro::FreqWeight(w.count) << "," << w.text.size() << ","
                << w.syllables.size() << "},";
        if (words.size() < 2 || (&w - words.data()) % 8 == 7) entries << "\n";
        blob += w.text;
        blob += w.syllables;
        maxBytes = std::max(maxBytes, w.text.size());
        maxChars = std::max(maxChars, charCount(w.text));
    }
    if (blob.size() > UINT32_MAX) {
        std::fprintf(stderr, "rariro-pinyin-lexicon: the lexicon is too large\n");
        return 1;
    }
    // At most 60% full: probes stay short.
    size_t slots = 16;
    while (slots * 3 < words.size() * 5) slots *= 2;
    std::vector<uint32_t> table(slots, 0);
    for (size_t i = 0; i < words.size(); ++i) {
        size_t at = rariro::HashText(words[i].text) & (slots - 1);
        while (table[at]) at = (at + 1) & (slots - 1);
        table[at] = static_cast<uint32_t>(i + 1);
    }

    std::ostringstream cpp;
    cpp << "// Generated at build time from data/pinyin/lexicon.txt.gz by tools/buildPinyinLexicon.cpp.\n"
           "#include <cstddef>\n#include <cstdint>\n\n#include \"helper/pinyin/lexiconLayout.h\"\n\n"
           "namespace rariro {\n\n";
    writeBlob(cpp, blob);
    cpp << "extern const LexiconEntry kLexiconEntries[];\nconst LexiconEntry kLexiconEntries[] = {\n"
        << entries.str() << "};\n\n";
    cpp << "extern const uint32_t kLexiconSlots[];\nconst uint32_t kLexiconSlots[] = {\n";
    for (size_t i = 0; i < slots; ++i) cpp << table[i] << (i % 16 == 15 ? ",\n" : ",");
    cpp << "};\n\n"
        << "extern const size_t kLexiconEntryCount;\nconst size_t kLexiconEntryCount = " << words.size() << ";\n"
        << "extern const size_t kLexiconSlotCount;\nconst size_t kLexiconSlotCount = " << slots << ";\n"
        << "extern const size_t kLexiconMaxBytes;\nconst size_t kLexiconMaxBytes = " << maxBytes << ";\n"
        << "extern const size_t kLexiconMaxChars;\nconst size_t kLexiconMaxChars = " << maxChars << ";\n\n"
        << "}  // namespace rariro\n";

    const std::string out = argv[2];
    const std::string tmp = out + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary);
        f << cpp.str();
        if (!f) {
            std::fprintf(stderr, "rariro-pinyin-lexicon: cannot write %s\n", tmp.c_str());
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "rariro-pinyin-lexicon: cannot rename %s\n", tmp.c_str());
        return 1;
    }
    return 0;
}
