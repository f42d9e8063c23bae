// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/jobRunner.h"

#include <QMetaObject>
#include <QObject>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "helper/sheetPreview.h"

namespace rariro {

struct JobRunner::Run {
    QObject* context = nullptr;
    OnProgress onProgress;
    OnFinished onFinished;

    std::atomic<bool> cancel{false};
    std::atomic<bool> delivered{false};  // onFinished has run, or never will
    std::atomic<int> done{0}, total{0};
    std::atomic<bool> progressPending{false};

    std::mutex m;
    std::condition_variable ended;
    bool abandoned = false;  // the runner let go of this run: no more callbacks
    bool workEnded = false;
    JobOutcome outcome;
    std::thread thread;
};

// Hands `f` to the run's context thread, or runs it here without one.
// Nothing runs once the run was abandoned; the check is repeated on the
// receiving side, since the runner may let go while the call is queued.
template <typename F>
static void deliver(const std::shared_ptr<JobRunner::Run>& r, F f) {
    std::unique_lock<std::mutex> lock(r->m);
    if (r->abandoned) return;
    if (!r->context) {
        lock.unlock();
        f();
        return;
    }
    // Posted under the lock: the runner abandons the run (under the same
    // lock) before its context can go away, so the context is alive here.
    QMetaObject::invokeMethod(
        r->context,
        [r, f] {
            {
                std::lock_guard<std::mutex> guard(r->m);
                if (r->abandoned) return;
            }
            f();
        },
        Qt::QueuedConnection);
}

JobRunner::JobRunner(QObject* context) : context_(context) {}

static void abandon(const std::shared_ptr<JobRunner::Run>& r, bool join) {
    if (!r) return;
    {
        std::lock_guard<std::mutex> lock(r->m);
        r->abandoned = true;
    }
    r->cancel = true;
    r->delivered = true;
    if (!r->thread.joinable()) return;
    // A run that was replaced finishes on its own (the thread holds the
    // run); only the last one is waited for when the runner goes.
    if (join)
        r->thread.join();
    else
        r->thread.detach();
}

JobRunner::~JobRunner() { abandon(run_, true); }

void JobRunner::start(Work work, OnProgress onProgress, OnFinished onFinished) {
    abandon(run_, false);
    auto r = std::make_shared<Run>();
    r->context = context_;
    r->onProgress = std::move(onProgress);
    r->onFinished = std::move(onFinished);
    run_ = r;
    r->thread = std::thread([r, work = std::move(work)] {
        JobControl control;
        control.cancel = &r->cancel;
        control.progress = [r](int done, int total) {
            r->done = done;
            r->total = total;
            // One report on the way at a time: a thousand pages a second
            // would otherwise flood the event loop.
            if (!r->onProgress || r->progressPending.exchange(true)) return;
            deliver(r, [r] {
                r->progressPending = false;
                r->onProgress(r->done, r->total);
            });
        };
        JobOutcome out;
        try {
            out.value = work(control);
            out.state = JobState::Done;
        } catch (const SheetCancelled&) {
            out.state = JobState::Cancelled;
        } catch (const std::exception& e) {
            out.state = r->cancel ? JobState::Cancelled : JobState::Failed;
            out.message = e.what();
        } catch (...) {
            out.state = r->cancel ? JobState::Cancelled : JobState::Failed;
            out.message = "unknown error";
        }
        {
            std::lock_guard<std::mutex> lock(r->m);
            r->outcome = out;
            r->workEnded = true;
        }
        r->ended.notify_all();
        deliver(r, [r, out] {
            r->delivered = true;
            if (r->onFinished) r->onFinished(out);
        });
    });
}

void JobRunner::cancel() {
    if (run_) run_->cancel = true;
}

bool JobRunner::busy() const { return run_ && !run_->delivered; }

JobOutcome JobRunner::wait() {
    if (!run_) return {};
    std::unique_lock<std::mutex> lock(run_->m);
    run_->ended.wait(lock, [this] { return run_->workEnded; });
    return run_->outcome;
}

JobOutcome JobRunner::waitFor(std::chrono::milliseconds timeout) {
    if (!run_) return {};
    std::unique_lock<std::mutex> lock(run_->m);
    if (!run_->ended.wait_for(lock, timeout, [this] { return run_->workEnded; })) return {};
    return run_->outcome;
}

}  // namespace rariro
