// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/apiErrors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <sstream>

#include "helper/messages.h"

ApiLanguage LanguageOf(const std::string& header) {
    std::istringstream in(header);
    double best = 0;
    ApiLanguage chosen = ApiLanguage::Chinese;
    for (std::string item; std::getline(in, item, ',');) {
        // "en-GB;q=0.8" → tag "en-gb", weight 0.8.
        std::string tag = item.substr(0, item.find(';'));
        tag.erase(0, tag.find_first_not_of(" \t"));
        tag.erase(tag.find_last_not_of(" \t") + 1);
        for (char& c : tag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        double q = 1;
        if (const size_t at = item.find("q="); at != std::string::npos) q = std::atof(item.c_str() + at + 2);
        const bool zh = tag.rfind("zh", 0) == 0, en = tag.rfind("en", 0) == 0;
        if ((zh || en) && q > best) {
            best = q;
            chosen = zh ? ApiLanguage::Chinese : ApiLanguage::English;
        }
    }
    return chosen;
}

std::string ReasonText(ApiReason reason, ApiLanguage language) {
    const bool zh = language == ApiLanguage::Chinese;
    switch (reason) {
        case ApiReason::NotJson: return zh ? "请求不是有效的字帖参数。" : "The request is not a sheet's keys in JSON.";
        case ApiReason::BadSheet: return zh ? "字帖参数有误。" : "The sheet's keys are wrong.";
        case ApiReason::NoSuchPage: return zh ? "字帖没有这一页。" : "The sheet has no such page.";
        case ApiReason::NotFound: return zh ? "没有这个地址。" : "No such address.";
        case ApiReason::NotAllowed: return zh ? "这个地址不接受这种请求。" : "This address does not take this method.";
        case ApiReason::BodyTooLarge: return zh ? "请求太大（最多 1 MB）。" : "The request is larger than 1 MB.";
        case ApiReason::TooManyPages: return zh ? "字帖页数超过上限。" : "The sheet has more pages than the limit.";
        case ApiReason::NotJsonType:
            return zh ? "请求须为 JSON（Content-Type: application/json）。"
                      : "The request must be JSON (Content-Type: application/json).";
        case ApiReason::TooManyRequests: return zh ? "请求太频繁，请稍后再试。" : "Too many requests; try again shortly.";
        case ApiReason::Busy: return zh ? "服务器正忙，请稍后再试。" : "The server is busy; try again shortly.";
        case ApiReason::TooSlow: return zh ? "字帖生成超时，请减少内容。" : "The sheet took too long; make it shorter.";
        case ApiReason::Failed: return zh ? "字帖生成失败。" : "The sheet could not be made.";
    }
    return {};
}

std::string CoreMessage(const std::string& message, ApiLanguage language) {
    return language == ApiLanguage::Chinese ? rariro::ChineseMessage(message) : rariro::EnglishMessage(message);
}

std::string ErrorJson(const std::string& error, const std::vector<std::string>& details) {
    QJsonArray list;
    for (const std::string& d : details) list.append(QString::fromStdString(d));
    QJsonObject o{{"error", QString::fromStdString(error)}, {"details", list}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}
