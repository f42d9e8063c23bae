// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/apiMeta.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "helper/sheet.h"
#include "helper/version.h"

using namespace rariro;

namespace {

QJsonArray strings(const std::vector<std::string>& list) {
    QJsonArray a;
    for (const std::string& s : list) a.append(QString::fromStdString(s));
    return a;
}

}  // namespace

std::string MetaJson(const ServerLimits& limits) {
    QJsonArray kinds;
    for (int k = 0; k <= static_cast<int>(SheetKind::Math); ++k) {
        const SheetKind kind = static_cast<SheetKind>(k);
        const SheetRequest defaults = DefaultSheetRequest(kind);
        QJsonObject o{{"kind", SheetKindName(kind)}, {"title", QString::fromStdString(defaults.title)}};
        if (kind == SheetKind::Math) {
            QJsonArray levels;
            const auto& keys = MathLevelKeys();
            const auto& labels = TemplateLabels(kind);
            for (size_t i = 0; i < keys.size(); ++i)
                levels.append(QJsonObject{{"key", QString::fromStdString(keys[i])},
                                          {"label", QString::fromStdString(labels[i])}});
            o["levels"] = levels;
            o["pages"] = QJsonArray{MathPagesFromIndex(0), MathPagesFromIndex(1), MathPagesFromIndex(2)};
        } else {
            o["templates"] = strings(TemplateLabels(kind));
            o["subtitle"] = QString::fromStdString(defaults.subtitle);
        }
        if (kind == SheetKind::Article) o["fonts"] = strings(ArticleFontKeys());
        kinds.append(o);
    }
    const QJsonObject limitsJson{{"bodyBytes", static_cast<double>(limits.bodyBytes)},
                                 {"maxPages", limits.maxPages},
                                 {"workers", limits.workers},
                                 {"queue", limits.queue},
                                 {"ratePerSecond", limits.ratePerSecond},
                                 {"rateBurst", limits.rateBurst},
                                 {"timeLimitSeconds", limits.timeLimitSeconds}};
    const QJsonObject meta{{"version", QString::fromUtf8(ProgramVersion())},
                           {"kinds", kinds},
                           {"limits", limitsJson}};
    return QJsonDocument(meta).toJson(QJsonDocument::Compact).toStdString();
}
