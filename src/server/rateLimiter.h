// SPDX-License-Identifier: GPL-3.0-or-later
// Sheets per client: a bucket of `burst` requests per address, refilled at
// `perSecond`. A class previewing a few pages each stays well inside it; a
// script asking for sheets in a loop is slowed to the refill rate. The
// table forgets clients whose bucket is full again, so it stays small.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // perSecond 0: no limit.
    RateLimiter(double perSecond, double burst);

    // Whether `client` may make a request now (and counts it); when not,
    // `retryAfter` is the whole seconds until it may.
    bool allow(const std::string& client, int& retryAfter, Clock::time_point now = Clock::now());

    size_t clients() const;

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point at;
    };
    void forgetFull(Clock::time_point now);

    const double perSecond_, burst_;
    mutable std::mutex m_;
    std::unordered_map<std::string, Bucket> buckets_;
};
