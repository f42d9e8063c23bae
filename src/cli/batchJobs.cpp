#include "cli/batchJobs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <set>
#include <sstream>

namespace {

// The member as a `sheet` option and its value; false with `why` set when
// the value does not fit.
bool optionOf(const QString& key, const QJsonValue& value, CliArgs& args, std::string& why) {
    std::string name = key.toStdString();
    for (char& c : name)
        if (c == '_') c = '-';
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
        args.push_back(value.toString().toStdString());
    } else if (value.isDouble()) {
        const double d = value.toDouble();
        if (d != std::floor(d) || std::fabs(d) > 1e6) {
            why = "'" + name + "' takes a whole number";
            return false;
        }
        args.push_back(std::to_string(static_cast<long>(d)));
    } else if (value.isArray() && (name == "grid-color" || name == "stroke-color")) {
        std::string rgb;
        for (const QJsonValue& v : value.toArray()) {
            if (!v.isDouble()) {
                why = "'" + name + "' takes [R, G, B]";
                return false;
            }
            rgb += (rgb.empty() ? "" : ",") + std::to_string(static_cast<long>(v.toDouble()));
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
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &pe);
    if (pe.error != QJsonParseError::NoError) {
        why = "not JSON: " + pe.errorString().toStdString() + " at character " + std::to_string(pe.offset + 1);
        return false;
    }
    if (!doc.isObject()) {
        why = "not a JSON object";
        return false;
    }
    const QJsonObject o = doc.object();
    if (!o.value("kind").isString()) {
        why = "no \"kind\"";
        return false;
    }
    const bool text = o.contains("text"), file = o.contains("text-file") || o.contains("text_file");
    if (text && file) {
        why = "give \"text\" or \"text-file\", not both";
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

}  // namespace

void ParseBatchJobs(const std::string& text, std::vector<BatchJob>& jobs, std::vector<BatchFailure>& failures) {
    std::istringstream in(text);
    std::set<std::string> outputs;
    int number = 0;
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
        if (!jobArgs(line, args, why)) {
            failures.push_back({number, {}, why});
        } else if (!ParseSheetArgs(args, false, job.sheet, err)) {
            failures.push_back({number, {}, err.message});
        } else if (!outputs.insert(job.sheet.out).second) {
            failures.push_back({number, job.sheet.out, "another job already writes " + job.sheet.out});
        } else {
            jobs.push_back(std::move(job));
        }
    }
}
