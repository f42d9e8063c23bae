// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/rateLimiter.h"

#include <algorithm>
#include <cmath>

namespace {

// Beyond this many clients, those with a full bucket are forgotten.
constexpr size_t kForgetAbove = 4096;

}  // namespace

RateLimiter::RateLimiter(double perSecond, double burst)
    : perSecond_(std::max(0.0, perSecond)), burst_(std::max(1.0, burst)) {}

bool RateLimiter::allow(const std::string& client, int& retryAfter, Clock::time_point now) {
    if (perSecond_ <= 0) return true;
    std::lock_guard<std::mutex> lock(m_);
    if (buckets_.size() > kForgetAbove) forgetFull(now);
    auto [it, added] = buckets_.try_emplace(client, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!added) {
        const double seconds = std::chrono::duration<double>(now - b.at).count();
        b.tokens = std::min(burst_, b.tokens + seconds * perSecond_);
        b.at = now;
    }
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return true;
    }
    retryAfter = std::max(1, static_cast<int>(std::ceil((1 - b.tokens) / perSecond_)));
    return false;
}

void RateLimiter::forgetFull(Clock::time_point now) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        const double seconds = std::chrono::duration<double>(now - it->second.at).count();
        if (it->second.tokens + seconds * perSecond_ >= burst_)
            it = buckets_.erase(it);
        else
            ++it;
    }
}

size_t RateLimiter::clients() const {
    std::lock_guard<std::mutex> lock(m_);
    return buckets_.size();
}
