// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/fontManifest.h"

#include <QCryptographicHash>

#include <atomic>

#include "helper/checkCache.h"

namespace rariro {

namespace {
std::atomic<int> checksRun{0};
constexpr const char* kCheckName = "font-sha256";
}  // namespace

std::string CheckShippedFont(const std::string& name, const std::string& path, std::string_view bytes) {
    const FontManifestEntry* entry = nullptr;
    for (int i = 0; i < kFontManifestCount; ++i)
        if (name == kFontManifest[i].name) entry = &kFontManifest[i];
    if (!entry) return {};
    if (static_cast<long long>(bytes.size()) != entry->size)
        return "damaged: its size is " + std::to_string(bytes.size()) + " bytes, not the " +
               std::to_string(entry->size) + " of the data manifest (reinstall the program)";
    const std::string version = FileVersion(path);
    if (!version.empty() && CheckPassedBefore(kCheckName, path, version)) return {};
    ++checksRun;
    const QByteArray sum = QCryptographicHash::hash(QByteArray::fromRawData(bytes.data(), static_cast<int>(bytes.size())),
                                                    QCryptographicHash::Sha256)
                               .toHex();
    if (sum.toStdString() != entry->sha256)
        return "damaged: its checksum does not match the data manifest (reinstall the program)";
    if (!version.empty()) RememberCheckPassed(kCheckName, path, version);
    return {};
}

int ShippedFontChecksRun() { return checksRun.load(); }

}  // namespace rariro
