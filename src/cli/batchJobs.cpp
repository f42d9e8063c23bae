// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/batchJobs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "helper/fileUtils.h"
#include "helper/pinyin/pinyin.h"
#include "helper/textFile.h"

namespace {

// A job line holds at most one text of the largest size, and its options.
constexpr size_t kMaxLineBytes = rariro::kMaxTextBytes + (64u << 10);
// JSON numbers are doubles: whole numbers are exact up to 2^53.
constexpr double kMaxExactWhole = 9007199254740992.0;

// Whether a string from the file is clean text: no NUL and no half of a
// surrogate pair (which would silently become '?').
bool cleanString(const QString& s) {
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.unicode() == 0) return false;
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate()) return false;
    }
    return true;
}

// The keys of the line's object, in order, duplicates kept: Qt keeps only
// the last of a key given twice. The line is valid JSON (parsed before).
std::vector<QString> topLevelKeys(const QByteArray& line) {
    std::vector<QString> keys;
    int depth = 0;
    bool expectKey = false;
    for (int i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            int j = i + 1;
            while (j < line.size() && line[j] != '"') j += line[j] == '\\' ? 2 : 1;
            if (depth == 1 && expectKey) {
                const QJsonDocument d = QJsonDocument::fromJson("[" + line.mid(i, j - i + 1) + "]");
                keys.push_back(d.array().at(0).toString());
                expectKey = false;
            }
            i = j;
        } else if (c == '{' || c == '[') {
            ++depth;
            expectKey = c == '{' && depth == 1;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 1) {
            expectKey = true;
        }
    }
    return keys;
}

// A whole number within [lo, hi] as text; false when `v` is not one.
bool wholeNumber(const QJsonValue& v, double lo, double hi, std::string& out) {
    if (!v.isDouble()) return false;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi) return false;
    std::ostringstream s;
    s.precision(0);
    s << std::fixed << d;
    out = s.str();
    return true;
}

// The member as a `sheet` option and its value; false with `why` set when
// the value does not fit.
bool optionOf(const QString& key, const QJsonValue& value, CliArgs& args, std::string& why) {
    std::string name = key.toStdString();
    for (char& c : name)
        if (c == '_') c = '-';
    if (name == "max-pages") {
        why = "\"max-pages\" is the batch's limit (rariro-cli batch --max-pages N), not a job's";
        return false;
    }
    const std::string option = name == "output" || name == "o" ? "-o" : "--" + name;
    // The options that take no value, given as true or false.
    const bool flag = name == "binding" || name == "answers" || name == "duplex-binding" || name == "no-name-line";
    if (value.isBool()) {
        if (!flag) {
            why = "'" + name + "' takes a value, not true or false";
            return false;
        }
        if (value.toBool()) args.push_back(option);
        return true;
    }
    if (flag) {
        why = "'" + name + "' takes true or false";
        return false;
    }
    args.push_back(option);
    if (value.isString()) {
        if (!cleanString(value.toString())) {
            why = "'" + name + "' holds a NUL or a broken character";
            return false;
        }
        args.push_back(value.toString().toStdString());
    } else if (value.isDouble()) {
        // Seeds take 64 bits: beyond 2^53 give them as a string.
        const double hi = name == "seed" ? kMaxExactWhole : 1e6;
        std::string n;
        if (!wholeNumber(value, name == "seed" ? 0 : -1e6, hi, n)) {
            why = "'" + name + "' takes a whole number" + (name == "seed" ? " from 0 to 2^53 (larger: as a string)" : "");
            return false;
        }
        args.push_back(n);
    } else if (value.isArray() && (name == "grid-color" || name == "stroke-color")) {
        const QJsonArray a = value.toArray();
        std::string rgb;
        for (const QJsonValue& v : a) {
            std::string n;
            if (a.size() != 3 || !wholeNumber(v, 0, 255, n)) {
                why = "'" + name + "' takes [R, G, B], whole numbers from 0 to 255";
                return false;
            }
            rgb += (rgb.empty() ? "" : ",") + n;
        }
        if (a.isEmpty()) {
            why = "'" + name + "' takes [R, G, B], whole numbers from 0 to 255";
            return false;
        }
        args.push_back(rgb);
    } else {
        why = "'" + name + "' has a value of the wrong type";
        return false;
    }
    return true;
}

// One job line into `sheet` options; false with `why` set.
bool jobArgs(const std::string& line, CliArgs& args, std::string& why) {
    if (line.size() > kMaxLineBytes) {
        why = "longer than " + std::to_string(kMaxLineBytes) + " bytes";
        return false;
    }
    const QByteArray bytes = QByteArray::fromStdString(line);
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
    if (pe.error != QJsonParseError::NoError) {
        why = "not JSON: " + pe.errorString().toStdString() + " at character " + std::to_string(pe.offset + 1);
        return false;
    }
    if (!doc.isObject()) {
        why = "not a JSON object";
        return false;
    }
    std::set<QString> seen;
    for (const QString& k : topLevelKeys(bytes)) {
        QString normal = k;
        normal.replace('_', '-');
        if (normal == "o") normal = "output";
        if (!seen.insert(normal).second) {
            why = "\"" + k.toStdString() + "\" is given twice";
            return false;
        }
    }
    const QJsonObject o = doc.object();
    if (!o.value("kind").isString()) {
        why = "no \"kind\"";
        return false;
    }
    args = {o.value("kind").toString().toStdString()};
    // The level last: on `sheet` it overrides --template, whatever the
    // order of the members.
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.key() != "kind" && it.key() != "level" && !optionOf(it.key(), it.value(), args, why)) return false;
    if (o.contains("level") && !optionOf("level", o.value("level"), args, why)) return false;
    return true;
}

bool below(const std::string& path, const std::string& root) {
    if (root == "/") return true;
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
}

// Where an input or output of a job lands, when it is below one of the
// roots; empty with `why` set when it is not.
std::string confined(const std::string& path, bool output, const BatchContext& context, std::string& why) {
    std::string resolved;
    if (output) {
        resolved = rariro::ResolvedOutputPath(path);
    } else {
        std::error_code ec;
        resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec).string();
        if (ec) resolved.clear();
    }
    if (resolved.empty()) {
        why = "cannot resolve [" + path + "]";
        return {};
    }
    if (context.roots.empty()) return resolved;
    for (const std::string& root : context.roots)
        if (below(resolved, root)) return resolved;
    why = "[" + path + "] is outside the current folder and the job file's folder (allow it with --allow-outside)";
    return {};
}

// An output's identity among all the batch's: the file (device and inode)
// when it exists, so hard links meet, else its resolved path.
std::string outputKey(const std::string& resolved) {
    struct stat st;
    if (::stat(resolved.c_str(), &st) == 0) return "#" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    return resolved;
}

// Makes the folders of a resolved path that are missing.
std::string makeFolders(const std::string& resolved, const std::string& shown) {
    const std::filesystem::path folder = std::filesystem::path(resolved).parent_path();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return "Cannot make the folder [" + folder.string() + "] for [" + shown + "]: " + ec.message();
    return {};
}

}  // namespace

void ParseBatchJobs(const std::string& text, const BatchContext& context, std::vector<BatchJob>& jobs,
                    std::vector<BatchFailure>& failures) {
    std::istringstream in(text);
    // Every output and input so far, by identity: the line that names it.
    std::map<std::string, int> outputs;
    int number = 0;
    struct Parsed {
        BatchJob job;
        std::vector<std::string> resolvedOutputs;
    };
    std::vector<Parsed> parsed;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        CliArgs args;
        std::string why;
        BatchJob job;
        job.line = number;
        SheetArgsError err;
        SheetArgsOptions options;
        options.stdinAllowed = false;
        options.deferTextFile = true;
        options.checkFolders = false;  // made below, once the paths are known to be allowed
        options.maxPagesOption = false;
        options.maxPages = context.maxPages;
        if (!jobArgs(line, args, why)) {
            failures.push_back({number, {}, why});
            continue;
        }
        if (!ParseSheetArgs(args, options, job.sheet, err)) {
            failures.push_back({number, {}, err.message});
            continue;
        }
        Parsed p{job, {}};
        const SheetArgs& s = job.sheet;
        for (const std::string& input : s.inputs) {
            if (confined(input, false, context, why).empty()) break;
        }
        for (const std::string& path : {s.out, s.preview}) {
            if (path.empty() || !why.empty()) continue;
            const std::string r = confined(path, true, context, why);
            if (!r.empty()) p.resolvedOutputs.push_back(r);
        }
        if (!why.empty()) {
            failures.push_back({number, s.out, why});
            continue;
        }
        // The word list is read only now that it is known to be ours to read.
        rariro::PinyinOptions checked;
        if (!s.req.wordListPath.empty() && !loadDictOption(s.req.wordListPath, &checked)) {
            failures.push_back({number, s.out, "The word list [" + s.req.wordListPath + "] was not used."});
            continue;
        }
        for (const std::string& r : p.resolvedOutputs) {
            const auto [it, added] = outputs.emplace(outputKey(r), number);
            if (!added) {
                why = "line " + std::to_string(it->second) + " already writes [" + r + "]";
                break;
            }
        }
        if (!why.empty()) {
            failures.push_back({number, s.out, why});
            continue;
        }
        parsed.push_back(std::move(p));
    }
    // No job may write over a file another job reads.
    std::map<std::string, int> inputs;
    if (!context.jobFile.empty()) {
        std::error_code ec;
        inputs.emplace(outputKey(std::filesystem::canonical(context.jobFile, ec).string()), 0);
    }
    for (const Parsed& p : parsed)
        for (const std::string& input : p.job.sheet.inputs) {
            std::error_code ec;
            const std::string r = std::filesystem::weakly_canonical(std::filesystem::absolute(input, ec), ec).string();
            inputs.emplace(outputKey(r), p.job.line);
        }
    for (Parsed& p : parsed) {
        std::string why;
        for (const std::string& r : p.resolvedOutputs) {
            if (const auto it = inputs.find(outputKey(r)); it != inputs.end()) {
                why = "[" + r + "] is " + (it->second == 0 ? std::string("the job file") : "an input of line " + std::to_string(it->second)) + "; it would be destroyed";
                break;
            }
            if (context.makeFolders) why = makeFolders(r, p.job.sheet.out);
            if (why.empty()) {
                const std::string e = rariro::CheckOutputFolder(r);
                if (!e.empty()) why = e;
            }
            if (!why.empty()) break;
        }
        if (!why.empty()) {
            failures.push_back({p.job.line, p.job.sheet.out, why});
            continue;
        }
        jobs.push_back(std::move(p.job));
    }
}
