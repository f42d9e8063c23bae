// Turns the committed lexicon data/pinyin/lexicon.txt.gz into a C++ source that
// compiles it into the program: the lines (word <TAB> count [<TAB> syllables]) as
// a few string literals, each under the compilers' size limit for one literal.
//
//   rariro-pinyin-lexicon IN.txt.gz OUT.cpp
//
// Comment lines (#) are dropped. OUT is written whole (a temporary file, then
// renamed), so an interrupted build never leaves half a source behind.
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

std::string escape(const std::string& s) {
    std::string o;
    for (char c : s) {
        if (c == '\\' || c == '"') o += '\\';
        if (c == '\t') { o += "\\t"; continue; }
        o += c;
    }
    return o;
}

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
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line);

    std::ostringstream cpp;
    cpp << "// Generated at build time from data/pinyin/lexicon.txt.gz by tools/buildPinyinLexicon.cpp.\n"
           "#include <cstddef>\n\nnamespace rariro {\n\n"
           "extern const char* const kLexiconChunks[];\nextern const size_t kLexiconChunkCount;\n"
           "extern const size_t kLexiconEntryCount;\n\n"
           "const char* const kLexiconChunks[] = {\n";
    size_t chunks = 0, bytes = 0;
    bool open = false;
    for (const std::string& l : lines) {
        if (open && bytes + l.size() + 1 > 12000) {
            cpp << ",\n";
            open = false;
        }
        if (!open) {
            ++chunks;
            bytes = 0;
            open = true;
        }
        cpp << "    \"" << escape(l) << "\\n\"\n";
        bytes += l.size() + 1;
    }
    cpp << "};\nconst size_t kLexiconChunkCount = " << chunks << ";\nconst size_t kLexiconEntryCount = "
        << lines.size() << ";\n\n}  // namespace rariro\n";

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
