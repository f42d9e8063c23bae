// SPDX-License-Identifier: GPL-3.0-or-later
// Long work on a thread of its own: progress as it goes, a way to stop it,
// and at the end either a result or a message. The window runs every sheet
// it writes or draws through one of these, so that it keeps answering
// input; a command-line caller may simply wait.
#pragma once

#include <any>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

class QObject;

namespace rariro {

enum class JobState { Running, Done, Failed, Cancelled };

struct JobOutcome {
    JobState state = JobState::Running;
    std::any value;       // what the work returned, when Done
    std::string message;  // why it failed, when Failed
};

// What the work is given: where to report progress and the flag to read.
struct JobControl {
    std::function<void(int done, int total)> progress;
    const std::atomic<bool>* cancel = nullptr;
    bool cancelled() const { return cancel && cancel->load(); }
};

// One job at a time per runner. The work runs on a new thread; a
// std::exception it throws ends it as Failed with the exception's text,
// except SheetCancelled (and any throw once cancel() was called), which
// ends it as Cancelled.
class JobRunner {
public:
    using Work = std::function<std::any(const JobControl&)>;
    using OnProgress = std::function<void(int done, int total)>;
    using OnFinished = std::function<void(const JobOutcome&)>;

    // With a context, the callbacks run on the context object's thread
    // (through its event loop) and not at all once it is destroyed;
    // without one they run on the working thread.
    explicit JobRunner(QObject* context = nullptr);
    // Cancels a running job and waits for its thread; no callback runs.
    ~JobRunner();
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    // Starts `work`. A job still running is cancelled first; its callbacks
    // no longer run. Progress reports are merged: the callback sees the
    // newest count, never more often than the event loop takes them.
    void start(Work work, OnProgress onProgress, OnFinished onFinished);

    // Asks the running job to stop; its onFinished reports Cancelled (or
    // Done, when it ended before it saw the request).
    void cancel();

    // Whether a job has been started and its onFinished not yet run.
    bool busy() const;

    // Blocks until the current job's work has ended and returns its outcome
    // (its onFinished may still be on the way). Running with no job: a
    // Running outcome.
    JobOutcome wait();
    // As wait(), but for at most `timeout`: a Running outcome when the work
    // has not ended by then.
    JobOutcome waitFor(std::chrono::milliseconds timeout);

    struct Run;  // one started job (internal)

private:
    QObject* context_;
    std::shared_ptr<Run> run_;
};

}  // namespace rariro
