// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/workGate.h"

#include <algorithm>

WorkGate::WorkGate(int workers, int queue) : workers_(std::max(1, workers)), queue_(std::max(0, queue)) {}

WorkGate::Entry WorkGate::enter(Clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(m_);
    if (running_ < workers_ && waiting_ == 0) {
        ++running_;
        return Entry::Admitted;
    }
    if (waiting_ >= queue_) return Entry::Full;
    ++waiting_;
    const bool turn = free_.wait_until(lock, deadline, [this] { return running_ < workers_; });
    --waiting_;
    if (!turn) return Entry::TimedOut;
    ++running_;
    return Entry::Admitted;
}

void WorkGate::leave() {
    {
        std::lock_guard<std::mutex> lock(m_);
        --running_;
    }
    free_.notify_one();
}

int WorkGate::waiting() const {
    std::lock_guard<std::mutex> lock(m_);
    return waiting_;
}

int WorkGate::running() const {
    std::lock_guard<std::mutex> lock(m_);
    return running_;
}
