// rariro-cli batch: many sheets from one job list, on all cores.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include "cli/batchJobs.h"
#include "cli/commands.h"
#include "helper/db.h"
#include "helper/fileUtils.h"
#include "helper/pdfium.h"
#include "helper/sheetCheck.h"
#include "helper/sheetPreview.h"
#include "helper/textFile.h"

using namespace rariro;

namespace {

const char* kUsage =
    "Usage: rariro-cli batch JOBS [--jobs N]\n"
    "Writes one sheet for each line of JOBS ('-' for standard input): a JSON object\n"
    "with \"kind\", \"output\" and the options of `rariro-cli sheet` without their dashes,\n"
    "e.g. {\"kind\": \"hanzi\", \"template\": 1, \"text\": \"天地人\", \"output\": \"u1.pdf\"}.\n"
    "Sheets are written in parallel (N at once, default: one per core). A failed\n"
    "sheet does not stop the others; all failures are listed at the end (status 1).\n";

// A job file holds its texts inline or names their files: eight texts of
// the largest size fit, an endless stream does not.
constexpr size_t kMaxJobFileBytes = 64u << 20;

int usageError(const std::string& why) {
    std::fprintf(stderr, "rariro-cli batch: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// The arithmetic sheets draw from one process-wide random generator: one
// such sheet at a time.
std::mutex& mathLock() {
    static std::mutex m;
    return m;
}

// Writes one job's sheet; the warnings of its check go to `warnings`.
void runJob(const BatchJob& job, std::string& warnings) {
    const SheetArgs& s = job.sheet;
    const SheetCheck check = CheckSheet(s.req);
    if (check.nothingShown) {
        const std::string what = DescribeSheetCheck(check);
        throw SheetError(std::string(kNothingShownMessage) + (what.empty() ? "" : " " + what));
    }
    warnings = DescribeSheetCheck(check);
    for (const std::string& note : s.notes) warnings = note + (warnings.empty() ? "" : "\n" + warnings);
    std::unique_lock<std::mutex> lock(mathLock(), std::defer_lock);
    if (s.req.kind == SheetKind::Math) lock.lock();
    GenerateSheet(s.req, s.out);
    if (!s.preview.empty()) {
        const std::string e = WritePreviewPng(RenderSheetPreviewImage(s.req, 0, kPreviewWidth), s.preview);
        if (!e.empty()) throw SheetError(e);
    }
}

}  // namespace

int cmdBatch(const CliArgs& args) {
    std::string jobsPath;
    unsigned workers = std::max(1u, std::thread::hardware_concurrency());
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (args[i] == "--jobs") {
            char* end = nullptr;
            const long n = i + 1 < args.size() ? std::strtol(args[i + 1].c_str(), &end, 10) : 0;
            if (n < 1 || n > 256 || *end) return usageError("--jobs takes a number from 1 to 256");
            workers = static_cast<unsigned>(n);
            ++i;
        } else if (jobsPath.empty()) {
            jobsPath = args[i];
        } else {
            return usageError("unexpected '" + args[i] + "'");
        }
    }
    if (jobsPath.empty()) return usageError("missing JOBS");
    DecodedText text;
    const std::string readError =
        jobsPath == "-" ? ReadTextStdin(kMaxJobFileBytes, text) : ReadTextFile(jobsPath, kMaxJobFileBytes, text);
    if (!readError.empty()) {
        std::fprintf(stderr, "%s\n", readError.c_str());
        return 1;
    }
    if (const std::string note = EncodingNote(jobsPath == "-" ? "standard input" : jobsPath, text); !note.empty())
        std::fprintf(stderr, "%s\n", note.c_str());
    std::vector<BatchJob> jobs;
    std::vector<BatchFailure> failures, notes;
    ParseBatchJobs(text.utf8, jobs, failures);
    if (const std::string e = InitDB(); !e.empty()) {
        std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }

    const bool terminal = isatty(fileno(stderr));
    const int total = static_cast<int>(jobs.size());
    std::atomic<int> next{0};
    std::mutex reportLock;
    int done = 0, failed = 0;
    auto report = [&] {
        if (terminal) std::fprintf(stderr, "\r%d/%d sheets, %d failed", done, total, failed);
    };
    auto work = [&] {
        for (int i; (i = next++) < total;) {
            const BatchJob& job = jobs[static_cast<size_t>(i)];
            std::string error, warnings;
            try {
                runJob(job, warnings);
            } catch (const std::exception& e) {
                error = e.what();
            }
            std::lock_guard<std::mutex> g(reportLock);
            ++done;
            if (!error.empty()) {
                ++failed;
                failures.push_back({job.line, job.sheet.out, error});
            } else if (!warnings.empty()) {
                notes.push_back({job.line, job.sheet.out, warnings});
            }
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
        std::fprintf(stderr, "line %d (%s): %s\n", n.line, n.output.c_str(), n.message.c_str());
    for (const BatchFailure& f : failures) {
        if (f.output.empty())
            std::fprintf(stderr, "line %d: %s\n", f.line, f.message.c_str());
        else
            std::fprintf(stderr, "line %d (%s): %s\n", f.line, f.output.c_str(), f.message.c_str());
    }
    std::printf("%d sheets written, %zu failed\n", total - failed, failures.size());
    return failures.empty() ? 0 : 1;
}
