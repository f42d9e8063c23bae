// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/batchJobs.h"

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "cli/jobKeys.h"
#include "helper/fileUtils.h"
#include "helper/pinyin/pinyin.h"
#include "helper/textFile.h"

namespace {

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
        if (!JobArgs(line, JobKeyRules{}, args, why)) {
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
