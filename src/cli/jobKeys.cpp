// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/jobKeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <set>
#include <sstream>
#include <vector>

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

}  // namespace

bool IsPathJobKey(const std::string& key) {
    std::string name = key;
    for (char& c : name)
        if (c == '_') c = '-';
    return name == "output" || name == "o" || name == "preview" || name == "text-file" || name == "dict";
}

bool JobArgs(const std::string& line, const JobKeyRules& rules, CliArgs& args, std::string& why) {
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
    // A key is an option's name: "title=x" or "-o" would be read as
    // something else on the way to the options.
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString& k = it.key();
        bool name = !k.isEmpty() && k[0].isLetter() && k[0].unicode() < 128;
        for (const QChar c : k)
            name = name && c.unicode() < 128 && (c.isLetterOrNumber() || c == '-' || c == '_');
        if (!name) {
            why = "unknown key \"" + k.toStdString() + "\"";
            return false;
        }
    }
    if (!rules.pathsAllowed)
        for (auto it = o.begin(); it != o.end(); ++it)
            if (IsPathJobKey(it.key().toStdString())) {
                why = "\"" + it.key().toStdString() + "\" names a file; files are not read or written here";
                return false;
            }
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
