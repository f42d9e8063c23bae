// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/upgrade.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

#include "helper/utils.h"
#include "helper/version.h"

namespace rariro {

bool UpdateCheckBuiltIn() {
#ifdef RARIRO_NO_UPDATE_CHECK
    return false;
#else
    return true;
#endif
}

bool UpdateCheckOffByEnvironment() {
    const QByteArray v = qgetenv("RARIRO_NO_UPDATE_CHECK");
    return !v.isEmpty() && v != "0";
}

bool UpdateCheckAllowed() { return UpdateCheckBuiltIn() && !UpdateCheckOffByEnvironment(); }

bool StartupUpdateCheckWanted(bool setting) { return setting && UpdateCheckAllowed(); }

namespace {

constexpr int kMaxRedirects = 10;

// The answer is a few bytes of JSON; a reply longer than this is not one,
// and reading on would let a broken or hostile server fill the memory.
constexpr qint64 kMaxReplyBytes = 64 * 1024;
const char* const kTooLarge = "rariroReplyTooLarge";

#ifndef RARIRO_NO_UPDATE_CHECK
// Stops a reply as soon as it announces or delivers more than the cap. The
// read buffer is bounded too, so Qt never holds more than the cap either;
// aborting drops what it held.
void capReply(QNetworkReply* reply) {
    reply->setReadBufferSize(kMaxReplyBytes + 1);
    auto tooLarge = [reply] {
        if (reply->property(kTooLarge).toBool()) return;
        reply->setProperty(kTooLarge, true);
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge] {
        bool ok = false;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && announced > kMaxReplyBytes) tooLarge();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, tooLarge] {
        if (reply->bytesAvailable() > kMaxReplyBytes) tooLarge();
    });
}
#endif

QUrl& baseOverride() {
    static QUrl base;
    return base;
}

int& timeoutMs() {
    static int ms = 12000;
    return ms;
}

#ifndef RARIRO_NO_UPDATE_CHECK
// One request on its own network manager, deleted with the reply. The
// timer bounds connecting and the whole exchange together.
QNetworkReply* startRequest(QObject* parent) {
    auto* manager = new QNetworkAccessManager(parent);
    QNetworkRequest req(UpgradeCheckUrl());
    req.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("ziziza-VE"));
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setMaximumRedirectsAllowed(kMaxRedirects);
    req.setTransferTimeout(timeoutMs());
    QNetworkReply* reply = manager->get(req);
    capReply(reply);
    QObject::connect(reply, &QNetworkReply::destroyed, manager, &QObject::deleteLater);
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    timer->start(timeoutMs());
    return reply;
}

int resultOf(QNetworkReply* reply) {
    if (reply->property(kTooLarge).toBool()) return UpgradeUnknown;
    if (reply->error() != QNetworkReply::NoError) return UpgradeUnknown;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return ParseUpgradeReply(status, reply->read(kMaxReplyBytes + 1));
}
#endif

}  // namespace

void SetUpgradeBaseUrlForTesting(const QUrl& base, int timeout) {
    baseOverride() = base;
    timeoutMs() = timeout;
}

QString UpgradeQueryVersion(const QString& version) {
    // The server knows the versions as the first releases named them
    // ("0.0.6 BETA"), form-encoded: a blank becomes "+".
    QString v = version.toUpper();
    v.replace('~', '+');
    return v;
}

QUrl UpgradeCheckUrl() {
    QUrl url = baseOverride().isEmpty() ? QUrl(QString::fromStdString(MakerUrl())) : baseOverride();
    url.setPath(url.path() + QStringLiteral("/pc_upgrade_chk"));
    QUrlQuery query;
    query.setQuery(QStringLiteral("v=") + UpgradeQueryVersion(QString::fromUtf8(ProgramVersion())));
    url.setQuery(query);
    return url;
}

int ParseUpgradeReply(int httpStatus, const QByteArray& body) {
    if (httpStatus != 200) return UpgradeUnknown;
    // JSON null counts as an object without "res"; Qt's reader takes only
    // objects and arrays at the top.
    if (body.trimmed() == "null") return UpgradeCurrent;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError) return UpgradeUnknown;
    if (!doc.isObject()) return UpgradeUnknown;
    const QJsonObject o = doc.object();
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!it.value().isBool()) return UpgradeUnknown;
    return o.value(QStringLiteral("res")).toBool(false) ? UpgradeAvailable : UpgradeCurrent;
}

int WebCheck() {
#ifdef RARIRO_NO_UPDATE_CHECK
    return UpgradeUnknown;
#else
    if (!UpdateCheckAllowed()) return UpgradeUnknown;
    QEventLoop loop;
    QNetworkReply* reply = startRequest(&loop);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // User input waits: the check was asked for and answers within 12 s.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    const int result = resultOf(reply);
    reply->deleteLater();
    return result;
#endif
}

std::function<void()> WebCheckAsync(QObject* context, std::function<void(int)> done) {
    QPointer<QObject> guard(context);
    auto cancelled = std::make_shared<bool>(false);
    if (!UpdateCheckAllowed()) {
        QTimer::singleShot(0, [guard, cancelled, done = std::move(done)] {
            if (guard && !*cancelled) done(UpgradeUnknown);
        });
        return [cancelled] { *cancelled = true; };
    }
#ifndef RARIRO_NO_UPDATE_CHECK
    QNetworkReply* reply = startRequest(nullptr);
    QObject::connect(reply, &QNetworkReply::finished, [reply, guard, cancelled, done = std::move(done)] {
        const int result = resultOf(reply);
        reply->deleteLater();
        if (guard && !*cancelled) done(result);
    });
    QPointer<QNetworkReply> live(reply);
    return [live, cancelled] {
        *cancelled = true;
        if (live) live->abort();
    };
#else
    return [] {};
#endif
}

}  // namespace rariro
