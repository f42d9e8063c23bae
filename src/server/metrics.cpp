// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/metrics.h"

#include <sstream>

void Metrics::record(const std::string& route, int status, double seconds) {
    std::lock_guard<std::mutex> lock(m_);
    ++requests_[{route, status}];
    for (size_t i = 0; i < kBuckets.size(); ++i)
        if (seconds <= kBuckets[i]) ++buckets_[i];
    ++count_;
    sum_ += seconds;
}

std::string Metrics::text(int running, int waiting, int workers, int queue) const {
    std::ostringstream o;
    std::lock_guard<std::mutex> lock(m_);
    o << "# HELP rariro_requests_total Requests answered, by route and status.\n"
         "# TYPE rariro_requests_total counter\n";
    for (const auto& [key, n] : requests_)
        o << "rariro_requests_total{route=\"" << key.first << "\",status=\"" << key.second << "\"} " << n << "\n";
    o << "# HELP rariro_request_duration_seconds Time from a request's arrival to its answer.\n"
         "# TYPE rariro_request_duration_seconds histogram\n";
    for (size_t i = 0; i < kBuckets.size(); ++i)
        o << "rariro_request_duration_seconds_bucket{le=\"" << kBuckets[i] << "\"} " << buckets_[i] << "\n";
    o << "rariro_request_duration_seconds_bucket{le=\"+Inf\"} " << count_ << "\n"
      << "rariro_request_duration_seconds_sum " << sum_ << "\n"
      << "rariro_request_duration_seconds_count " << count_ << "\n"
      << "# HELP rariro_sheets_in_work Sheets being made now.\n# TYPE rariro_sheets_in_work gauge\n"
      << "rariro_sheets_in_work " << running << "\n"
      << "# HELP rariro_queue_length Sheets waiting for a worker.\n# TYPE rariro_queue_length gauge\n"
      << "rariro_queue_length " << waiting << "\n"
      << "# HELP rariro_workers Sheets made at once at most.\n# TYPE rariro_workers gauge\n"
      << "rariro_workers " << workers << "\n"
      << "# HELP rariro_queue_capacity Sheets that may wait at most.\n# TYPE rariro_queue_capacity gauge\n"
      << "rariro_queue_capacity " << queue << "\n";
    return o.str();
}
