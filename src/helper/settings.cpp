// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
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

// The plain values of an INI file: key=value lines of its [General]
// section (and of no section), quotes around a value taken off. QSettings
// is not asked to read it: for "@Variant(...)" it decodes any type Qt
// knows, images included, from bytes someone else may have written. A
// value in QSettings' "@Type(...)" form is not plain and is left out (the
// default holds); only strings, numbers and booleans are read.
class PlainIni {
public:
    explicit PlainIni(const std::string& bytes) {
        bool general = true;
        for (const QString& raw : QString::fromUtf8(bytes.data(), static_cast<int>(bytes.size())).split('\n')) {
            const QString line = raw.trimmed();
            if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
            if (line.startsWith('[')) {
                general = line.compare(QStringLiteral("[General]"), Qt::CaseInsensitive) == 0;
                continue;
            }
            const int eq = line.indexOf('=');
            if (!general || eq <= 0) continue;
            QString value = line.mid(eq + 1).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
            else if (value.startsWith('@')) continue;
            values_[line.left(eq).trimmed()] = value;
        }
    }
    bool has(const char* key) const { return values_.contains(QLatin1String(key)); }
    QString text(const char* key) const { return values_.value(QLatin1String(key)); }
    // As QSettings gave it: "", "0" and "false" are false, anything else true.
    bool flag(const char* key, bool fallback) const {
        if (!has(key)) return fallback;
        const QString v = text(key).toLower();
        return !(v.isEmpty() || v == QLatin1String("0") || v == QLatin1String("false"));
    }

private:
    QMap<QString, QString> values_;
};

int readInt(const PlainIni& store, const char* key, int fallback) {
    if (!store.has(key)) return fallback;
    bool ok = false;
    const int v = store.text(key).toInt(&ok);
    return ok ? v : 0;
}

bool inRange(const RGB& c) {
    auto ok = [](int v) { return v >= 0 && v <= 255; };
    return ok(c.R) && ok(c.G) && ok(c.B);
}

RGB readColor(const PlainIni& store, const char* r, const char* g, const char* b, const RGB& fallback) {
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
    const PlainIni store(bytes);
    Settings s;
    s.BookBinding = store.flag("bookBinding", false);
    s.DuplexBinding = store.flag("duplexBinding", false);
    s.NameLine = store.flag("nameLine", true);
    s.GridColor = readColor(store, "gridColorR", "gridColorG", "gridColorB", gridColorBlue);
    s.StrokeColor = readColor(store, "strokeColorR", "strokeColorG", "strokeColorB", defaultStrokeColor);
    s.PinyinConvention = PinyinStyleFromName(store.text("pinyinStyle").toStdString());
    s.UpdateCheck = store.flag("updateCheck", true);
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
