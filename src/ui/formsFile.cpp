// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/formsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QTextCodec>

#include <spdlog/spdlog.h>

#include "helper/fileUtils.h"

namespace rariro {

namespace {

std::string local(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Bytes that are not UTF-8 are a damaged file: Qt's JSON reader would
// quietly turn them into replacement characters.
bool isUtf8(const std::string& bytes) {
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.data(), static_cast<int>(bytes.size()), &state);
    return state.invalidChars == 0;
}

}  // namespace

QByteArray FormsFileBytes(const QVariantMap& values) {
    return QJsonDocument(QJsonObject::fromVariantMap(values)).toJson(QJsonDocument::Indented);
}

std::string WriteFormsFile(const QString& path, const QVariantMap& values) {
    const QByteArray bytes = FormsFileBytes(values);
    // The configuration folder does not exist before anything was kept.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return WriteFileAtomically(local(path), std::string(bytes.constData(), static_cast<size_t>(bytes.size())),
                               AtLink::Replace);
}

FormsRead ReadFormsFile(const QString& path) {
    FormsRead out;
    std::string bytes, why;
    switch (ReadFileLimited(local(path), kMaxFormsFileBytes, bytes, why)) {
        case ReadStatus::Missing: return out;
        case ReadStatus::NotRegular:
            // Not ours to move; writes will fail and say so in the log.
            out.problem = QStringLiteral("不是普通文件");
            return out;
        case ReadStatus::TooLarge:
            out.problem = QStringLiteral("文件过大（超过 %1 MB）").arg(kMaxFormsFileBytes >> 20);
            break;
        case ReadStatus::Failed: out.problem = QStringLiteral("无法读取：") + QString::fromStdString(why); break;
        case ReadStatus::Ok: {
            if (!isUtf8(bytes)) {
                out.problem = QStringLiteral("文件不是 UTF-8 文本");
                break;
            }
            QJsonParseError error{};
            const QJsonDocument doc =
                QJsonDocument::fromJson(QByteArray::fromRawData(bytes.data(), static_cast<int>(bytes.size())), &error);
            if (error.error != QJsonParseError::NoError || !doc.isObject()) {
                out.problem = QStringLiteral("文件格式有误");
                break;
            }
            out.values = doc.object().toVariantMap();
            out.found = true;
            return out;
        }
    }
    // Kept aside, so that the next write does not destroy what may still be
    // recovered by hand.
    const QString aside = path + QStringLiteral(".bad");
    QFile::remove(aside);
    if (QFile::rename(path, aside)) out.keptAs = aside;
    spdlog::warn("forms file [{}] unreadable ({}); kept as [{}]", path.toStdString(), out.problem.toStdString(),
                 out.keptAs.toStdString());
    return out;
}

QString FormsLostMessage(const FormsRead& read) {
    if (read.problem.isEmpty()) return {};
    QString text = QStringLiteral("上次填写的表单内容无法读取（%1），各表单已恢复为初始内容。").arg(read.problem);
    if (!read.keptAs.isEmpty())
        text += QStringLiteral("\n原文件已另存为：\n%1\n其中的文字可用文本编辑器找回。").arg(read.keptAs);
    return text;
}

}  // namespace rariro
