// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/sheetWork.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "helper/jobRunner.h"
#include "helper/sheetPreview.h"

using namespace rariro;

namespace {

using Clock = std::chrono::steady_clock;

// Runs `work` on a job runner until it ends or the deadline passes; then it
// is cancelled and waited for (it stops at the next page).
SheetWorkResult run(const std::function<std::string(const JobControl&)>& work, Clock::time_point deadline) {
    JobRunner runner;
    runner.start([work](const JobControl& control) { return std::any(work(control)); }, nullptr, nullptr);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    JobOutcome out = runner.waitFor(std::max(left, std::chrono::milliseconds(0)));
    SheetWorkResult r;
    if (out.state == JobState::Running) {
        runner.cancel();
        out = runner.wait();
        if (out.state != JobState::Done) {
            r.status = SheetWorkResult::Status::TimedOut;
            return r;
        }
    }
    if (out.state == JobState::Done) {
        r.status = SheetWorkResult::Status::Done;
        r.bytes = std::any_cast<std::string>(out.value);
    } else if (out.state == JobState::Cancelled) {
        r.status = SheetWorkResult::Status::TimedOut;
    } else {
        r.status = out.message == "No such page" ? SheetWorkResult::Status::NoSuchPage : SheetWorkResult::Status::Failed;
        r.message = out.message;
    }
    return r;
}

std::atomic<unsigned long> serial{0};

}  // namespace

SheetWorkResult MakeSheetPdf(const SheetRequest& req, const std::string& folder, Clock::time_point deadline) {
    return run(
        [req, folder](const JobControl& control) {
            const std::string path =
                folder + "/" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".pdf";
            SheetProgress progress;
            progress.cancel = control.cancel;
            GenerateSheet(req, path, progress);
            std::ifstream in(path, std::ios::binary);
            std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const bool read = in.good() || in.eof();
            ::unlink(path.c_str());
            if (!read || pdf.empty()) throw SheetError("Cannot read back the written sheet");
            return pdf;
        },
        deadline);
}

SheetWorkResult MakeSheetPng(const SheetRequest& req, int page, Clock::time_point deadline) {
    return run(
        [req, page](const JobControl& control) {
            std::string png;
            if (!EncodeSheetPreviewPng(req, page, control.cancel, png)) throw SheetError("PNG encoding failed");
            return png;
        },
        deadline);
}
