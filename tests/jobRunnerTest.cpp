// SPDX-License-Identifier: GPL-3.0-or-later
// The job runner: work on its own thread, progress and the outcome handed
// to the context's thread, cancelling, and no callbacks once the runner or
// a replaced job is let go.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "helper/jobRunner.h"
#include "helper/sheetPreview.h"

using namespace rariro;

namespace {

// Runs the event loop until `done` holds (or a generous limit passes, so a
// fault fails the test instead of hanging it).
template <typename Pred>
bool spinUntil(Pred done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

struct Seen {
    std::vector<std::pair<int, int>> progress;
    std::vector<QThread*> threads;
    JobOutcome outcome;
    int finished = 0;
};

JobRunner::OnProgress recordProgress(Seen& s) {
    return [&s](int d, int t) {
        s.progress.emplace_back(d, t);
        s.threads.push_back(QThread::currentThread());
    };
}
JobRunner::OnFinished recordEnd(Seen& s) {
    return [&s](const JobOutcome& o) {
        s.outcome = o;
        ++s.finished;
        s.threads.push_back(QThread::currentThread());
    };
}

struct EndCase {
    const char* name;
    int behaviour;  // 0 returns 42, 1 throws runtime_error, 2 throws SheetCancelled
    JobState want;
    const char* message;
};

TEST(JobRunner, EndsWithAResultAMessageOrCancelledOnTheContextThread) {
    const EndCase cases[] = {
        {"result", 0, JobState::Done, ""},
        {"failure", 1, JobState::Failed, "disk full"},
        {"cancelled", 2, JobState::Cancelled, ""},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        QObject context;
        JobRunner runner(&context);
        Seen seen;
        QThread* worker = nullptr;
        runner.start(
            [&worker, &c](const JobControl& ctl) -> std::any {
                worker = QThread::currentThread();
                ctl.progress(1, 3);
                if (c.behaviour == 1) throw std::runtime_error("disk full");
                if (c.behaviour == 2) throw SheetCancelled();
                return 42;
            },
            recordProgress(seen), recordEnd(seen));
        EXPECT_TRUE(runner.busy());
        ASSERT_TRUE(spinUntil([&] { return seen.finished == 1; }));
        EXPECT_FALSE(runner.busy());
        EXPECT_EQ(seen.outcome.state, c.want);
        EXPECT_EQ(seen.outcome.message, c.message);
        if (c.want == JobState::Done) { EXPECT_EQ(std::any_cast<int>(seen.outcome.value), 42); }
        EXPECT_NE(worker, QThread::currentThread()) << "the work ran on the calling thread";
        for (QThread* t : seen.threads) EXPECT_EQ(t, QThread::currentThread());
    }
}

TEST(JobRunner, CancelStopsWorkThatReadsTheFlagAndProgressKeepsTheNewestCount) {
    QObject context;
    JobRunner runner(&context);
    Seen seen;
    std::atomic<int> pagesDone{0};
    runner.start(
        [&pagesDone](const JobControl& ctl) -> std::any {
            for (int i = 1; i <= 1000000; ++i) {
                if (ctl.cancelled()) throw SheetCancelled();
                ctl.progress(i, 1000000);
                pagesDone = i;
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            return {};
        },
        recordProgress(seen), recordEnd(seen));
    ASSERT_TRUE(spinUntil([&] { return seen.progress.size() >= 3; }));
    runner.cancel();
    ASSERT_TRUE(spinUntil([&] { return seen.finished == 1; }));
    EXPECT_EQ(seen.outcome.state, JobState::Cancelled);
    EXPECT_LT(pagesDone.load(), 1000000);
    // Reports are merged, never reordered.
    for (size_t i = 1; i < seen.progress.size(); ++i) EXPECT_GT(seen.progress[i].first, seen.progress[i - 1].first);
}

TEST(JobRunner, AReplacedJobAndADestroyedRunnerCallNothing) {
    QObject context;
    Seen first, second;
    {
        JobRunner runner(&context);
        std::atomic<bool> release{false};
        runner.start(
            [&release](const JobControl&) -> std::any {
                while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return 1;
            },
            recordProgress(first), recordEnd(first));
        runner.start([](const JobControl&) -> std::any { return 2; }, nullptr, recordEnd(second));
        release = true;
        ASSERT_TRUE(spinUntil([&] { return second.finished == 1; }));
        EXPECT_EQ(std::any_cast<int>(second.outcome.value), 2);

        Seen third;
        runner.start([](const JobControl&) -> std::any { return 3; }, nullptr, recordEnd(third));
        EXPECT_EQ(runner.wait().state, JobState::Done);
        // The runner goes before the queued outcome is taken from the loop.
    }
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();  // any stray event arrives now
    EXPECT_EQ(first.finished, 0);
}

TEST(JobRunner, WithoutAContextWaitGivesTheOutcome) {
    JobRunner runner;
    runner.start([](const JobControl& ctl) -> std::any {
        ctl.progress(2, 2);
        return std::string("sheet.pdf");
    }, nullptr, nullptr);
    const JobOutcome out = runner.wait();
    EXPECT_EQ(out.state, JobState::Done);
    EXPECT_EQ(std::any_cast<std::string>(out.value), "sheet.pdf");
}

}  // namespace
