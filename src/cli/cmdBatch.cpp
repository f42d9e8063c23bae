// SPDX-License-Identifier: GPL-3.0-or-later
// rariro-cli batch: many sheets from one job list, on all cores.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "cli/batchJobs.h"
#include "cli/commands.h"
#include "cli/signals.h"
#include "helper/db.h"
#include "helper/fileUtils.h"
#include "helper/sheetCheck.h"
#include "helper/sheetPreview.h"
#include "helper/textFile.h"

using namespace rariro;

namespace {

const char* kUsage =
    "Usage: rariro-cli batch JOBS [--jobs N] [--max-pages N] [--allow-outside]\n"
    "Writes one sheet for each line of JOBS ('-' for standard input): a JSON object\n"
    "with \"kind\", \"output\" and the options of `rariro-cli sheet` without their dashes,\n"
    "e.g. {\"kind\": \"hanzi\", \"template\": 1, \"text\": \"天地人\", \"output\": \"out/u1.pdf\"}.\n"
    "Relative paths are taken from the current folder; missing output folders are made.\n"
    "A failed sheet does not stop the others; all failures are listed at the end (status 1).\n"
    "Ctrl+C (or SIGTERM) stops after the sheets being written, lists what was written,\n"
    "and leaves no partial file.\n"
    "Options:\n"
    "  --jobs N             sheets written at once (1 to 256; default: one per core)\n"
    "  --max-pages N        refuse a sheet of more than N pages (default 1000); a job cannot\n"
    "                       change it\n"
    "  --allow-outside      let jobs read and write files outside the current folder and the\n"
    "                       job file's folder (by default such a job is refused: job files are\n"
    "                       often someone else's)\n"
    "  -h, --help           this text\n";

// A job file holds its texts inline or names their files: eight texts of
// the largest size fit, an endless stream does not.
constexpr size_t kMaxJobFileBytes = 64u << 20;

int usageError(const std::string& why) { return UsageError("batch", why); }

// After the count of failed jobs: how many of them wrote their sheet and
// lost only the preview.
std::string previewsLost(int sheetOnly) {
    if (sheetOnly == 0) return {};
    return " (" + std::to_string(sheetOnly) + (sheetOnly == 1 ? " of them wrote its sheet" : " of them wrote their sheet") +
           " but not the preview)";
}

struct JobResult {
    bool written = false;
    std::string error;     // the sheet was not written, or its preview failed
    std::string warnings;  // what the sheet leaves out
};

// Writes one job's sheet, then its preview.
JobResult runJob(BatchJob job) {
    JobResult r;
    SheetArgs& s = job.sheet;
    SheetArgsError err;
    if (!FinishSheetArgs(s, err)) {
        r.error = err.message;
        return r;
    }
    SheetProgress progress;
    progress.cancel = &StopRequested();
    try {
        const SheetCheck check = CheckSheet(s.req);
        if (const std::string nothing = NothingToPractise(check); !nothing.empty()) throw SheetError(nothing);
        r.warnings = DescribeSheetCheck(check);
        for (const std::string& note : s.notes) r.warnings = note + (r.warnings.empty() ? "" : "\n" + r.warnings);
        GenerateSheet(s.req, s.out, progress);
        r.written = true;
        if (!s.preview.empty()) {
            std::string png;
            if (!EncodeSheetPreviewPng(s.req, 0, &StopRequested(), png))
                throw SheetError("PNG encoding failed");
            if (const std::string e = WriteFileAtomically(s.preview, png); !e.empty()) throw SheetError(e);
        }
    } catch (const SheetCancelled&) {
        r.error = r.written ? "preview not written: stopped" : "stopped before it was written";
    } catch (const std::exception& e) {
        r.error = r.written ? std::string("preview not written: ") + e.what() : e.what();
    }
    return r;
}

// The folder a path is in, absolute with links resolved.
std::string realFolder(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::canonical(
        std::filesystem::absolute(path, ec).parent_path(), ec);
    return ec ? std::string() : p.string();
}

}  // namespace

int cmdBatch(const CliArgs& args) {
    std::string jobsPath;
    unsigned workers = std::max(1u, std::thread::hardware_concurrency());
    BatchContext context;
    bool allowOutside = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i], value;
        bool inlineValue = false;
        if (a.rfind("--", 0) == 0 && a.find('=') != std::string::npos) {
            value = a.substr(a.find('=') + 1);
            a = a.substr(0, a.find('='));
            inlineValue = true;
        }
        auto takeValue = [&]() {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        auto number = [&](long lo, long hi, long& out) {
            char* end = nullptr;
            out = std::strtol(value.c_str(), &end, 10);
            return !value.empty() && *end == 0 && out >= lo && out <= hi;
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        long n = 0;
        if (a == "--jobs") {
            if (!takeValue() || !number(1, 256, n)) return usageError("--jobs takes a number from 1 to 256");
            workers = static_cast<unsigned>(n);
        } else if (a == "--max-pages") {
            if (!takeValue() || !number(1, kMaxPagesCap, n))
                return usageError("--max-pages takes a whole number from 1 to " + std::to_string(kMaxPagesCap));
            context.maxPages = static_cast<int>(n);
        } else if (a == "--allow-outside" && !inlineValue) {
            allowOutside = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return usageError("unknown option '" + args[i] + "'");
        } else if (jobsPath.empty()) {
            jobsPath = a;
        } else {
            return usageError("unexpected '" + args[i] + "'");
        }
    }
    if (jobsPath.empty()) return usageError("missing JOBS");
    DecodedText text;
    const std::string readError =
        jobsPath == "-" ? ReadTextStdin(kMaxJobFileBytes, text) : ReadTextFile(jobsPath, kMaxJobFileBytes, text);
    if (!readError.empty()) {
        Say(readError);
        return 1;
    }
    if (const std::string note = EncodingNote(jobsPath == "-" ? "standard input" : jobsPath, text); !note.empty())
        Say(note);
    if (!allowOutside) {
        context.roots.push_back(realFolder("./x"));
        if (jobsPath != "-") context.roots.push_back(realFolder(jobsPath));
    }
    if (jobsPath != "-") context.jobFile = jobsPath;
    if (const std::string e = InitDB(); !e.empty()) {
        Say(e);
        return 1;
    }
    std::vector<BatchJob> jobs;
    std::vector<BatchFailure> failures, notes;
    ParseBatchJobs(text.utf8, context, jobs, failures);
    text = {};

    // From here a signal stops the batch cleanly: no new sheet is begun,
    // the ones under way stop between pages, and what was written is listed.
    StopOnSignal();
    const bool terminal = isatty(fileno(stderr));
    const int total = static_cast<int>(jobs.size());
    std::atomic<int> next{0};
    std::mutex reportLock;
    // Each job counts once: written in full, or failed (some of those with
    // the sheet written and only its preview lost).
    int done = 0, written = 0, failed = 0, sheetOnly = 0;
    std::vector<std::pair<int, std::string>> writtenList;
    auto report = [&] {
        if (terminal) std::fprintf(stderr, "\r%d/%d sheets, %d failed", done, total, failed);
    };
    auto work = [&] {
        for (int i; !StopRequested() && (i = next++) < total;) {
            const BatchJob& job = jobs[static_cast<size_t>(i)];
            const JobResult r = runJob(job);
            std::lock_guard<std::mutex> g(reportLock);
            ++done;
            if (r.written) writtenList.emplace_back(job.line, job.sheet.out);
            if (!r.error.empty()) {
                ++failed;
                sheetOnly += r.written;
                failures.push_back({job.line, job.sheet.out, r.error});
            } else {
                ++written;
            }
            if (!r.warnings.empty()) notes.push_back({job.line, job.sheet.out, r.warnings});
            report();
        }
    };
    workers = std::min<unsigned>(workers, static_cast<unsigned>(std::max(1, total)));
    std::vector<std::thread> pool;
    for (unsigned w = 1; w < workers; ++w) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    if (terminal && total > 0) std::fputc('\n', stderr);

    auto byLine = [](const BatchFailure& a, const BatchFailure& b) { return a.line < b.line; };
    std::sort(notes.begin(), notes.end(), byLine);
    std::sort(failures.begin(), failures.end(), byLine);
    for (const BatchFailure& n : notes)
        std::fprintf(stderr, "line %d (%s): %s\n", n.line, n.output.c_str(), LocalMessage(n.message).c_str());
    for (const BatchFailure& f : failures) {
        if (f.output.empty())
            std::fprintf(stderr, "line %d: %s\n", f.line, LocalMessage(f.message).c_str());
        else
            std::fprintf(stderr, "line %d (%s): %s\n", f.line, f.output.c_str(), LocalMessage(f.message).c_str());
    }
    if (StopRequested()) {
        std::sort(writtenList.begin(), writtenList.end());
        std::printf("Stopped by a signal. Written:\n");
        for (const auto& [line, out] : writtenList) std::printf("  line %d: %s\n", line, out.c_str());
        std::printf("%d sheets written, %zu failed%s, %d not begun\n", written, failures.size(),
                    previewsLost(sheetOnly).c_str(), total - std::min(total, next.load()));
        return 128 + StopSignal();
    }
    std::printf("%d sheets written, %zu failed%s\n", written, failures.size(), previewsLost(sheetOnly).c_str());
    return failures.empty() ? 0 : 1;
}
