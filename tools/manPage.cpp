// SPDX-License-Identifier: GPL-3.0-or-later
// Makes a program's manual page from its --help, so that the two cannot
// drift apart: the build runs it on the programs it has just built.
//
//   rariro-manpage PROGRAM NAME DATE VERSION OUT
//
// The help's layout (every --help of rariro and rariro-cli keeps to it):
//   "Usage: ..." and lines under it that start with seven blanks: SYNOPSIS
//   lines up to the first section line: DESCRIPTION (its first sentence,
//     the summary of NAME; an empty line starts a new paragraph)
//   a line at the left margin ending in ":": a section ("Options:",
//     "Environment:", "Files:", "Exit status:", "Examples:", "See also:";
//     any other keeps its own title)
//   "  TERM  TEXT": an item of the section (TERM ends at two blanks)
//   a line of three or more leading blanks: the item's text goes on
//   any other line inside a section: a paragraph of it
// A section "Commands:" names subcommands: each one's own --help becomes a
// subsection of COMMANDS. Chinese text stays UTF-8; for a terminal that
// cannot show it (the POSIX locale), each such character falls back to its
// code point, and a note says so.
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Item {
    std::string term, text;
};

struct Block {  // an item, or a paragraph when term is empty
    Item item;
    bool paragraph = false;
};

struct Section {
    std::string title;
    std::vector<Block> blocks;
};

struct Help {
    std::vector<std::string> usage;
    std::vector<std::string> description;  // paragraphs
    std::vector<Section> sections;
};

std::string run(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return {};
    std::string out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe.get())) > 0) out.append(buf.data(), n);
    return out;
}

std::string quoteShell(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

void append(std::string& to, const std::string& more) {
    if (more.empty()) return;
    if (!to.empty()) to += ' ';
    to += more;
}

bool isSectionLine(const std::string& line) {
    return !line.empty() && line[0] != ' ' && line.back() == ':' && line.size() < 40;
}

Help parse(const std::string& text) {
    Help h;
    std::istringstream in(text);
    std::string line;
    bool inUsage = false, newParagraph = true;
    Section* section = nullptr;
    while (std::getline(in, line)) {
        if (line.rfind("Usage: ", 0) == 0) {
            h.usage.push_back(trim(line.substr(7)));
            inUsage = true;
            continue;
        }
        if (inUsage && line.rfind("       ", 0) == 0 && line.size() > 7 && line[7] != ' ') {
            h.usage.push_back(trim(line));
            continue;
        }
        inUsage = false;
        if (isSectionLine(line)) {
            h.sections.push_back({line.substr(0, line.size() - 1), {}});
            section = &h.sections.back();
            newParagraph = true;
            continue;
        }
        if (trim(line).empty()) {
            newParagraph = true;
            continue;
        }
        if (!section) {
            if (newParagraph) h.description.emplace_back();
            append(h.description.back(), trim(line));
            newParagraph = false;
            continue;
        }
        const size_t lead = line.find_first_not_of(' ');
        if (lead == 2) {
            const std::string body = line.substr(2);
            const size_t gap = body.find("  ");
            Block b;
            b.item.term = gap == std::string::npos ? trim(body) : body.substr(0, gap);
            b.item.text = gap == std::string::npos ? std::string() : trim(body.substr(gap));
            section->blocks.push_back(b);
        } else if (lead >= 3 && !section->blocks.empty() && !section->blocks.back().paragraph) {
            append(section->blocks.back().item.text, trim(line));
        } else if (lead == 0) {
            if (newParagraph || section->blocks.empty() || !section->blocks.back().paragraph) {
                Block b;
                b.paragraph = true;
                section->blocks.push_back(b);
            }
            append(section->blocks.back().item.text, trim(line));
        } else {
            std::cerr << "rariro-manpage: a line the help layout does not allow: [" << line << "]\n";
            std::exit(1);
        }
        newParagraph = false;
    }
    return h;
}

// ---- roff ----

std::set<char32_t> g_wide;  // characters beyond ASCII used in the page

void noteCharacters(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = len == 1 ? c : c & (0x3F >> (len - 1));
        for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        if (cp >= 0x80) g_wide.insert(cp);
        i += static_cast<size_t>(len);
    }
}

std::string esc(const std::string& s) {
    noteCharacters(s);
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
        // A line may break after a Chinese character (three bytes from
        // U+2E80 on), as Chinese text does: shown as code points, a run of
        // them would not fit a line otherwise.
        const unsigned char lead = static_cast<unsigned char>(c);
        if (lead >= 0xE2 && lead < 0xF0 && i + 2 < s.size() &&
            (lead > 0xE2 || static_cast<unsigned char>(s[i + 1]) >= 0xBA)) {
            out += s.substr(i + 1, 2);
            out += "\\:";
            i += 2;
        }
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

bool isPlaceholder(const std::string& word) {
    bool letter = false;
    for (char c : word) {
        if (c >= 'A' && c <= 'Z') letter = true;
        else if (!(c >= '0' && c <= '9') && c != '.' && c != '_' && c != ',') return false;
    }
    return letter;
}

// A term of an option list or a synopsis: options bold, placeholders
// (FILE, N, OUT.pdf) italic, the rest as it is.
std::string formatTerm(const std::string& term, bool boldRest) {
    std::string out, word;
    auto flush = [&] {
        if (word.empty()) return;
        std::string core = word;
        std::string tail;
        while (!core.empty() && (core.back() == ',' || core.back() == ']' || core.back() == '|')) {
            tail.insert(tail.begin(), core.back());
            core.pop_back();
        }
        std::string head;
        while (!core.empty() && core.front() == '[') {
            head += '[';
            core.erase(core.begin());
        }
        std::string body;
        if (core.empty()) body = "";
        else if (core[0] == '-') body = "\\fB" + esc(core) + "\\fR";
        else if (isPlaceholder(core) || core.find("OUT.") == 0 || core.find("IN.") == 0 || core == "CHARS...")
            body = "\\fI" + esc(core) + "\\fR";
        else body = boldRest ? "\\fB" + esc(core) + "\\fR" : esc(core);
        out += esc(head) + body + esc(tail);
        word.clear();
    };
    for (char c : term) {
        if (c == ' ') {
            flush();
            out += ' ';
        } else {
            word += c;
        }
    }
    flush();
    return out;
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

void writeItems(std::ostream& o, const Section& s, const std::string& style) {
    for (const Block& b : s.blocks) {
        if (b.paragraph) {
            o << ".PP\n" << esc(b.item.text) << "\n";
            continue;
        }
        o << ".TP\n";
        if (style == "bold") o << "\\fB" << esc(b.item.term) << "\\fR\n";
        else if (style == "italic") o << "\\fI" << esc(b.item.term) << "\\fR\n";
        else o << formatTerm(b.item.term, style == "term") << "\n";
        o << (b.item.text.empty() ? std::string() : esc(b.item.text) + "\n");
    }
}

void writeSynopsis(std::ostream& o, const std::string& program, const std::vector<std::string>& lines) {
    for (const std::string& u : lines) {
        std::string rest = u.rfind(program, 0) == 0 ? u.substr(program.size()) : u;
        o << ".br\n\\fB" << esc(program) << "\\fR" << formatTerm(rest, false) << "\n";
    }
}

std::string firstSentence(const std::string& paragraph) {
    std::string s = paragraph.substr(0, paragraph.find(". "));
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s.rfind("Writes ", 0) == 0) s = "write " + s.substr(7);
    return s;
}

std::string pinyinFallback(char32_t cp) {
    static const std::map<char32_t, const char*> letters = {
        {U'ā', "a"}, {U'á', "a"}, {U'ǎ', "a"}, {U'à', "a"}, {U'ē', "e"}, {U'é', "e"}, {U'ě', "e"}, {U'è', "e"},
        {U'ī', "i"}, {U'í', "i"}, {U'ǐ', "i"}, {U'ì', "i"}, {U'ō', "o"}, {U'ó', "o"}, {U'ǒ', "o"}, {U'ò', "o"},
        {U'ū', "u"}, {U'ú', "u"}, {U'ǔ', "u"}, {U'ù', "u"}, {U'ü', "u:"}, {U'ǖ', "u:"}, {U'ǘ', "u:"}, {U'ǚ', "u:"},
        {U'ǜ', "u:"}};
    const auto it = letters.find(cp);
    if (it != letters.end()) return it->second;
    char buf[16];
    std::snprintf(buf, sizeof buf, "<U+%04X>", static_cast<unsigned>(cp));
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "Usage: rariro-manpage PROGRAM NAME DATE VERSION OUT\n";
        return 2;
    }
    const std::string program = argv[1], name = argv[2], date = argv[3], version = argv[4], outPath = argv[5];
    const Help top = parse(run(quoteShell(program) + " --help"));
    if (top.usage.empty() || top.description.empty()) {
        std::cerr << "rariro-manpage: " << program << " --help has no usage or description\n";
        return 1;
    }

    std::ostringstream body;
    body << ".SH NAME\n" << esc(name) << " \\- " << esc(firstSentence(top.description[0])) << "\n";

    // Subcommands first: their usage lines belong in the synopsis too.
    std::vector<std::pair<std::string, Help>> commands;
    for (const Section& s : top.sections)
        if (s.title == "Commands")
            for (const Block& b : s.blocks)
                if (!b.paragraph) {
                    const std::string cmd = b.item.term.substr(0, b.item.term.find(' '));
                    commands.emplace_back(cmd, parse(run(quoteShell(program) + " " + cmd + " --help")));
                    if (commands.back().second.usage.empty()) {
                        std::cerr << "rariro-manpage: " << name << " " << cmd << " --help has no usage\n";
                        return 1;
                    }
                }

    body << ".SH SYNOPSIS\n.nh\n";
    for (const auto& [cmd, help] : commands) writeSynopsis(body, name, help.usage);
    writeSynopsis(body, name, commands.empty() ? top.usage : std::vector<std::string>(top.usage.end() - 1, top.usage.end()));
    body << ".hy\n";

    body << ".SH DESCRIPTION\n";
    for (size_t i = 0; i < top.description.size(); ++i) body << (i ? ".PP\n" : "") << esc(top.description[i]) << "\n";

    static const std::map<std::string, std::pair<std::string, std::string>> known = {
        {"Options", {"OPTIONS", "term"}},       {"Environment", {"ENVIRONMENT", "bold"}},
        {"Files", {"FILES", "italic"}},         {"Exit status", {"EXIT STATUS", "bold"}},
        {"Examples", {"EXAMPLES", "example"}},  {"See also", {"SEE ALSO", "see"}},
        {"Commands", {"COMMANDS", "commands"}}};
    bool notes = false;
    std::ostringstream seeAlso;
    for (const Section& s : top.sections) {
        const auto k = known.find(s.title);
        const std::string title = k == known.end() ? upper(s.title) : k->second.first;
        const std::string style = k == known.end() ? "term" : k->second.second;
        if (style == "see") {
            seeAlso << ".SH \"SEE ALSO\"\n";
            for (size_t i = 0; i < s.blocks.size(); ++i) {
                const std::string& t = s.blocks[i].item.term;
                const size_t paren = t.find('(');
                seeAlso << ".BR " << esc(t.substr(0, paren)) << " " << t.substr(paren)
                        << (i + 1 < s.blocks.size() ? "," : "") << "\n";
            }
            continue;
        }
        body << ".SH \"" << title << "\"\n";
        if (style == "commands") {
            for (const auto& [cmd, help] : commands) {
                body << ".SS \"" << esc(name + " " + cmd) << "\"\n";
                body << ".nh\n";
                writeSynopsis(body, name, help.usage);
                body << ".hy\n";
                for (const std::string& p : help.description) body << ".PP\n" << esc(p) << "\n";
                for (const Section& sub : help.sections) {
                    body << ".PP\n\\fI" << esc(sub.title) << ":\\fR\n";
                    writeItems(body, sub, sub.title == "Options" ? "term" : "bold");
                }
            }
        } else if (style == "example") {
            for (const Block& b : s.blocks) {
                if (b.paragraph) {
                    body << ".PP\n" << esc(b.item.text) << "\n";
                    continue;
                }
                body << ".PP\n.nf\n\\fB" << esc(b.item.term) << "\\fR\n.fi\n";
                if (!b.item.text.empty()) body << ".RS\n" << esc(b.item.text) << "\n.RE\n";
            }
        } else {
            writeItems(body, s, style);
        }
    }
    for (char32_t cp : g_wide) notes = notes || cp >= 0x2E80;
    if (notes) {
        body << ".SH NOTES\n"
             << esc("Some values and examples are Chinese text, written in UTF-8. Where the terminal's "
                    "locale is not a UTF-8 one (the POSIX locale, for one), each Chinese character shows "
                    "as its code point in angle brackets (U+5929 for the character tian, sky), and pinyin "
                    "loses its tone marks; LANG=C.UTF-8 man ")
             << esc(name) << " shows them as they are.\n";
    }
    body << seeAlso.str();

    std::ofstream out(outPath, std::ios::binary);
    out << ".\\\" Made by tools/manPage.cpp from the output of `" << name
        << " --help` (and of each command's --help); do not edit.\n";
    out << ".TH " << upper(name) << " 1 \"" << date << "\" \"Rariro " << version << "\" \"User Commands\"\n";
    // Fallbacks for output devices without these characters (ASCII).
    out << ".if !'\\*[.T]'utf8' \\{\\\n";
    for (char32_t cp : g_wide) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "\\[u%04X]", static_cast<unsigned>(cp));
        out << ".  fchar " << buf << " " << pinyinFallback(cp) << "\n";
    }
    out << ".\\}\n";
    // Ragged right: lines of Chinese have no blanks to stretch.
    out << ".ad l\n";
    out << body.str();
    out.close();
    if (!out) {
        std::cerr << "rariro-manpage: cannot write " << outPath << "\n";
        return 1;
    }
    return 0;
}
