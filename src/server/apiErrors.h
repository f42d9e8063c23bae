// SPDX-License-Identifier: GPL-3.0-or-later
// The server's answers when it makes no sheet: {"error": TEXT, "details":
// [TEXT, ...]} in the language the request asks for (Accept-Language:
// Chinese unless English comes first), with the status that fits.
#pragma once

#include <string>
#include <vector>

enum class ApiLanguage { Chinese, English };

// The language of an Accept-Language header: the first of zh and en by
// weight (q), Chinese when neither is named.
ApiLanguage LanguageOf(const std::string& acceptLanguage);

// The server's own reasons, each in both languages.
enum class ApiReason {
    NotJson,         // 400: the body is not a JSON object of job keys
    BadSheet,        // 400: the keys do not make a sheet
    NoSuchPage,      // 400: ?page= outside the sheet
    NotFound,        // 404
    NotAllowed,      // 405
    BodyTooLarge,    // 413: the body
    TooManyPages,    // 413: the sheet
    NotJsonType,     // 415
    TooManyRequests, // 429
    Busy,            // 503: the queue is full
    TooSlow,         // 503: the time limit
    Failed,          // 500: the sheet could not be made
};

// The reason's text in `language`.
std::string ReasonText(ApiReason reason, ApiLanguage language);

// A message of the core (English or Chinese) in `language`.
std::string CoreMessage(const std::string& message, ApiLanguage language);

// The JSON text of an error answer.
std::string ErrorJson(const std::string& error, const std::vector<std::string>& details);
