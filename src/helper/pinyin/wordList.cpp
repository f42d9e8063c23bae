// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/pinyin/wordList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <map>
#include <mutex>
#include <unordered_set>

#include "helper/pinyin/contextRules.h"
#include "helper/pinyin/pinyin.h"
#include "helper/pinyin/pinyin_dict.h"
#include "helper/fileUtils.h"
#include "helper/textFile.h"
#include "helper/utf8.h"

namespace rariro {
namespace {

// Marked vowels: the plain vowel and the tone.
struct Marked {
    char32_t mark;
    char32_t plain;
    int tone;
};
const Marked kMarked[] = {
    {U'ā', U'a', 1}, {U'á', U'a', 2}, {U'ǎ', U'a', 3}, {U'à', U'a', 4}, {U'ē', U'e', 1}, {U'é', U'e', 2},
    {U'ě', U'e', 3}, {U'è', U'e', 4}, {U'ī', U'i', 1}, {U'í', U'i', 2}, {U'ǐ', U'i', 3}, {U'ì', U'i', 4},
    {U'ō', U'o', 1}, {U'ó', U'o', 2}, {U'ǒ', U'o', 3}, {U'ò', U'o', 4}, {U'ū', U'u', 1}, {U'ú', U'u', 2},
    {U'ǔ', U'u', 3}, {U'ù', U'u', 4}, {U'ǖ', U'ü', 1}, {U'ǘ', U'ü', 2}, {U'ǚ', U'ü', 3}, {U'ǜ', U'ü', 4},
    {U'ḿ', U'm', 2}, {U'ń', U'n', 2}, {U'ň', U'n', 3}, {U'ǹ', U'n', 4}, {U'ế', U'ê', 2}, {U'ề', U'ê', 4},
};

// Splits a syllable into its plain letters and its tone (0: none). False when
// it holds more than one tone or a character no syllable has.
bool decompose(const std::u32string& s, std::u32string* plain, int* tone) {
    *tone = 0;
    plain->clear();
    for (char32_t c : s) {
        int t = 0;
        char32_t p = c;
        for (const Marked& m : kMarked)
            if (m.mark == c) {
                t = m.tone;
                p = m.plain;
            }
        if (c == 0x304 || c == 0x301 || c == 0x30C || c == 0x300) {  // combining tone marks
            t = c == 0x304 ? 1 : c == 0x301 ? 2 : c == 0x30C ? 3 : 4;
            p = 0;
        }
        if (t) {
            if (*tone) return false;
            *tone = t;
        }
        if (p) {
            if (!((p >= U'a' && p <= U'z') || p == U'ü' || p == U'ê')) return false;
            plain->push_back(p);
        }
    }
    return !plain->empty();
}

// Every plain syllable the character dictionary knows (about 1,400).
const std::unordered_set<std::u32string>& validPlain() {
    static const std::unordered_set<std::u32string> set = [] {
        std::unordered_set<std::u32string> s;
        for (const auto& [cp, readings] : PinyinDict()) {
            (void)cp;
            size_t start = 0;
            while (start <= readings.size()) {
                size_t comma = readings.find(',', start);
                if (comma == std::string_view::npos) comma = readings.size();
                const std::vector<char32_t> r = DecodeUtf8(std::string(readings.substr(start, comma - start)));
                std::u32string plain;
                int tone;
                if (decompose(std::u32string(r.begin(), r.end()), &plain, &tone)) s.insert(plain);
                start = comma + 1;
            }
        }
        return s;
    }();
    return set;
}

// The plain syllable with the tone mark on the right letter: a or e, else the
// o of ou, else the last of i, o, u, ü; m or n for the syllables without vowel.
std::string compose(const std::u32string& plain, int tone) {
    if (tone == 0) return EncodeUtf8(std::vector<char32_t>(plain.begin(), plain.end()));
    size_t at = plain.find_first_of(U"ae");
    if (at == std::u32string::npos) at = plain.find(U"ou");
    if (at == std::u32string::npos) at = plain.find_last_of(U"iouüê");
    if (at == std::u32string::npos) at = plain.find_first_of(U"mn");
    std::vector<char32_t> out(plain.begin(), plain.end());
    if (at == std::u32string::npos) return EncodeUtf8(out);
    bool done = false;
    for (const Marked& m : kMarked)
        if (m.plain == plain[at] && m.tone == tone) {
            out[at] = m.mark;
            done = true;
            break;
        }
    if (!done) {
        static const char32_t combining[5] = {0, 0x304, 0x301, 0x30C, 0x300};
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at) + 1, combining[tone]);
    }
    return EncodeUtf8(out);
}

std::vector<std::string> splitBlanks(std::string_view s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == '\r') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A syllable with a tone number or mark, written with its mark; *plain gets
// the letters without it. Empty when the text is no such form (a mark and a
// number, two marks). Whether the letters make a real syllable is the
// caller's question.
std::string markedSyllable(std::string_view syllable, std::u32string* plainOut) {
    std::string lowered;
    for (char c : syllable) lowered += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    std::vector<char32_t> cps = DecodeUtf8(lowered);
    int numbered = 0;
    if (!cps.empty() && cps.back() >= U'1' && cps.back() <= U'5') {
        numbered = static_cast<int>(cps.back() - U'0');
        cps.pop_back();
    }
    std::u32string s;
    for (size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] == U'v') {
            s.push_back(U'ü');
        } else if (cps[i] == U'u' && i + 1 < cps.size() && cps[i + 1] == U':') {
            s.push_back(U'ü');
            ++i;
        } else {
            s.push_back(cps[i]);
        }
    }
    std::u32string plain;
    int tone = 0;
    if (!decompose(s, &plain, &tone)) return std::string();
    if (numbered) {
        if (tone) return std::string();  // a mark and a number
        tone = numbered == 5 ? 0 : numbered;
    }
    if (plainOut) *plainOut = plain;
    return compose(plain, tone);
}

}  // namespace

std::string NormalizeSyllable(std::string_view syllable) {
    std::u32string plain;
    const std::string marked = markedSyllable(syllable, &plain);
    return marked.empty() || !validPlain().count(plain) ? std::string() : marked;
}

std::string ToneMarkedSyllable(std::string_view syllable) { return markedSyllable(syllable, nullptr); }


std::string CheckUserWord(std::string_view text, std::string_view syllables, UserWord* word) {
    const std::vector<char32_t> chars = DecodeUtf8(std::string(text));
    if (chars.empty()) return "the word is empty";
    for (char32_t c : chars)
        if (!IsHanChar(c)) return "\"" + EncodeUtf8(c) + "\" is not a Chinese character";
    const std::vector<std::string> given = splitBlanks(syllables);
    if (given.size() != chars.size())
        return std::to_string(chars.size()) + " characters but " + std::to_string(given.size()) +
               " syllables (one syllable per character)";
    UserWord w;
    w.text = std::string(text);
    for (size_t i = 0; i < given.size(); ++i) {
        if (chars[i] == U'儿' && i > 0 && given[i] == "r") {
            w.syllables.push_back("r");
            continue;
        }
        const std::string s = NormalizeSyllable(given[i]);
        if (s.empty()) return "\"" + given[i] + "\" is not a pinyin syllable";
        w.syllables.push_back(s);
    }
    if (word) *word = std::move(w);
    return std::string();
}

std::string TonelessWarning(const UserWord& word, std::string_view syllables) {
    const std::vector<std::string> given = splitBlanks(syllables);
    if (given.size() < 2) return {};
    for (const std::string& s : given) {
        // A tone number (5 and 0 too: the light tone on purpose) or a mark.
        if (s.find_first_of("012345") != std::string::npos) return {};
        if (SyllableTone(NormalizeSyllable(s)) > 0) return {};
    }
    std::string typed;
    for (const std::string& s : given) typed += " " + s;
    return "no tone marks: " + word.text + typed + " prints in light tones (write the marks, or numbers such as kuai4 le4)";
}

WordList ParseWordList(std::string_view content) {
    WordList list;
    std::map<std::string, size_t> at;  // word -> index in list.words
    if (content.size() >= 3 && content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);  // BOM
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= content.size()) {
        size_t end = content.find('\n', pos);
        if (end == std::string_view::npos) end = content.size();
        std::string_view line = content.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        const std::vector<std::string> fields = splitBlanks(line);
        if (fields.empty() || fields[0][0] == '#') {
            if (end == content.size() && fields.empty()) break;  // the end of the last line
            std::string raw(line);
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            list.layout.push_back(WordListLine{false, std::move(raw)});
            if (end == content.size()) break;
            continue;
        }
        std::string rest;
        for (size_t k = 1; k < fields.size(); ++k) rest += (k > 1 ? " " : "") + fields[k];
        UserWord w;
        std::string why = fields.size() < 2 ? "a word and its syllables expected (\"银行 yín háng\")"
                                            : CheckUserWord(fields[0], rest, &w);
        if (!why.empty()) {
            std::string raw(line);
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            list.problems.push_back(WordListProblem{lineNo, why, raw});
            if (end == content.size()) break;
            continue;
        }
        if (const std::string warn = TonelessWarning(w, rest); !warn.empty()) {
            std::string raw(line);
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            list.warnings.push_back(WordListProblem{lineNo, warn, raw});
        }
        if (at.count(w.text)) {
            list.words[at[w.text]] = std::move(w);
        } else {
            at[w.text] = list.words.size();
            list.layout.push_back(WordListLine{true, w.text});
            list.words.push_back(std::move(w));
        }
        if (end == content.size()) break;
    }
    return list;
}

WordList ReadWordListFile(const std::string& path, std::string* error) {
    std::string bytes, message;
    const ReadStatus status = ReadFileLimited(path, kMaxTextBytes, bytes, message);
    if (status == ReadStatus::Missing) return WordList{};
    DecodedText text;
    if (status == ReadStatus::Ok) {
        if (const std::string why = DecodeText(bytes, text); !why.empty()) message = "Cannot read [" + path + "]: " + why;
    }
    if (!message.empty()) {
        if (error) *error = message;
        return WordList{};
    }
    WordList list = ParseWordList(text.utf8);
    list.encoding = text.encoding;
    return list;
}

std::string FormatUserWord(const UserWord& word) {
    std::string line = word.text;
    for (const std::string& s : word.syllables) line += " " + s;
    return line;
}

std::string WriteWordListFile(const std::string& path, const std::vector<UserWord>& words,
                              const std::vector<std::string>& keptLines, const std::vector<WordListLine>& layout) {
    auto failure = [&](const std::string& why) { return "Cannot save the word list to [" + path + "]: " + why; };
    const std::string folder = QFileInfo(qs(path)).absolutePath().toStdString();
    if (!QDir().mkpath(qs(folder))) return failure("cannot make the folder [" + folder + "]");
    QSaveFile f(qs(path));
    if (!f.open(QIODevice::WriteOnly)) return failure(f.errorString().toStdString());
    // Our own two comment lines are written fresh each time, not kept.
    static const std::string kHeader = "# 词表：每行一个词语和它的拼音，每个字一个音节（如：银行 yín háng）";
    static const std::string kKeptHeader = "# 以下几行没能读懂，没有用在字帖上；原样保留，请改正或删去：";
    std::string text = kHeader + "\n";
    std::map<std::string, const UserWord*> pending;
    for (const UserWord& w : words) pending[w.text] = &w;
    for (const WordListLine& line : layout) {
        if (!line.isWord) {
            if (line.text != kHeader && line.text != kKeptHeader) text += line.text + "\n";
            continue;
        }
        const auto it = pending.find(line.text);
        if (it == pending.end()) continue;  // removed since
        text += FormatUserWord(*it->second) + "\n";
        pending.erase(it);
    }
    for (const UserWord& w : words)
        if (pending.count(w.text)) text += FormatUserWord(w) + "\n";
    if (!keptLines.empty()) {
        text += kKeptHeader + "\n";
        for (const std::string& line : keptLines) text += line + "\n";
    }
    f.write(text.data(), static_cast<qint64>(text.size()));
    if (!f.commit()) return failure(f.errorString().toStdString());
    return std::string();
}

std::string WordListFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString() + "/words.txt";
}

std::shared_ptr<const Segment> WordListSegment(const std::vector<UserWord>& words) {
    if (words.empty()) return nullptr;
    std::vector<Word> ws;
    ws.reserve(words.size());
    for (const UserWord& u : words) {
        std::string py;
        for (size_t i = 0; i < u.syllables.size(); ++i) py += (i ? " " : "") + u.syllables[i];
        // The teacher's word outweighs any built-in word in the frequency rule.
        ws.push_back(Word{u.text, 1000000, py});
    }
    return std::make_shared<const Segment>(std::move(ws));
}

std::shared_ptr<const Segment> CachedWordListSegment(const std::string& path) {
    if (path.empty()) return nullptr;
    static std::mutex mutex;
    static std::string cachedPath;
    static qint64 cachedSize = -1;
    static QDateTime cachedTime;
    static std::shared_ptr<const Segment> cached;
    const QFileInfo info(qs(path));
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime time = info.exists() ? info.lastModified() : QDateTime();
    std::lock_guard<std::mutex> lock(mutex);
    if (path != cachedPath || size != cachedSize || time != cachedTime) {
        cached = size < 0 ? nullptr : WordListSegment(ReadWordListFile(path, nullptr).words);
        cachedPath = path;
        cachedSize = size;
        cachedTime = time;
    }
    return cached;
}

}  // namespace rariro
