// SPDX-License-Identifier: GPL-3.0-or-later
// What /metrics tells in Prometheus's text format: requests by route and
// status, a histogram of their durations, and the sheets in work and
// waiting. Routes are the server's own names (anything else is "other"),
// so the number of series stays fixed whatever clients ask for.
#pragma once

#include <array>
#include <map>
#include <mutex>
#include <string>
#include <utility>

class Metrics {
public:
    // Counts one request that took `seconds`.
    void record(const std::string& route, int status, double seconds);
    // The text of /metrics, with the gate's present figures.
    std::string text(int running, int waiting, int workers, int queue) const;

    static constexpr std::array<double, 12> kBuckets = {0.005, 0.01, 0.025, 0.05, 0.1, 0.25,
                                                        0.5,   1,    2.5,   5,    10,  30};

private:
    mutable std::mutex m_;
    std::map<std::pair<std::string, int>, long long> requests_;
    std::array<long long, kBuckets.size()> buckets_{};
    long long count_ = 0;
    double sum_ = 0;
};
