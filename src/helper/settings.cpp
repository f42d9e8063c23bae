#include "helper/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace rariro {

Settings settings;

namespace {

// Where SaveSettings writes; set by InitSettings.
std::string g_file;

QString qs(const std::string& s) { return QString::fromStdString(s); }

int readInt(const QSettings& store, const char* key, int fallback) {
    bool ok = false;
    const int v = store.value(key, fallback).toInt(&ok);
    return ok ? v : 0;
}

bool inRange(const RGB& c) {
    auto ok = [](int v) { return v >= 0 && v <= 255; };
    return ok(c.R) && ok(c.G) && ok(c.B);
}

RGB readColor(const QSettings& store, const char* r, const char* g, const char* b, const RGB& fallback) {
    const RGB c{readInt(store, r, fallback.R), readInt(store, g, fallback.G), readInt(store, b, fallback.B)};
    return inRange(c) ? c : fallback;
}

}  // namespace

std::string SettingsFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString() + "/app.dat";
}

Settings ReadSettingsFile(const std::string& path) {
    const QSettings store(qs(path), QSettings::IniFormat);
    Settings s;
    s.BookBinding = store.value("bookBinding", false).toBool();
    s.GridColor = readColor(store, "gridColorR", "gridColorG", "gridColorB", gridColorBlue);
    s.StrokeColor = readColor(store, "strokeColorR", "strokeColorG", "strokeColorB", defaultStrokeColor);
    s.PinyinConvention = PinyinStyleFromName(store.value("pinyinStyle").toString().toStdString());
    return s;
}

void InitSettingsFrom(const std::string& file, const std::string& seed) {
    g_file = file;
    const bool useSeed = !QFileInfo::exists(qs(file)) && !seed.empty() && QFileInfo(qs(seed)).isFile();
    settings = ReadSettingsFile(useSeed ? seed : file);
}

void InitSettings() { InitSettingsFrom(SettingsFilePath(), GetProjectDir() + "/app.dat"); }

std::string SaveSettings(const Settings& s) {
    settings = s;
    if (g_file.empty()) return "Cannot save the settings: no settings file was chosen";
    auto failure = [](const std::string& why) { return "Cannot save the settings to [" + g_file + "]: " + why; };
    // A link (say, to a managed dotfile) is written through, not replaced.
    const QFileInfo info(qs(g_file));
    std::string target = g_file;
    if (info.isSymLink())
        target = (info.exists() ? info.canonicalFilePath() : info.symLinkTarget()).toStdString();
    const std::string folder = QFileInfo(qs(target)).absolutePath().toStdString();
    if (!QDir().mkpath(qs(folder))) return failure("cannot make the folder [" + folder + "]");

    // The keys go into a new file beside the old one, which replaces it only
    // once QSettings has written it without error: its status then speaks of
    // this write alone, not of anything wrong with the old file, and a
    // failure leaves the old file as it was. The eight keys are all the file
    // holds, so nothing else of the old file needs to be carried over.
    std::string tmp = folder + "/.app.dat.XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) return failure(std::strerror(errno));
    ::close(fd);
    {
        QSettings store(qs(tmp), QSettings::IniFormat);
        store.setValue("bookBinding", s.BookBinding);
        store.setValue("gridColorR", s.GridColor.R);
        store.setValue("gridColorG", s.GridColor.G);
        store.setValue("gridColorB", s.GridColor.B);
        store.setValue("strokeColorR", s.StrokeColor.R);
        store.setValue("strokeColorG", s.StrokeColor.G);
        store.setValue("strokeColorB", s.StrokeColor.B);
        store.setValue("pinyinStyle",
                       s.PinyinConvention == PinyinStyle::Textbook ? "textbook" : "dictionary");
        store.sync();
        if (store.status() != QSettings::NoError) {
            ::unlink(tmp.c_str());
            return failure("the file cannot be written");
        }
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        const int e = errno;
        ::unlink(tmp.c_str());
        return failure(e == EISDIR ? "a folder has that name" : std::strerror(e));
    }
    return {};
}

int PreselectedGridColor(const RGB& c) {
    const RGB& red = gridColorTable[2];
    if (c.R == red.R || c.G == red.G || c.B == red.B) return 2;
    if (c.R == 0 || c.G == 0 || c.B == 0) return 0;
    return 1;
}

bool PreselectsGrayStroke(const RGB& c) {
    return c.R == grayColor.R || c.G == grayColor.G || c.B == grayColor.B;
}

}  // namespace rariro
