// SPDX-License-Identifier: GPL-3.0-or-later
// rariro-server's HTTP side: the page, the API, the limits. A request's
// body becomes the same SheetRequest a job line of `rariro-cli batch` makes
// (cli/jobKeys.h, cli/sheetArgs.h), minus the keys that name files, and
// the sheet is made by the core; nothing is kept between requests.
#pragma once

#include <memory>
#include <string>

struct ServerConfig {
    std::string host = "127.0.0.1";
    int port = 8080;                // 0: any free port (see SheetServer::bind)
    int workers = 0;                // sheets made at once; 0: one per core
    int queue = 16;                 // sheets waiting for a worker at most
    int threads = 256;              // connections served at once (idle threads cost little)
    double ratePerSecond = 2;       // sheets per client and second, refilled; 0: no limit
    double rateBurst = 30;          // sheets a client may ask for at once
    int timeLimitSeconds = 30;      // per sheet, waiting included
    int maxPages = 1000;            // the batch's page limit
    int readTimeoutSeconds = 5;     // a client that sends nothing for this long is dropped
    bool accessLog = true;          // one line per request on standard error
};

class SheetServer {
public:
    explicit SheetServer(ServerConfig config);
    ~SheetServer();
    SheetServer(const SheetServer&) = delete;
    SheetServer& operator=(const SheetServer&) = delete;

    // Binds the address; the port it listens on (the free one chosen for
    // port 0), or -1 with `error` set.
    int bind(std::string& error);
    // Serves until stop(); false when it could not.
    bool run();
    void stop();

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};
