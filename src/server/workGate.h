// SPDX-License-Identifier: GPL-3.0-or-later
// The sheets in work: at most `workers` at once, at most `queue` more
// waiting for a turn, served in the order they came (a request is never
// overtaken by later ones, which keeps the slowest answers close to the
// median). A request beyond that is turned away at once (the
// server answers 503 with Retry-After) instead of piling up connections,
// memory and waiting time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

class WorkGate {
public:
    using Clock = std::chrono::steady_clock;
    enum class Entry { Admitted, Full, TimedOut };

    WorkGate(int workers, int queue);

    // Takes a worker's place, waiting in the queue until `deadline` when all
    // are taken. Full at once when the queue is full too.
    Entry enter(Clock::time_point deadline);
    // Gives the place back (after Admitted only).
    void leave();

    int waiting() const;
    int running() const;
    int workers() const { return workers_; }
    int queue() const { return queue_; }

    // An admitted place, given back when it goes.
    class Ticket {
    public:
        explicit Ticket(WorkGate& gate) : gate_(gate) {}
        ~Ticket() { gate_.leave(); }
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;

    private:
        WorkGate& gate_;
    };

private:
    const int workers_, queue_;
    mutable std::mutex m_;
    std::condition_variable free_;
    int running_ = 0;
    std::deque<uint64_t> line_;  // the waiting, first come first
    uint64_t next_ = 0;
};
