// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/startup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>
#include <QIcon>
#include <QFont>
#include <QFontDatabase>
#include <QStandardPaths>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "helper/db.h"
#include "helper/fileUtils.h"
#include "helper/settings.h"
#include "helper/utils.h"
#include "helper/version.h"
#include "ui/prompts.h"

namespace rariro {

bool HaveDisplay(const char* qtPlatform, const char* x11Display, const char* waylandDisplay) {
    auto set = [](const char* v) { return v && *v; };
    return set(qtPlatform) || set(x11Display) || set(waylandDisplay);
}

void SetApplicationNames() {
    QCoreApplication::setOrganizationName(QString::fromStdString(MakerDomain()));
    QCoreApplication::setApplicationName(QStringLiteral("Rariro字帖"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(ProgramVersion()));
}

void SetApplicationIdentity() {
    SetApplicationNames();
    // The icon the desktop shows for the window and the about box shows
    // beside its text.
    InitCoreResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/qml/images/rariro.png")));
}

void CenterWindow(QWidget& window) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The window manager's frame: known once the window is on screen;
    // before that, room for a usual title bar.
    QMargins frame(0, windowTitleAllowance, 0, 0);
    if (window.isVisible()) {
        const QRect inner = window.geometry(), outer = window.frameGeometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    }
    const QSize room(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
    // Never larger than the screen's free area, so that the title bar and
    // the status bar (progress, 取消, messages) are both in sight.
    window.resize(window.size().boundedTo(room));
    // The window may not go below its smallest layout.
    const QSize size = window.size();
    const int outerWidth = size.width() + frame.left() + frame.right();
    const int outerHeight = size.height() + frame.top() + frame.bottom();
    // The area's origin counts: a panel at the top or left moves it.
    window.move(area.x() + std::max(0, (area.width() - outerWidth) / 2),
                area.y() + std::max(0, (area.height() - outerHeight) / 2));
}

QString EnsureChineseUiFont(const QString& fontFolder) {
    if (!QFontDatabase().families(QFontDatabase::SimplifiedChinese).isEmpty()) return QStringLiteral("system");
    const int id = QFontDatabase::addApplicationFont(fontFolder + QStringLiteral("/rariro-sans.ttf"));
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (!families.isEmpty()) {
        QFont font = QApplication::font();
        font.setFamily(families.first());
        QApplication::setFont(font);
        return QStringLiteral("bundled");
    }
    QSettings state(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/window.ini"),
                    QSettings::IniFormat);
    if (!state.value(QStringLiteral("fontWarned")).toBool()) {
        state.setValue(QStringLiteral("fontWarned"), true);
        state.sync();
        ShowStartupError(QStringLiteral("没有找到能显示中文的字体，窗口里的字可能显示成方框。"
                                        "请安装一种中文字体（如 fonts-wqy-microhei），或运行 ./run.sh。\n\n"
                                        "No font for Chinese was found: the window's texts may show as boxes. "
                                        "Please install a Chinese font (e.g. fonts-wqy-microhei)."));
    }
    return QStringLiteral("warned");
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
    // The file's integrity check starts once the window is up.
    const std::string error = InitDB(CheckStart::Later);
    if (!error.empty()) {
        ShowStartupError(QString::fromStdString(error));
        return false;
    }
    return true;
}

bool InstallChineseTranslations(QCoreApplication& app, const QString& extraFolder) {
    // One translator for the life of the application.
    static QTranslator* qt = nullptr;
    if (qt) return true;
    auto* t = new QTranslator(&app);
    const QString name = QStringLiteral("qtbase_zh_CN");
    if (!t->load(name, QLibraryInfo::location(QLibraryInfo::TranslationsPath)) &&
        (extraFolder.isEmpty() || !t->load(name, extraFolder))) {
        delete t;
        return false;
    }
    app.installTranslator(t);
    qt = t;
    return true;
}

QString SettingsTextProblem(const QString& path) {
    std::string bytes, why;
    if (ReadFileLimited(path.toStdString(), kMaxSettingsBytes, bytes, why) != ReadStatus::Ok) return {};
    if (bytes.empty()) return {};
    // Qt's INI reader takes almost anything (random bytes read as keys
    // nobody asks for), so the text is looked at first.
    const QString text = QString::fromUtf8(bytes.data(), static_cast<int>(bytes.size()));
    if (text.contains(QChar::ReplacementCharacter)) return QStringLiteral("文件内容不是设置文本");
    for (QChar c : text)
        if (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QLatin1Char('\t'))
            return QStringLiteral("文件内容不是设置文本");
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) continue;
        if (line.indexOf(QLatin1Char('=')) > 0) continue;
        return QStringLiteral("第 %1 行无法识别").arg(i + 1);
    }
    // The program writes every line whole; a last line without its end is
    // a write cut short ("strokeColorR=15" of 150).
    if (!lines.last().trimmed().isEmpty()) return QStringLiteral("最后一行不完整，文件可能被截断");
    return {};
}

QString SettingsFileProblem(const QString& path) {
    // Size and kind first: the INI parser reads a file of any size whole.
    std::string why;
    switch (CheckReadable(path.toStdString(), kMaxSettingsBytes, why)) {
        case ReadStatus::Ok: break;
        case ReadStatus::Missing: return {};
        case ReadStatus::NotRegular: return QStringLiteral("不是普通文件");
        case ReadStatus::TooLarge:
            return QStringLiteral("文件过大（%1 字节，设置文件不超过 %2 KB）")
                .arg(QFileInfo(path).size())
                .arg(kMaxSettingsBytes / 1024);
        case ReadStatus::Failed: return QString::fromStdString(why);
    }
    if (const QString content = SettingsTextProblem(path); !content.isEmpty()) return content;
    const QSettings store(path, QSettings::IniFormat);
    if (store.status() != QSettings::NoError) return QStringLiteral("文件格式有误");
    // A colour given only in part: the file was cut short, and the missing
    // parts would silently come from the default colour.
    for (const char* colour : {"gridColor", "strokeColor"}) {
        int present = 0;
        for (const char* part : {"R", "G", "B"}) present += store.contains(QLatin1String(colour) + QLatin1String(part));
        if (present != 0 && present != 3)
            return QStringLiteral("%1 只有部分数值，文件可能不完整").arg(QLatin1String(colour));
    }
    for (const char* key : {"gridColorR", "gridColorG", "gridColorB", "strokeColorR", "strokeColorG", "strokeColorB"}) {
        if (!store.contains(key)) continue;
        bool ok = false;
        const int v = store.value(key).toString().trimmed().toInt(&ok);
        if (!ok || v < 0 || v > 255) return QStringLiteral("%1 的值“%2”不是 0-255 的整数").arg(key, store.value(key).toString());
    }
    for (const char* key : {"bookBinding", "duplexBinding", "nameLine", "updateCheck"}) {
        if (!store.contains(key)) continue;
        const QString v = store.value(key).toString().trimmed().toLower();
        if (v != QLatin1String("true") && v != QLatin1String("false"))
            return QStringLiteral("%1 的值“%2”不是 true 或 false").arg(key, store.value(key).toString());
    }
    return {};
}

QString RepairSettings() {
    const QString path = QString::fromStdString(SettingsFilePath());
    const QString problem = SettingsFileProblem(path);
    Settings s = settings;
    // A file that could not be read gives the defaults, not whatever its
    // broken values would come to (a garbled component reads as 0: black).
    if (!problem.isEmpty()) s = Settings();
    s.GridColor = gridColorTable[PreselectedGridColor(s.GridColor)];
    s.StrokeColor = PreselectsGrayStroke(s.StrokeColor) ? grayColor : defaultStrokeColor;
    settings = s;
    if (problem.isEmpty()) return {};
    QString text = QStringLiteral("设置文件无法读取（%1）：\n%2\n已恢复默认设置，并重写了该文件。").arg(problem, path);
    const std::string error = SaveSettings(s);
    if (!error.empty()) text += QStringLiteral("\n但文件没能写入：") + QString::fromStdString(error);
    prompts().warn(text);
    return text;
}

}  // namespace rariro
