// SPDX-License-Identifier: GPL-3.0-or-later
// Turns the committed character data into C++ sources at build time, so the
// tables are compiled into the program while only the data is kept in the
// repository:
//
//   rariro-data-tables pinyin      data/pinyin/chars.tsv.gz       OUT.cpp
//   rariro-data-tables hanzi       data/hanzi/table.tsv           OUT.cpp
//   rariro-data-tables strokenames data/hanzi/stroke_names.tsv.gz data/hanzi/table.tsv OUT.cpp
//
// The inputs are written by the generators in tools/ (genPinyinDicts.mjs,
// make_hanzi_table.py, make_stroke_names.py): lines of tab-separated fields,
// gzip or plain. Their leading '#' lines (what the data is, its sources and
// licences) are carried into the C++ as comments. Rows are checked (order,
// field counts, known names) so a damaged file stops the build instead of
// compiling a wrong table. OUT is written whole (a temporary file, then
// renamed).
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "helper/hanzi_table.h"
#include "helper/stroke_names_table.h"

namespace {

[[noreturn]] void fail(const std::string& msg) {
    std::fprintf(stderr, "rariro-data-tables: %s\n", msg.c_str());
    std::exit(1);
}

// gzopen reads plain files as they are, so one reader serves both forms.
std::string readAll(const std::string& path) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) fail("cannot read " + path);
    std::string out;
    char buf[1 << 16];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    gzclose(f);
    if (n < 0) fail("cannot read " + path);
    return out;
}

struct Table {
    std::string path;
    std::vector<std::string> comments;  // the leading '#' lines, without the '#'
    std::vector<std::vector<std::string>> rows;
};

Table readTable(const std::string& path, size_t fields) {
    Table t{path, {}, {}};
    std::istringstream in(readAll(path));
    size_t lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        if (!line.empty() && line[0] == '#') {
            if (t.rows.empty()) t.comments.push_back(line.substr(1));
            continue;
        }
        if (line.empty()) continue;
        std::vector<std::string> row;
        for (size_t at = 0;;) {
            const size_t tab = line.find('\t', at);
            row.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
        if (row.size() != fields)
            fail(path + ":" + std::to_string(lineNo) + ": " + std::to_string(fields) + " fields expected");
        t.rows.push_back(std::move(row));
    }
    if (t.rows.empty()) fail(path + " holds no rows");
    return t;
}

// The code points of a UTF-8 text (the inputs are written by our own tools;
// a malformed sequence stops the build).
std::vector<char32_t> codePoints(const std::string& s, const std::string& where) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) fail(where + ": not UTF-8");
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) fail(where + ": not UTF-8");
            cp = (cp << 6) | (d & 0x3F);
        }
        out.push_back(cp);
        i += n;
    }
    return out;
}

// The same text cut after every `width` code points.
std::vector<std::string> cutByChars(const std::string& s, size_t width) {
    std::vector<std::string> out;
    size_t start = 0, chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (chars == width) {
            out.push_back(s.substr(start, i - start));
            start = i;
            chars = 0;
        }
        ++chars;
    }
    if (start < s.size()) out.push_back(s.substr(start));
    return out;
}

std::string cppString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A long text as adjacent literals, one line each, the last closed by ';'.
void writeLiteral(std::ostringstream& cpp, const std::string& name, const std::vector<std::string>& lines) {
    cpp << "const char* const " << name << " =\n";
    for (size_t i = 0; i < lines.size(); ++i) cpp << "    " << cppString(lines[i]) << (i + 1 == lines.size() ? ";\n" : "\n");
    cpp << "\n";
}

void writeBanner(std::ostringstream& cpp, const Table& t, const std::string& dataPath) {
    cpp << "// Generated at build time from " << dataPath << " by tools/buildDataTables.cpp.\n";
    for (const std::string& c : t.comments) cpp << "//" << c << "\n";
}

void writeWhole(const std::string& out, const std::string& text) {
    const std::string tmp = out + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary);
        f << text;
        if (!f.flush()) fail("cannot write " + tmp);
    }
    if (std::rename(tmp.c_str(), out.c_str()) != 0) fail("cannot write " + out);
}

// The path as it is named in the banner: from data/ on.
std::string shortPath(const std::string& path) {
    const size_t at = path.rfind("data/");
    return at == std::string::npos ? path : path.substr(at);
}

// ---- character readings: rows "字 <TAB> reading,reading,…", ascending ----

std::string pinyinSource(const Table& t) {
    std::ostringstream cpp;
    writeBanner(cpp, t, shortPath(t.path));
    std::vector<char32_t> codes;
    std::vector<std::string> readings;
    for (const auto& row : t.rows) {
        const std::vector<char32_t> cp = codePoints(row[0], t.path);
        if (cp.size() != 1) fail(t.path + ": one character a row expected: " + row[0]);
        if (!codes.empty() && cp[0] <= codes.back()) fail(t.path + ": rows out of order at " + row[0]);
        if (row[1].empty() || row[1].find('|') != std::string::npos) fail(t.path + ": bad readings of " + row[0]);
        codes.push_back(cp[0]);
        readings.push_back(row[1]);
    }
    cpp << "#include <cstddef>\n\nnamespace rariro {\n\n";
    cpp << "extern const size_t kPinyinCharCount;\nconst size_t kPinyinCharCount = " << codes.size() << ";\n\n";
    cpp << "// Ascending code points; kPinyinReadingChunks holds their readings in the same order.\n";
    cpp << "extern const char32_t kPinyinCodePoints[];\nconst char32_t kPinyinCodePoints[] = {\n";
    for (size_t i = 0; i < codes.size(); i += 12) {
        cpp << "    ";
        for (size_t k = i; k < std::min(codes.size(), i + 12); ++k) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%X,", static_cast<unsigned>(codes[k]));
            cpp << (k > i ? " " : "") << hex;
        }
        cpp << "\n";
    }
    cpp << "};\n\n";
    // Chunks of fields joined by '|' (helper/pinyin/dict_chunks.h), each well
    // under the smallest common limit on one string literal; 16 fields a line.
    std::vector<std::vector<std::string>> chunks(1);
    size_t bytes = 0;
    for (const std::string& r : readings) {
        if (bytes + r.size() + 1 > 12000 && !chunks.back().empty()) {
            chunks.emplace_back();
            bytes = 0;
        }
        chunks.back().push_back(r);
        bytes += r.size() + 1;
    }
    cpp << "extern const char* const kPinyinReadingChunks[];\nconst char* const kPinyinReadingChunks[] = {\n";
    for (const auto& chunk : chunks) {
        for (size_t i = 0; i < chunk.size(); i += 16) {
            std::string piece;
            for (size_t k = i; k < std::min(chunk.size(), i + 16); ++k) piece += (k > i ? "|" : "") + chunk[k];
            const bool last = i + 16 >= chunk.size();
            cpp << "    " << cppString(last ? piece : piece + "|") << (last ? ",\n" : "\n");
        }
    }
    cpp << "};\n\nextern const size_t kPinyinReadingChunkCount;\nconst size_t kPinyinReadingChunkCount = "
        << chunks.size() << ";\n\n}  // namespace rariro\n";
    return cpp.str();
}

// ---- the character table: rows "字 <TAB> class <TAB> radical <TAB> strokes <TAB> level" ----

std::string hanziSource(const Table& t) {
    std::ostringstream cpp;
    writeBanner(cpp, t, shortPath(t.path));
    std::map<std::string, int> classIndex;
    for (int i = 0; i < 9; ++i) classIndex[rariro::kHanziZixingNames[i]] = i;
    std::string chars, classes, radicals, strokes, levels;
    for (const auto& row : t.rows) {
        const auto cls = classIndex.find(row[1]);
        const int n = std::atoi(row[3].c_str());
        if (codePoints(row[0], t.path).size() != 1 || cls == classIndex.end() ||
            codePoints(row[2], t.path).size() != 1 || n < 1 || n > 99 || row[4].size() != 1 || row[4][0] < '0' ||
            row[4][0] > '3')
            fail(t.path + ": bad row for " + row[0]);
        chars += row[0];
        classes += static_cast<char>('0' + cls->second);
        radicals += row[2];
        char two[4];
        std::snprintf(two, sizeof two, "%02d", n);
        strokes += two;
        levels += row[4];
    }
    cpp << "#include \"helper/hanzi_table.h\"\n\nnamespace rariro {\n\n";
    cpp << "const int kHanziCount = " << t.rows.size() << ";\n\n";
    writeLiteral(cpp, "kHanziChars", cutByChars(chars, 40));
    writeLiteral(cpp, "kHanziZixing", cutByChars(classes, 40));
    writeLiteral(cpp, "kHanziBushou", cutByChars(radicals, 40));
    writeLiteral(cpp, "kHanziBihua", cutByChars(strokes, 80));
    writeLiteral(cpp, "kHanziLevel", cutByChars(levels, 80));
    cpp << "}  // namespace rariro\n";
    return cpp.str();
}

// ---- stroke names: rows "字 <TAB> name name …" in the character table's order ----

std::string strokeNamesSource(const Table& t, const Table& hanzi) {
    std::ostringstream cpp;
    writeBanner(cpp, t, shortPath(t.path));
    if (t.rows.size() != hanzi.rows.size()) fail(t.path + ": not one row per character of " + hanzi.path);
    std::map<std::string, int> nameIndex;
    for (int i = 0; i < rariro::kStrokeNameCount; ++i) nameIndex[rariro::kStrokeNames[i]] = i;
    std::string codes;
    for (size_t i = 0; i < t.rows.size(); ++i) {
        const auto& row = t.rows[i];
        if (row[0] != hanzi.rows[i][0]) fail(t.path + ": " + row[0] + " where the table has " + hanzi.rows[i][0]);
        if (i > 0) codes += ' ';
        std::istringstream names(row[1]);
        for (std::string name; names >> name;) {
            const auto it = nameIndex.find(name);
            if (it == nameIndex.end()) fail(t.path + ": unknown stroke name " + name + " for " + row[0]);
            codes += static_cast<char>('0' + it->second);
        }
    }
    cpp << "#include \"helper/stroke_names_table.h\"\n\nnamespace rariro {\n\n";
    writeLiteral(cpp, "kHanziStrokeCodes", cutByChars(codes, 100));
    cpp << "}  // namespace rariro\n";
    return cpp.str();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "pinyin") {
        writeWhole(args[2], pinyinSource(readTable(args[1], 2)));
    } else if (args.size() == 3 && args[0] == "hanzi") {
        writeWhole(args[2], hanziSource(readTable(args[1], 5)));
    } else if (args.size() == 4 && args[0] == "strokenames") {
        writeWhole(args[3], strokeNamesSource(readTable(args[1], 2), readTable(args[2], 5)));
    } else {
        std::fprintf(stderr,
                     "usage: rariro-data-tables pinyin CHARS.tsv.gz OUT.cpp\n"
                     "       rariro-data-tables hanzi TABLE.tsv OUT.cpp\n"
                     "       rariro-data-tables strokenames STROKE_NAMES.tsv TABLE.tsv OUT.cpp\n");
        return 2;
    }
    return 0;
}
