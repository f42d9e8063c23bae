// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/workGate.h"

#include <algorithm>

WorkGate::WorkGate(int workers, int queue) : workers_(std::max(1, workers)), queue_(std::max(0, queue)) {}

WorkGate::Entry WorkGate::enter(Clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(m_);
    if (running_ < workers_ && line_.empty()) {
        ++running_;
        return Entry::Admitted;
    }
    if (static_cast<int>(line_.size()) >= queue_) return Entry::Full;
    const uint64_t me = next_++;
    line_.push_back(me);
    const bool turn =
        free_.wait_until(lock, deadline, [this, me] { return running_ < workers_ && line_.front() == me; });
    if (!turn) {
        line_.erase(std::find(line_.begin(), line_.end(), me));
        // The one behind may be next now.
        free_.notify_all();
        return Entry::TimedOut;
    }
    line_.pop_front();
    ++running_;
    // A second free worker may take the next in line at once.
    free_.notify_all();
    return Entry::Admitted;
}

void WorkGate::leave() {
    {
        std::lock_guard<std::mutex> lock(m_);
        --running_;
    }
    free_.notify_all();
}

int WorkGate::waiting() const {
    std::lock_guard<std::mutex> lock(m_);
    return static_cast<int>(line_.size());
}

int WorkGate::running() const {
    std::lock_guard<std::mutex> lock(m_);
    return running_;
}
