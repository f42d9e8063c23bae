#include "ui/startup.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include "helper/db.h"
#include "helper/utils.h"

namespace rariro {

bool HaveDisplay(const char* qtPlatform, const char* x11Display, const char* waylandDisplay) {
    auto set = [](const char* v) { return v && *v; };
    return set(qtPlatform) || set(x11Display) || set(waylandDisplay);
}

void SetApplicationIdentity() {
    QApplication::setOrganizationName(QString::fromStdString(MakerDomain()));
    QApplication::setApplicationName(QStringLiteral("Rariro字帖"));
    QApplication::setApplicationVersion(QStringLiteral(RARIRO_VERSION));
    // The icon the desktop shows for the window and the about box shows
    // beside its text.
    InitCoreResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/qml/images/rariro.png")));
}

void CenterWindow(QWidget& window) {
    const QRect area = window.screen()->availableGeometry();
    window.move((area.width() - window.width()) / 2, (area.height() - window.height()) / 2);
}

void ShowStartupError(const QString& text) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Close);
    box.exec();
}

bool OpenCharacterDatabase() {
    const QString dataDir = QString::fromStdString(GetProjectDir());
    if (!QDir(dataDir).exists()) {
        ShowStartupError(QStringLiteral("找不到程序数据文件夹：\n%1").arg(dataDir));
        return false;
    }
    const std::string error = InitDB();
    if (!error.empty()) {
        ShowStartupError(QString::fromStdString(error));
        return false;
    }
    return true;
}

}  // namespace rariro
