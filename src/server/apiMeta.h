// SPDX-License-Identifier: GPL-3.0-or-later
// GET /api/meta: the kinds, their templates, the passage fonts, the
// arithmetic levels and page counts, and the server's limits, all from the
// core's own lists (the ones the window's forms and `rariro-cli sheet
// --help` show), made once when the server starts.
#pragma once

#include <string>

struct ServerLimits {
    long long bodyBytes = 1 << 20;
    int maxPages = 1000;
    int workers = 1;
    int queue = 16;
    double ratePerSecond = 0;
    double rateBurst = 0;
    int timeLimitSeconds = 30;
};

std::string MetaJson(const ServerLimits& limits);
