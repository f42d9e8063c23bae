// SPDX-License-Identifier: GPL-3.0-or-later
// The update check against a local HTTP server: what a reply means, what
// the request carries, and that a silent server ends in "no answer".
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QEventLoop>
#include <QTimer>

#include "helper/upgrade.h"

using namespace rariro;

namespace {

TEST(Upgrade, ReplyMeaning) {
    struct Case { int status; const char* body; int result; };
    const Case cases[] = {
        {200, "{\"res\":true}", UpgradeAvailable},
        {200, "{\"res\":false}", UpgradeCurrent},
        {200, "{}", UpgradeCurrent},
        {200, "null", UpgradeCurrent},
        {200, "{\"res\":false,\"beta\":true}", UpgradeCurrent},
        {200, "{\"res\":\"yes\"}", UpgradeUnknown},
        {200, "{\"res\":true,\"n\":1}", UpgradeUnknown},  // any non-boolean spoils the reply
        {200, "not json", UpgradeUnknown},
        {200, "[true]", UpgradeUnknown},
        {200, "", UpgradeUnknown},
        {404, "{\"res\":true}", UpgradeUnknown},
        {500, "{}", UpgradeUnknown},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseUpgradeReply(c.status, c.body), c.result) << c.status << " " << c.body;
}

TEST(Upgrade, UrlCarriesTheVersionFormEncoded) {
    SetUpgradeBaseUrlForTesting(QUrl());
    const QUrl url = UpgradeCheckUrl();
    EXPECT_EQ(url.path(), QStringLiteral("/pc_upgrade_chk"));
    EXPECT_EQ(url.query(QUrl::FullyEncoded), QStringLiteral("v=0.0.6+BETA"));
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
}

// Answers every connection with `response` (or never, when empty) and keeps
// the first request's text.
class FakeServer : public QTcpServer {
public:
    explicit FakeServer(QByteArray response) : response_(std::move(response)) {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                request += s->readAll();
                if (!request.contains("\r\n\r\n") || response_.isEmpty()) return;
                s->write(response_);
                s->disconnectFromHost();
            });
        });
    }
    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(serverPort())); }
    QByteArray request;

private:
    QByteArray response_;
};

QByteArray http(int status, const QByteArray& body) {
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

TEST(Upgrade, AsksTheServerAndReadsItsAnswer) {
    FakeServer server(http(200, "{\"res\":true}"));
    SetUpgradeBaseUrlForTesting(server.base());
    EXPECT_EQ(WebCheck(), UpgradeAvailable);
    EXPECT_TRUE(server.request.startsWith("GET /pc_upgrade_chk?v=0.0.6+BETA HTTP/1.1\r\n")) << server.request.constData();
    EXPECT_TRUE(server.request.contains("User-Agent: ziziza-VE\r\n")) << server.request.constData();

    FakeServer missing(http(404, "{}"));
    SetUpgradeBaseUrlForTesting(missing.base());
    EXPECT_EQ(WebCheck(), UpgradeUnknown);
    SetUpgradeBaseUrlForTesting(QUrl());
}

TEST(Upgrade, SilentServerAndRefusedConnectionGiveNoAnswer) {
    FakeServer silent{QByteArray()};
    SetUpgradeBaseUrlForTesting(silent.base(), 300);
    EXPECT_EQ(WebCheck(), UpgradeUnknown);
    SetUpgradeBaseUrlForTesting(QUrl(QStringLiteral("http://127.0.0.1:1")), 300);
    EXPECT_EQ(WebCheck(), UpgradeUnknown);
    SetUpgradeBaseUrlForTesting(QUrl());
}

TEST(Upgrade, AsyncCheckCallsBackOnTheEventLoop) {
    FakeServer server(http(200, "{\"res\":false}"));
    SetUpgradeBaseUrlForTesting(server.base());
    QEventLoop loop;
    int got = 99;
    QObject context;
    WebCheckAsync(&context, [&](int r) {
        got = r;
        loop.quit();
    });
    EXPECT_EQ(got, 99);  // not before the event loop runs
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(got, UpgradeCurrent);
    SetUpgradeBaseUrlForTesting(QUrl());
}

// The answer is a few bytes; a reply beyond 64 KB is no answer, however it
// ends. (Read whole, the padded ones below would say "newer version".)
TEST(Upgrade, RepliesBeyondTheCapAreNoAnswer) {
    const QByteArray answer = "{\"res\":true}";
    const QByteArray padded = QByteArray(100 * 1024, ' ') + answer;
    struct Case {
        const char* name;
        QByteArray response;
        int result;
    };
    const Case cases[] = {
        {"announced beyond the cap", http(200, padded), UpgradeUnknown},
        {"no length given, beyond the cap", "HTTP/1.1 200 X\r\nConnection: close\r\n\r\n" + padded, UpgradeUnknown},
        {"just within the cap", http(200, QByteArray(64 * 1024 - answer.size(), ' ') + answer), UpgradeAvailable},
    };
    for (const auto& c : cases) {
        FakeServer server(c.response);
        SetUpgradeBaseUrlForTesting(server.base());
        EXPECT_EQ(WebCheck(), c.result) << c.name;
    }
    SetUpgradeBaseUrlForTesting(QUrl());
}

// Sends an endless body and counts what it got rid of before the client
// hung up.
class EndlessServer : public QTcpServer {
public:
    EndlessServer() {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = nextPendingConnection();
            auto more = [this, s] {
                while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < (1 << 20)) {
                    s->write(QByteArray(256 * 1024, ' '));
                    sent += 256 * 1024;
                }
            };
            connect(s, &QTcpSocket::readyRead, s, [s, more] {
                if (!s->readAll().isEmpty() && s->property("started").toBool() == false) {
                    s->setProperty("started", true);
                    s->write("HTTP/1.1 200 X\r\nConnection: close\r\n\r\n");
                    more();
                }
            });
            connect(s, &QTcpSocket::bytesWritten, s, more);
        });
    }
    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(serverPort())); }
    qint64 sent = 0;
};

TEST(Upgrade, AnEndlessReplyIsCutOffEarly) {
    EndlessServer server;
    // A time-out far beyond what the cap needs: it is not what ends the check.
    SetUpgradeBaseUrlForTesting(server.base(), 60000);
    EXPECT_EQ(WebCheck(), UpgradeUnknown);
    // 64 KB read, plus what the sockets of both ends held: a few MB at most.
    EXPECT_LT(server.sent, 64 << 20);
    SetUpgradeBaseUrlForTesting(QUrl());
}

}  // namespace
