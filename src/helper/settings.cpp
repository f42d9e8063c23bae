// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

#include <spdlog/spdlog.h>

#include "helper/fileUtils.h"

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
    // QSettings would block on a FIFO and read a file of any size; only a
    // regular file of a sensible size is handed to it.
    std::string bytes, why;
    const ReadStatus status = ReadFileLimited(path, kMaxSettingsBytes, bytes, why);
    if (status != ReadStatus::Ok) {
        if (status != ReadStatus::Missing) spdlog::warn("settings not read, defaults used: {}", why);
        return Settings();
    }
    const QSettings store(qs(path), QSettings::IniFormat);
    Settings s;
    s.BookBinding = store.value("bookBinding", false).toBool();
    s.DuplexBinding = store.value("duplexBinding", false).toBool();
    s.NameLine = store.value("nameLine", true).toBool();
    s.GridColor = readColor(store, "gridColorR", "gridColorG", "gridColorB", gridColorBlue);
    s.StrokeColor = readColor(store, "strokeColorR", "strokeColorG", "strokeColorB", defaultStrokeColor);
    s.PinyinConvention = PinyinStyleFromName(store.value("pinyinStyle").toString().toStdString());
    s.UpdateCheck = store.value("updateCheck", true).toBool();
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

    // Written whole through the one file writer: a new file renamed over
    // the old one (through a link, to its target), its mode kept. The eleven
    // keys are all the file holds, in the INI form QSettings reads.
    auto line = [](const char* key, const std::string& value) { return std::string(key) + "=" + value + "\n"; };
    const std::string text = "[General]\n" + line("bookBinding", s.BookBinding ? "true" : "false") +
                             line("duplexBinding", s.DuplexBinding ? "true" : "false") +
                             line("nameLine", s.NameLine ? "true" : "false") +
                             line("gridColorR", std::to_string(s.GridColor.R)) +
                             line("gridColorG", std::to_string(s.GridColor.G)) +
                             line("gridColorB", std::to_string(s.GridColor.B)) +
                             line("strokeColorR", std::to_string(s.StrokeColor.R)) +
                             line("strokeColorG", std::to_string(s.StrokeColor.G)) +
                             line("strokeColorB", std::to_string(s.StrokeColor.B)) +
                             line("pinyinStyle", s.PinyinConvention == PinyinStyle::Textbook ? "textbook" : "dictionary") +
                             line("updateCheck", s.UpdateCheck ? "true" : "false");
    const std::string err = WriteFileAtomically(g_file, text);
    if (err.empty()) return {};
    const std::string prefix = "Cannot write [" + g_file + "]: ";
    return failure(err.rfind(prefix, 0) == 0 ? err.substr(prefix.size()) : err);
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
