// SPDX-License-Identifier: GPL-3.0-or-later
// rariro-server's API, run in this process on a free loopback port: every
// kind, every error class, and a table of hostile requests after each of
// which the server still answers.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "helper/db.h"
#include "helper/sheet.h"
#include "server/sheetServer.h"
#include "server/workGate.h"
#include "support/pdfInspect.h"

using namespace rariro;

namespace {

// A server of its own for each configuration, on a free port.
class Running {
public:
    explicit Running(ServerConfig config) {
        config.host = "127.0.0.1";
        config.port = 0;
        config.accessLog = false;
        server_ = std::make_unique<SheetServer>(config);
        std::string error;
        port_ = server_->bind(error);
        EXPECT_GT(port_, 0) << error;
        thread_ = std::thread([this] { server_->run(); });
        for (int i = 0; i < 200; ++i) {
            if (client().Get("/healthz")) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~Running() {
        server_->stop();
        thread_.join();
    }
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(60, 0);
        return c;
    }
    int port() const { return port_; }
    bool healthy() const {
        auto r = client().Get("/healthz");
        return r && r->status == 200 && r->body == "ok\n";
    }

private:
    std::unique_ptr<SheetServer> server_;
    std::thread thread_;
    int port_ = -1;
};

ServerConfig roomy() {
    ServerConfig c;
    c.ratePerSecond = 0;
    return c;
}

httplib::Result post(const Running& s, const std::string& path, const std::string& body,
                     const std::string& lang = "zh-CN", const char* type = "application/json") {
    httplib::Headers h{{"Accept-Language", lang}};
    return s.client().Post(path.c_str(), h, body, type);
}

QJsonObject errorOf(const httplib::Result& r) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object();
}

class ServerApi : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitDB();
        server = new Running(roomy());
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    static Running* server;
};
Running* ServerApi::server = nullptr;

TEST_F(ServerApi, EveryKindAnswersItsSheetAsPdf) {
    struct Case {
        const char* body;
        const char* expected;  // a word of the sheet's text
    };
    const Case cases[] = {
        {R"({"kind":"hanzi","title":"生字一","text":"天地人"})", "生字一"},
        {R"({"kind":"article","text":"床前明月光","font":"songti","blank":1,"template":1})", "床"},
        {R"({"kind":"terms","title":"默写一","text":"银行 学校"})", "默写一"},
        {R"({"kind":"phonetic","title":"注音一","text":"银行 学校"})", "注音一"},
        {R"({"kind":"english","title":"Unit One","text":"apple\nbanana","blank":1})", "apple"},
        {R"({"kind":"math","title":"口算一","level":"lv2","pages":1,"answers":true,"seed":7})", "口算一"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        auto r = post(*server, "/api/sheet", c.body);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200) << r->body;
        EXPECT_EQ(r->get_header_value("Content-Type"), "application/pdf");
        ASSERT_EQ(r->body.rfind("%PDF-", 0), 0u);
        const testsupport::PdfPages pages = testsupport::ReadPdfWords(r->body);
        ASSERT_TRUE(pages.ok);
        EXPECT_EQ(std::to_string(pages.pages.size()), r->get_header_value("X-Rariro-Pages"));
        EXPECT_NE(pages.pageText(0).find(c.expected), std::string::npos) << pages.pageText(0);
    }
}

TEST_F(ServerApi, PreviewAnswersTheAskedPageAsPng) {
    const std::string body = R"({"kind":"math","level":"lv1","answers":true,"seed":11})";  // 2 pages
    auto one = post(*server, "/api/preview?page=1", body);
    auto two = post(*server, "/api/preview?page=2", body);
    ASSERT_TRUE(one && two);
    ASSERT_EQ(two->status, 200) << two->body;
    EXPECT_EQ(two->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(two->body.rfind("\x89PNG", 0), 0u);
    EXPECT_NE(one->body, two->body);
    EXPECT_EQ(two->get_header_value("X-Rariro-Pages"), "2");
    // The seed is the request's: the same seed gives the same page.
    auto again = post(*server, "/api/preview?page=2", body);
    EXPECT_EQ(again->body, two->body);
    EXPECT_EQ(again->get_header_value("X-Rariro-Seed"), "11");
    // Past the last page, and pages that are not pages.
    for (const char* page : {"3", "0", "-1", "x", "2x"}) {
        auto r = post(*server, std::string("/api/preview?page=") + page, body);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400) << page;
        EXPECT_EQ(errorOf(r)["error"].toString().toStdString(), "字帖没有这一页。") << page;
    }
}

TEST_F(ServerApi, AQuizWithoutASeedTellsTheOneItWasMadeFrom) {
    auto r = post(*server, "/api/preview?page=1", R"({"kind":"math"})");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200);
    const std::string seed = r->get_header_value("X-Rariro-Seed");
    ASSERT_FALSE(seed.empty());
    auto same = post(*server, "/api/preview?page=1", R"({"kind":"math","seed":")" + seed + "\"}");
    EXPECT_EQ(same->body, r->body);
}

TEST_F(ServerApi, TheWordListTravelsWithTheRequest) {
    const std::string plain = R"({"kind":"phonetic","text":"银行"})";
    const std::string own = R"({"kind":"phonetic","text":"银行","words":"银行 yín xíng"})";
    auto a = post(*server, "/api/sheet", plain);
    auto b = post(*server, "/api/sheet", own);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(b->status, 200) << b->body;
    const auto pa = testsupport::ReadPdfWords(a->body), pb = testsupport::ReadPdfWords(b->body);
    const std::string last = pb.pageText(pb.pages.size() - 1);
    EXPECT_NE(last.find("xíng"), std::string::npos) << last;
    EXPECT_EQ(pa.pageText(pa.pages.size() - 1).find("xíng"), std::string::npos);
    // A list with a mistake is not used halfway.
    auto bad = post(*server, "/api/sheet", R"({"kind":"phonetic","text":"银行","words":"银行 yin9 hang2"})");
    EXPECT_EQ(bad->status, 400);
}

// Each wrong request, its status, and (for those that reach the sheet
// parser) the reason in the language asked for.
TEST_F(ServerApi, ErrorsHaveTheirStatusAndLanguage) {
    struct Case {
        const char* name;
        std::string body;
        const char* type;
        const char* lang;
        int status;
        const char* error;  // the "error" member, or null when any
    };
    const Case cases[] = {
        {"bad JSON", "{\"kind\": \"hanzi\", ", "application/json", "zh", 400, "请求不是有效的字帖参数。"},
        {"bad JSON, English", "{\"kind\"", "application/json", "en-US,en;q=0.9", 400,
         "The request is not a sheet's keys in JSON."},
        {"English weighted first", "{", "application/json", "zh;q=0.4, en;q=0.8", 400,
         "The request is not a sheet's keys in JSON."},
        {"not an object", "[1,2]", "application/json", "zh", 400, "请求不是有效的字帖参数。"},
        {"no kind", R"({"text":"天"})", "application/json", "zh", 400, "字帖参数有误。"},
        {"unknown kind", R"({"kind":"poem","text":"天"})", "application/json", "zh", 400, "字帖参数有误。"},
        {"unknown key", R"({"kind":"hanzi","text":"天","colour":1})", "application/json", "zh", 400, "字帖参数有误。"},
        {"key with =", R"({"kind":"hanzi","text=x":"天"})", "application/json", "zh", 400, "字帖参数有误。"},
        {"key twice", R"({"kind":"hanzi","text":"天","text":"地"})", "application/json", "zh", 400, "字帖参数有误。"},
        {"output path", R"({"kind":"hanzi","text":"天","output":"/tmp/x.pdf"})", "application/json", "zh", 400, nullptr},
        {"o path", R"({"kind":"hanzi","text":"天","o":"x.pdf"})", "application/json", "zh", 400, nullptr},
        {"dict path", R"({"kind":"hanzi","text":"天","dict":"/etc/passwd"})", "application/json", "zh", 400, nullptr},
        {"text file", R"({"kind":"hanzi","text_file":"/etc/passwd"})", "application/json", "zh", 400, nullptr},
        {"preview path", R"({"kind":"hanzi","text":"天","preview":"p.png"})", "application/json", "zh", 400, nullptr},
        {"max pages", R"({"kind":"hanzi","text":"天","max-pages":5000})", "application/json", "zh", 400, nullptr},
        {"option of another kind", R"({"kind":"math","text":"天"})", "application/json", "zh", 400, nullptr},
        {"empty text", R"({"kind":"hanzi","text":""})", "application/json", "zh", 400, "请输入要生成字帖的内容。"},
        {"empty text, English", R"({"kind":"hanzi","text":""})", "application/json", "en", 400, nullptr},
        {"bad colour", R"({"kind":"hanzi","text":"天","grid-color":[1,2,300]})", "application/json", "zh", 400, nullptr},
        {"huge seed", R"({"kind":"math","seed":1e300})", "application/json", "zh", 400, nullptr},
        {"NUL in text", "{\"kind\":\"hanzi\",\"text\":\"\\u0000\"}", "application/json", "zh", 400, nullptr},
        {"form type", "kind=hanzi&text=x", "application/x-www-form-urlencoded", "zh", 415,
         "请求须为 JSON（Content-Type: application/json）。"},
        {"text type", R"({"kind":"hanzi","text":"天"})", "text/plain", "en", 415,
         "The request must be JSON (Content-Type: application/json)."},
        {"huge body", "{\"kind\":\"article\",\"text\":\"" + std::string((1u << 20) + 10, 'a') + "\"}",
         "application/json", "zh", 413, "请求太大（最多 1 MB）。"},
        {"nothing shown", R"({"kind":"hanzi","text":"😀😀"})", "application/json", "zh", 400,
         "内容中没有能显示的字，字帖未生成。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = post(*server, "/api/sheet", c.body, c.lang, c.type);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status) << r->body;
        EXPECT_EQ(r->get_header_value("Content-Type"), "application/json");
        const QJsonObject e = errorOf(r);
        EXPECT_TRUE(e["error"].isString() && e["details"].isArray()) << r->body;
        if (c.error) {
            EXPECT_EQ(e["error"].toString().toStdString(), c.error) << r->body;
        }
        if (std::string(c.lang).rfind("en", 0) == 0) {
            // No Chinese in an English answer.
            for (unsigned char ch : r->body) EXPECT_LT(ch, 0xe3u) << r->body;
        }
        EXPECT_TRUE(server->healthy());
    }
    auto missing = server->client().Get("/no/such/page");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(errorOf(missing)["error"].toString().toStdString(), "没有这个地址。");
}

TEST_F(ServerApi, PathsInTheBodyAreNeverRead) {
    auto r = post(*server, "/api/sheet", R"({"kind":"hanzi","text_file":"/etc/hostname"})", "en");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
    EXPECT_NE(r->body.find("names a file"), std::string::npos) << r->body;
}

TEST_F(ServerApi, EveryAnswerCarriesTheSecurityHeadersAndNoCookie) {
    auto page = server->client().Get("/");
    auto sheet = post(*server, "/api/sheet", R"({"kind":"hanzi","text":"天"})");
    auto error = post(*server, "/api/sheet", "{");
    for (const httplib::Result* r : {&page, &sheet, &error}) {
        ASSERT_TRUE(*r);
        EXPECT_EQ((*r)->get_header_value("Content-Security-Policy").rfind("default-src 'self';", 0), 0u);
        EXPECT_NE((*r)->get_header_value("Content-Security-Policy").find("frame-ancestors 'none'"), std::string::npos);
        EXPECT_EQ((*r)->get_header_value("X-Content-Type-Options"), "nosniff");
        EXPECT_FALSE((*r)->has_header("Set-Cookie"));
    }
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(page->body.find("汉字字帖"), std::string::npos);
    for (const char* file : {"/app.js", "/app.css", "/api"}) {
        auto r = server->client().Get(file);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200) << file;
        EXPECT_FALSE(r->body.empty()) << file;
    }
}

TEST_F(ServerApi, MetaListsTheCoresKindsTemplatesAndLevels) {
    auto r = server->client().Get("/api/meta");
    ASSERT_TRUE(r);
    const QJsonObject meta = QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object();
    const QJsonArray kinds = meta["kinds"].toArray();
    ASSERT_EQ(kinds.size(), 6);
    for (int k = 0; k < 6; ++k) {
        const QJsonObject o = kinds[k].toObject();
        const SheetKind kind = static_cast<SheetKind>(k);
        EXPECT_EQ(o["kind"].toString().toStdString(), SheetKindName(kind));
        const QJsonArray list = kind == SheetKind::Math ? o["levels"].toArray() : o["templates"].toArray();
        ASSERT_EQ(static_cast<size_t>(list.size()), TemplateLabels(kind).size());
        for (int i = 0; i < list.size(); ++i) {
            const QString label = kind == SheetKind::Math ? list[i].toObject()["label"].toString() : list[i].toString();
            EXPECT_EQ(label.toStdString(), TemplateLabels(kind)[static_cast<size_t>(i)]);
        }
    }
    EXPECT_EQ(meta["limits"].toObject()["bodyBytes"].toInt(), 1 << 20);
    EXPECT_EQ(meta["limits"].toObject()["maxPages"].toInt(), 1000);
}

TEST_F(ServerApi, MetricsCountRequestsAndShowTheQueue) {
    post(*server, "/api/sheet", R"({"kind":"hanzi","text":"天"})");
    // A request is counted once its answer has gone out: the client may
    // ask for the figures a moment before.
    auto r = server->client().Get("/metrics");
    for (int i = 0; i < 100 && r && r->body.find("route=\"/api/sheet\"") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        r = server->client().Get("/metrics");
    }
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    for (const char* line : {"rariro_requests_total{route=\"/api/sheet\",status=\"200\"}",
                             "rariro_request_duration_seconds_bucket{le=\"+Inf\"}", "rariro_queue_length 0",
                             "rariro_sheets_in_work 0"})
        EXPECT_NE(r->body.find(line), std::string::npos) << line << "\n" << r->body;
}

TEST(ServerLimits, ASheetOverThePageLimitIs413) {
    InitDB();
    ServerConfig c = roomy();
    c.maxPages = 1;
    Running s(c);
    auto r = post(s, "/api/sheet", R"({"kind":"math","pages":3})", "en");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 413);
    EXPECT_EQ(errorOf(r)["error"].toString().toStdString(), "The sheet has more pages than the limit.");
}

TEST(ServerLimits, AClientOverItsRateIs429WithRetryAfter) {
    InitDB();
    ServerConfig c;
    c.ratePerSecond = 1;
    c.rateBurst = 2;
    Running s(c);
    std::vector<int> statuses;
    for (int i = 0; i < 4; ++i) statuses.push_back(post(s, "/api/sheet", R"({"kind":"hanzi","text":"天"})")->status);
    EXPECT_EQ(statuses[0], 200);
    EXPECT_EQ(statuses[3], 429);
    auto r = post(s, "/api/sheet", R"({"kind":"hanzi","text":"天"})");
    EXPECT_EQ(r->status, 429);
    EXPECT_FALSE(r->get_header_value("Retry-After").empty());
    EXPECT_EQ(errorOf(r)["error"].toString().toStdString(), "请求太频繁，请稍后再试。");
    // The page and the health check are not sheets.
    EXPECT_TRUE(s.healthy());
}

TEST(ServerLimits, ASheetOverTheTimeLimitIs503AndTheServerGoesOn) {
    InitDB();
    ServerConfig c = roomy();
    c.timeLimitSeconds = 1;
    c.maxPages = 100000;
    Running s(c);
    std::string text;
    for (int i = 0; i < 4000; ++i) text += "天地人你我他";
    auto r = post(s, "/api/sheet", R"({"kind":"hanzi","text":")" + text + "\"}");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 503) << r->body;
    EXPECT_FALSE(r->get_header_value("Retry-After").empty());
    EXPECT_TRUE(s.healthy());
    EXPECT_EQ(post(s, "/api/sheet", R"({"kind":"hanzi","text":"天"})")->status, 200);
}

TEST(ServerLimits, AFloodGetsSheetsOr503sOnly) {
    InitDB();
    ServerConfig c = roomy();
    c.workers = 1;
    c.queue = 1;
    Running s(c);
    const std::string body = R"({"kind":"math","pages":3,"answers":true,"seed":5})";
    std::vector<std::future<int>> answers;
    for (int i = 0; i < 12; ++i)
        answers.push_back(std::async(std::launch::async, [&] {
            auto r = post(s, "/api/sheet", body);
            return r ? r->status : -1;
        }));
    std::multiset<int> statuses;
    for (auto& a : answers) statuses.insert(a.get());
    EXPECT_EQ(statuses.count(200) + statuses.count(503), 12u);
    EXPECT_GE(statuses.count(200), 2u);  // one working, one waiting at least
    EXPECT_GE(statuses.count(503), 1u);
    EXPECT_TRUE(s.healthy());
}

TEST(WorkGate, AdmitsWorkersQueuesTheQueueAndTurnsAwayTheRest) {
    WorkGate gate(1, 1);
    const auto soon = WorkGate::Clock::now() + std::chrono::seconds(5);
    ASSERT_EQ(gate.enter(soon), WorkGate::Entry::Admitted);
    auto waiter = std::async(std::launch::async, [&] { return gate.enter(soon); });
    while (gate.waiting() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(gate.enter(soon), WorkGate::Entry::Full);
    gate.leave();
    EXPECT_EQ(waiter.get(), WorkGate::Entry::Admitted);
    EXPECT_EQ(gate.enter(WorkGate::Clock::now() + std::chrono::milliseconds(20)), WorkGate::Entry::TimedOut);
    gate.leave();
    EXPECT_EQ(gate.running(), 0);
}

TEST(WorkGate, ServesTheWaitingInTheOrderTheyCame) {
    WorkGate gate(1, 3);
    const auto soon = WorkGate::Clock::now() + std::chrono::seconds(10);
    ASSERT_EQ(gate.enter(soon), WorkGate::Entry::Admitted);
    std::mutex m;
    std::vector<int> order;
    std::vector<std::future<void>> waiters;
    for (int i = 1; i <= 3; ++i) {
        waiters.push_back(std::async(std::launch::async, [&, i] {
            ASSERT_EQ(gate.enter(soon), WorkGate::Entry::Admitted);
            {
                std::lock_guard<std::mutex> lock(m);
                order.push_back(i);
            }
            gate.leave();
        }));
        while (gate.waiting() < i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    gate.leave();
    for (auto& w : waiters) w.get();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// A client that stops in the middle of its request is dropped after the
// read timeout (with a 400, and the connection closed); the others are
// served meanwhile.
TEST(ServerLimits, SlowClientsAreDroppedAndOthersServed) {
    InitDB();
    ServerConfig c = roomy();
    c.readTimeoutSeconds = 1;
    c.threads = 8;
    Running s(c);
    std::vector<int> socks;
    for (int i = 0; i < 6; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(s.port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ASSERT_EQ(::send(fd, "POST /api/sheet HTTP/1.1\r\nHost: x\r\n", 35, 0), 35);
        socks.push_back(fd);
    }
    EXPECT_TRUE(s.healthy());
    EXPECT_EQ(post(s, "/api/sheet", R"({"kind":"hanzi","text":"天"})")->status, 200);
    // Past the read timeout each slow connection has been closed.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    for (int fd : socks) {
        char buf[256];
        timeval tv{4, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ssize_t n;
        while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) {
        }
        EXPECT_EQ(n, 0) << "the connection is still open";
        ::close(fd);
    }
    EXPECT_TRUE(s.healthy());
}

}  // namespace
