// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/sheetServer.h"

#include <httplib.h>

#include <QFile>

#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "cli/jobKeys.h"
#include "cli/sheetArgs.h"
#include "helper/sheetCheck.h"
#include "helper/sheetPages.h"
#include "server/apiErrors.h"
#include "server/apiMeta.h"
#include "server/metrics.h"
#include "server/rateLimiter.h"
#include "server/sheetWork.h"
#include "server/workGate.h"

using namespace rariro;

namespace {

using Clock = std::chrono::steady_clock;

// The body of a sheet's request: its keys and one text, with room to spare.
constexpr size_t kMaxBodyBytes = 1u << 20;

// The files of the page, compiled into the program.
struct StaticFile {
    const char* path;      // as asked for
    const char* resource;  // in the program's resources
    const char* type;
};
const StaticFile kStaticFiles[] = {
    {"/", ":/web/index.html", "text/html; charset=utf-8"},
    {"/index.html", ":/web/index.html", "text/html; charset=utf-8"},
    {"/app.js", ":/web/app.js", "text/javascript; charset=utf-8"},
    {"/app.css", ":/web/app.css", "text/css; charset=utf-8"},
    {"/favicon.png", ":/web/favicon.png", "image/png"},
    {"/api", ":/web/openapi.json", "application/json"},
};

// The routes /metrics counts by; any other path is "other".
std::string routeOf(const std::string& path) {
    for (const char* known : {"/api/sheet", "/api/preview", "/api/meta", "/api", "/healthz", "/metrics"})
        if (path == known) return known;
    for (const StaticFile& f : kStaticFiles)
        if (path == f.path) return "page";
    return "other";
}

std::string readResource(const char* name) {
    QFile f(QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

// A header value of any text: percent-encoded UTF-8 (decodeURIComponent
// in the page reads it back).
std::string percentEncoded(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// A path as the access log shows it: printable ASCII, cut short.
std::string loggable(const std::string& s) {
    std::string out;
    for (unsigned char c : s.substr(0, 200)) out += c >= 0x21 && c < 0x7f ? static_cast<char>(c) : '?';
    return out;
}

// When the request being answered on this thread arrived.
thread_local std::optional<Clock::time_point> requestStart;

}  // namespace

struct SheetServer::Impl {
    ServerConfig config;
    httplib::Server http;
    WorkGate gate;
    RateLimiter rate;
    Metrics metrics;
    std::string meta;
    std::string folder;  // where sheets are written before they are sent
    std::mutex logLock;

    explicit Impl(ServerConfig c)
        : config(std::move(c)),
          gate(config.workers > 0 ? config.workers : static_cast<int>(std::max(1u, std::thread::hardware_concurrency())),
               config.queue),
          rate(config.ratePerSecond, config.rateBurst) {
        ServerLimits limits;
        limits.bodyBytes = kMaxBodyBytes;
        limits.maxPages = config.maxPages;
        limits.workers = gate.workers();
        limits.queue = gate.queue();
        limits.ratePerSecond = config.ratePerSecond;
        limits.rateBurst = config.ratePerSecond > 0 ? config.rateBurst : 0;
        limits.timeLimitSeconds = config.timeLimitSeconds;
        meta = MetaJson(limits);
    }

    void fail(httplib::Response& res, int status, const std::string& error, const std::vector<std::string>& details = {}) {
        res.status = status;
        res.set_content(ErrorJson(error, details), "application/json");
    }
    void fail(httplib::Response& res, int status, ApiReason reason, ApiLanguage lang,
              const std::vector<std::string>& details = {}) {
        fail(res, status, ReasonText(reason, lang), details);
    }

    void sheet(const httplib::Request& req, httplib::Response& res, bool preview);
    void routes();
};

void SheetServer::Impl::sheet(const httplib::Request& req, httplib::Response& res, bool preview) {
    const ApiLanguage lang = LanguageOf(req.get_header_value("Accept-Language"));
    const auto deadline = Clock::now() + std::chrono::seconds(config.timeLimitSeconds);
    std::string type = req.get_header_value("Content-Type");
    type = type.substr(0, type.find(';'));
    for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (!type.empty() && type.back() == ' ') type.pop_back();
    if (type != "application/json") return fail(res, 415, ApiReason::NotJsonType, lang);
    int page = 0;
    if (preview) {
        const std::string p = req.get_param_value("page");
        char* end = nullptr;
        const long n = p.empty() ? 1 : std::strtol(p.c_str(), &end, 10);
        if ((end && *end) || n < 1 || n > 1000000) return fail(res, 400, ApiReason::NoSuchPage, lang);
        page = static_cast<int>(n) - 1;
    }
    int retryAfter = 1;
    if (!rate.allow(req.remote_addr, retryAfter)) {
        res.set_header("Retry-After", std::to_string(retryAfter));
        return fail(res, 429, ApiReason::TooManyRequests, lang);
    }
    CliArgs args;
    std::string why;
    if (!JobArgs(req.body, JobKeyRules{false}, args, why)) {
        const bool notJson = why.rfind("not JSON", 0) == 0 || why.rfind("not a JSON", 0) == 0;
        return fail(res, 400, notJson ? ApiReason::NotJson : ApiReason::BadSheet, lang, {CoreMessage(why, lang)});
    }
    // From here on the request is work: it waits for a worker, or is
    // turned away when too many wait already.
    switch (gate.enter(deadline)) {
        case WorkGate::Entry::Admitted: break;
        case WorkGate::Entry::Full:
            res.set_header("Retry-After", "2");
            return fail(res, 503, ApiReason::Busy, lang);
        case WorkGate::Entry::TimedOut:
            res.set_header("Retry-After", "5");
            return fail(res, 503, ApiReason::TooSlow, lang);
    }
    WorkGate::Ticket ticket(gate);
    SheetArgsOptions options;
    options.stdinAllowed = false;
    options.checkFolders = false;
    options.needOutput = false;
    options.maxPagesOption = false;
    options.maxPages = config.maxPages;
    SheetArgs sheet;
    SheetArgsError err;
    if (!ParseSheetArgs(args, options, sheet, err)) {
        if (err.overLimit) return fail(res, 413, ApiReason::TooManyPages, lang, {CoreMessage(err.message, lang)});
        if (err.status == 2) return fail(res, 400, ApiReason::BadSheet, lang, {CoreMessage(err.message, lang)});
        return fail(res, 400, CoreMessage(err.message, lang));
    }
    const SheetCheck check = CheckSheet(sheet.req);
    const std::string notes = DescribeSheetCheck(check);
    if (check.nothingShown) return fail(res, 400, CoreMessage(kNothingShownMessage, lang), {CoreMessage(notes, lang)});
    if (!notes.empty()) res.set_header("X-Rariro-Notes", percentEncoded(CoreMessage(notes, lang)));
    res.set_header("X-Rariro-Pages", std::to_string(MeasureSheet(sheet.req).pages));
    // The seed the problems were made from: the page sends it back with
    // the next request, so its preview and its file hold the same problems.
    if (sheet.req.kind == SheetKind::Math) res.set_header("X-Rariro-Seed", std::to_string(sheet.req.seed));
    const SheetWorkResult r =
        preview ? MakeSheetPng(sheet.req, page, deadline) : MakeSheetPdf(sheet.req, folder, deadline);
    switch (r.status) {
        case SheetWorkResult::Status::Done:
            if (preview) {
                res.set_content(r.bytes, "image/png");
            } else {
                res.set_header("Content-Disposition",
                               std::string("inline; filename=\"rariro-") + SheetKindName(sheet.req.kind) + ".pdf\"");
                res.set_content(r.bytes, "application/pdf");
            }
            return;
        case SheetWorkResult::Status::NoSuchPage: return fail(res, 400, ApiReason::NoSuchPage, lang);
        case SheetWorkResult::Status::TimedOut:
            res.set_header("Retry-After", "5");
            return fail(res, 503, ApiReason::TooSlow, lang);
        case SheetWorkResult::Status::Failed:
            return fail(res, 500, ApiReason::Failed, lang, {CoreMessage(r.message, lang)});
    }
}

void SheetServer::Impl::routes() {
    http.Post("/api/sheet", [this](const httplib::Request& q, httplib::Response& r) { sheet(q, r, false); });
    http.Post("/api/preview", [this](const httplib::Request& q, httplib::Response& r) { sheet(q, r, true); });
    http.Get("/api/meta", [this](const httplib::Request&, httplib::Response& r) { r.set_content(meta, "application/json"); });
    http.Get("/healthz", [](const httplib::Request&, httplib::Response& r) { r.set_content("ok\n", "text/plain"); });
    http.Get("/metrics", [this](const httplib::Request&, httplib::Response& r) {
        r.set_content(metrics.text(gate.running(), gate.waiting(), gate.workers(), gate.queue()),
                      "text/plain; version=0.0.4");
    });
    for (const StaticFile& f : kStaticFiles) {
        const std::string body = readResource(f.resource);
        const std::string type = f.type;
        http.Get(f.path, [body, type](const httplib::Request&, httplib::Response& r) { r.set_content(body, type.c_str()); });
    }
    // Every answer without a body of its own (no such address, a body over
    // the limit, a request the library refused) gets the JSON error too.
    http.set_error_handler([this](const httplib::Request& q, httplib::Response& r) {
        if (!r.body.empty()) return;
        const ApiLanguage lang = LanguageOf(q.get_header_value("Accept-Language"));
        ApiReason reason = ApiReason::BadSheet;
        if (r.status == 404) reason = ApiReason::NotFound;
        if (r.status == 405) reason = ApiReason::NotAllowed;
        if (r.status == 413) reason = ApiReason::BodyTooLarge;
        if (r.status == 415) reason = ApiReason::NotJsonType;
        if (r.status >= 500) reason = ApiReason::Failed;
        r.set_content(ErrorJson(ReasonText(reason, lang), {}), "application/json");
    });
    http.set_exception_handler([this](const httplib::Request& q, httplib::Response& r, std::exception_ptr) {
        fail(r, 500, ApiReason::Failed, LanguageOf(q.get_header_value("Accept-Language")));
    });
    http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = Clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // One line per request, without its body or query: what a pupil typed
    // never reaches a log.
    http.set_logger([this](const httplib::Request& q, const httplib::Response& r) {
        const double seconds =
            requestStart ? std::chrono::duration<double>(Clock::now() - *requestStart).count() : 0.0;
        requestStart.reset();
        metrics.record(routeOf(q.path), r.status, seconds);
        if (!config.accessLog) return;
        std::lock_guard<std::mutex> lock(logLock);
        std::fprintf(stderr, "%s \"%s %s\" %d %zu %.1fms\n", loggable(q.remote_addr).c_str(), loggable(q.method).c_str(),
                     loggable(q.path).c_str(), r.status, r.body.size(), seconds * 1000);
    });
    http.set_default_headers({
        {"Content-Security-Policy",
         "default-src 'self'; img-src 'self' blob:; frame-ancestors 'none'; base-uri 'none'; form-action 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", "no-store"},
    });
    http.set_payload_max_length(kMaxBodyBytes);
    http.set_read_timeout(config.readTimeoutSeconds, 0);
    http.set_write_timeout(30, 0);
    // An idle connection is closed as soon as a silent one is.
    http.set_keep_alive_timeout(std::min(5, config.readTimeoutSeconds));
    http.set_keep_alive_max_count(100);
    const int threads = std::max(4, config.threads);
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
}

// The page's files are compiled into the server's library: its resources
// are registered by hand (a static library's are not, by themselves).
static void registerWebFiles() { Q_INIT_RESOURCE(web); }

SheetServer::SheetServer(ServerConfig config) : d_(std::make_unique<Impl>(std::move(config))) {
    registerWebFiles();
    d_->routes();
}

SheetServer::~SheetServer() {
    stop();
    if (!d_->folder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(d_->folder, ec);
    }
}

int SheetServer::bind(std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/rariro-server-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        error = "Cannot make a folder in [" + pattern.substr(0, pattern.size() - 7) + "]";
        return -1;
    }
    d_->folder = pattern;
    int port = d_->config.port;
    if (port == 0) {
        port = d_->http.bind_to_any_port(d_->config.host);
    } else if (!d_->http.bind_to_port(d_->config.host, port)) {
        port = -1;
    }
    if (port < 0) error = "Cannot listen on " + d_->config.host + ":" + std::to_string(d_->config.port);
    return port;
}

bool SheetServer::run() { return d_->http.listen_after_bind(); }

void SheetServer::stop() {
    if (d_->http.is_running()) d_->http.stop();
}
