// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/formsKeeper.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSettings>
#include <QSocketNotifier>
#include <QStackedWidget>

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <spdlog/spdlog.h>

#include "helper/fileUtils.h"
#include "ui/forms.h"
#include "ui/formsFile.h"
#include "ui/mainWindow.h"

namespace rariro {

namespace {

const QString kKindKey = QStringLiteral("kind");
const QString kOldGroup = QStringLiteral("session");

// The old state file may hold the forms escaped six bytes to a character.
constexpr qint64 kMaxOldStateBytes = 6 * static_cast<qint64>(kMaxFormsFileBytes);

}  // namespace

QString FormsFilePath() { return QFileInfo(WindowStateFilePath()).absolutePath() + QStringLiteral("/forms.json"); }

bool MoveFormsOutOfStateFile(const QString& stateFile, const QString& formsFile) {
    if (QFileInfo::exists(formsFile)) return false;
    std::string why;
    const ReadStatus status =
        CheckReadable(QFile::encodeName(stateFile).toStdString(), static_cast<size_t>(kMaxOldStateBytes), why);
    if (status != ReadStatus::Ok) return false;
    QSettings state(stateFile, QSettings::IniFormat);
    if (!state.childGroups().contains(kOldGroup)) return false;
    state.beginGroup(kOldGroup);
    QVariantMap values = FormsFromSettings(state);
    bool ok = false;
    const int kind = state.value(kKindKey).toInt(&ok);
    state.endGroup();
    if (ok) values.insert(kKindKey, kind);
    if (const std::string error = WriteFormsFile(formsFile, values); !error.empty()) {
        // The old file keeps them; the next start tries again.
        spdlog::warn("forms not moved to [{}]: {}", formsFile.toStdString(), error);
        return false;
    }
    state.remove(kOldGroup);
    state.sync();
    spdlog::info("forms moved from [{}] to [{}]", stateFile.toStdString(), formsFile.toStdString());
    return true;
}

FormsKeeper::FormsKeeper(RuredGeneratorUI& ui, QObject* parent) : QObject(parent), ui_(ui) {
    timer_.setSingleShot(true);
    timer_.setInterval(settleMs);
    connect(&timer_, &QTimer::timeout, this, [this] { storeNow(); });
    ConnectFormChanges(ui.form, this, [this](int) { timer_.start(); });
    connect(ui.formWidget, &QStackedWidget::currentChanged, this, [this] { timer_.start(); });
    // The desktop session ends: the window may be gone without a close.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { storeNow(); },
                Qt::DirectConnection);
        connect(app, &QGuiApplication::saveStateRequest, this, [this](QSessionManager&) { storeNow(); },
                Qt::DirectConnection);
    }
}

QString FormsKeeper::restore() {
    const QString path = FormsFilePath();
    const FormsRead read = ReadFormsFile(path);
    if (read.found) {
        RestoreForms(ui_.form, read.values);
        bool ok = false;
        const int kind = read.values.value(kKindKey).toInt(&ok);
        if (ok && kind >= 0 && kind < sheetKindCount) selectKind(ui_, kind);
    }
    // What the forms now hold is what the file holds: no write is due.
    timer_.stop();
    QVariantMap now;
    StoreForms(ui_.form, now);
    now.insert(kKindKey, ui_.formWidget->currentIndex());
    written_ = read.found ? FormsFileBytes(now) : QByteArray();
    return FormsLostMessage(read);
}

std::string FormsKeeper::storeNow() {
    timer_.stop();
    QVariantMap values;
    StoreForms(ui_.form, values);
    values.insert(kKindKey, ui_.formWidget->currentIndex());
    const QByteArray bytes = FormsFileBytes(values);
    if (bytes == written_) return {};
    const QString path = FormsFilePath();
    if (std::string error = WriteFormsFile(path, values); !error.empty()) {
        spdlog::warn("forms not kept: {}", error);
        return error;
    }
    written_ = bytes;
    return {};
}

namespace {

int gSignalPipe[2] = {-1, -1};

void onTerminationSignal(int sig) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[0], &byte, 1);
    // A second signal ends the program at once, as if there were no handler.
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
    errno = saved;
}

}  // namespace

void InstallTerminationHandler(QObject* context, std::function<void()> onSignal) {
    static QSocketNotifier* notifier = nullptr;
    static std::function<void()> action;
    action = std::move(onSignal);
    if (gSignalPipe[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0) {
            spdlog::warn("no handler for SIGTERM: socketpair failed");
            return;
        }
        for (int fd : gSignalPipe) ::fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    delete notifier;
    notifier = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [] {
        unsigned char byte = 0;
        while (::read(gSignalPipe[1], &byte, 1) == 1) {
            spdlog::info("signal {} received: keeping the forms and ending", static_cast<int>(byte));
            if (action) action();
        }
    });
    QObject::connect(context, &QObject::destroyed, [] { notifier = nullptr; });
    struct sigaction sa {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

}  // namespace rariro
