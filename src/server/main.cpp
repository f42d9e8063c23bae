// SPDX-License-Identifier: GPL-3.0-or-later
// rariro-server: the sheets in any browser on a school's network. It serves
// one page and an API over HTTP; TLS is left to a proxy in front of it.
#include <QCoreApplication>

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "cli/signals.h"
#include "helper/db.h"
#include "helper/messages.h"
#include "helper/version.h"
#include "server/sheetServer.h"

namespace {

// The help is the source of the manual page (tools/manPage.cpp).
const char* kUsage =
    "Usage: rariro-server [--listen ADDR:PORT] [options]\n"
    "Serves the practice sheets to web browsers. It serves one page with the forms of the\n"
    "window program rariro, and an HTTP API that answers a sheet as a PDF file or one\n"
    "page as a PNG image. It listens on 127.0.0.1:8080 unless told otherwise; an address\n"
    "other machines reach must be given explicitly. It speaks plain HTTP: put a proxy\n"
    "that speaks TLS in front of it (see the README). Nothing is kept between requests\n"
    "and no file a client names is read. One line per request goes to standard error,\n"
    "without what the request holds.\n"
    "Options:\n"
    "  --listen ADDR:PORT    the address and port to listen on (default 127.0.0.1:8080;\n"
    "                        0.0.0.0:8080 for every network of the machine)\n"
    "  --workers N           sheets made at once (default: one per core)\n"
    "  --queue N             sheets that may wait for a worker (default 16); beyond them\n"
    "                        the answer is 503 with Retry-After\n"
    "  --threads N           connections served at once (default 256)\n"
    "  --rate N              sheets and previews per client and second (default 2, 0: no\n"
    "                        limit); beyond it the answer is 429\n"
    "  --burst N             sheets a client may ask for at once (default 30)\n"
    "  --time-limit S        seconds a sheet may take, waiting included (default 30)\n"
    "  --max-pages N         refuse a sheet of more than N pages (default 1000)\n"
    "  --quiet               no line per request\n"
    "  -h, --help            this text\n"
    "  --version             the version and the licence\n"
    "API:\n"
    "  GET /                 the page\n"
    "  POST /api/sheet       a JSON object of the keys of a job of rariro-cli batch, less\n"
    "                        those that name files, plus \"words\" for the teacher's word\n"
    "                        list; the answer is the sheet as application/pdf\n"
    "  POST /api/preview?page=N\n"
    "                        the same body; the answer is page N as a PNG image\n"
    "  GET /api/meta         the kinds, templates, levels and limits\n"
    "  GET /api              the API described in OpenAPI\n"
    "  GET /healthz          ok while the server runs\n"
    "  GET /metrics          requests, durations and the queue in Prometheus's format\n"
    "Environment:\n"
    "  TMPDIR               where each sheet is written for a moment before it is sent\n"
    "                       (default /tmp)\n"
    "Files:\n"
    "  /usr/share/rariro/   the data folder, as for rariro-cli\n"
    "  /usr/lib/systemd/system/rariro-server.service\n"
    "                       the service (installed, not enabled)\n"
    "Exit status:\n"
    "  0                    stopped by SIGINT or SIGTERM\n"
    "  1                    the server could not start\n"
    "  2                    the command line is wrong\n"
    "Examples:\n"
    "  rariro-server --listen 0.0.0.0:8080 --rate 5\n"
    "                       serves every machine of the network on port 8080, five sheets a\n"
    "                       second for each\n"
    "  curl -H 'Content-Type: application/json' -d @job.json localhost:8080/api/sheet\n"
    "                       the sheet of job.json (a job line of rariro-cli batch) as a PDF\n"
    "                       on standard output\n"
    "See also:\n"
    "  rariro-cli(1)\n";

int usageError(const std::string& why) {
    std::fprintf(stderr, "rariro-server: %s\n%s", why.c_str(), kUsage);
    return 2;
}

bool number(const std::string& s, long lo, long hi, long& out) {
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 10);
    return !s.empty() && *end == 0 && out >= lo && out <= hi;
}

SheetServer* running = nullptr;

}  // namespace

int main(int argc, char** argv) {
    ServerConfig config;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i], value;
        bool inlineValue = false;
        if (a.rfind("--", 0) == 0 && a.find('=') != std::string::npos) {
            value = a.substr(a.find('=') + 1);
            a.resize(a.find('='));
            inlineValue = true;
        }
        auto take = [&] {
            if (inlineValue) return true;
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        long n = 0;
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--version") {
            std::fputs(rariro::VersionText("rariro-server").c_str(), stdout);
            return 0;
        } else if (a == "--quiet" && !inlineValue) {
            config.accessLog = false;
        } else if (a == "--listen") {
            const size_t colon = take() ? value.rfind(':') : std::string::npos;
            if (colon == std::string::npos || colon == 0 || !number(value.substr(colon + 1), 1, 65535, n))
                return usageError("--listen takes ADDR:PORT, e.g. 127.0.0.1:8080");
            config.host = value.substr(0, colon);
            if (config.host.size() > 2 && config.host.front() == '[' && config.host.back() == ']')
                config.host = config.host.substr(1, config.host.size() - 2);
            config.port = static_cast<int>(n);
        } else if (a == "--workers") {
            if (!take() || !number(value, 1, 256, n)) return usageError("--workers takes a number from 1 to 256");
            config.workers = static_cast<int>(n);
        } else if (a == "--queue") {
            if (!take() || !number(value, 0, 100000, n)) return usageError("--queue takes a number from 0");
            config.queue = static_cast<int>(n);
        } else if (a == "--threads") {
            if (!take() || !number(value, 4, 4096, n)) return usageError("--threads takes a number from 4 to 4096");
            config.threads = static_cast<int>(n);
        } else if (a == "--rate") {
            if (!take() || !number(value, 0, 100000, n)) return usageError("--rate takes a number from 0");
            config.ratePerSecond = static_cast<double>(n);
        } else if (a == "--burst") {
            if (!take() || !number(value, 1, 100000, n)) return usageError("--burst takes a number from 1");
            config.rateBurst = static_cast<double>(n);
        } else if (a == "--time-limit") {
            if (!take() || !number(value, 1, 3600, n)) return usageError("--time-limit takes seconds from 1 to 3600");
            config.timeLimitSeconds = static_cast<int>(n);
        } else if (a == "--max-pages") {
            if (!take() || !number(value, 1, 1000000, n)) return usageError("--max-pages takes a whole number from 1");
            config.maxPages = static_cast<int>(n);
        } else {
            return usageError("unknown option '" + std::string(argv[i]) + "'");
        }
    }
    QCoreApplication app(argc, argv);
    InstallSignalHandlers();
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("rariro-server",
                                                                std::make_shared<spdlog::sinks::stderr_sink_mt>()));
    spdlog::set_pattern("rariro-server: %l: %v");
    if (const std::string e = rariro::InitDB(); !e.empty()) {
        std::fprintf(stderr, "rariro-server: %s\n", rariro::EnglishMessage(e).c_str());
        return 1;
    }
    SheetServer server(config);
    std::string error;
    const int port = server.bind(error);
    if (port < 0) {
        std::fprintf(stderr, "rariro-server: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "rariro-server: listening on http://%s:%d/\n",
                 config.host.find(':') != std::string::npos ? ("[" + config.host + "]").c_str() : config.host.c_str(), port);
    running = &server;
    // The signal only asks; the server stops from its own thread.
    StopOnSignal();
    std::thread watcher([] {
        while (!StopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (running) running->stop();
    });
    const bool ok = server.run() || StopRequested();
    if (!StopRequested()) {
        std::fprintf(stderr, "rariro-server: stopped unexpectedly\n");
        std::_Exit(1);
    }
    watcher.join();
    return ok ? 0 : 1;
}
