// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's messages in the user's language. The core writes its
// messages about files, options and limits in English and its notes about a
// sheet's content in Chinese; the window shows everything in Chinese, the
// command-line tool everything in Chinese under a zh_* locale and in English
// otherwise.
#include <string>

namespace rariro {

// A message in Chinese: the known English messages and the system's reasons
// within them translated, anything else as it is.
std::string ChineseMessage(const std::string& message);

// A message in English: the known Chinese notes translated line by line,
// anything else as it is.
std::string EnglishMessage(const std::string& message);

// Whether the messages locale (LC_ALL, else LC_MESSAGES, else LANG) is Chinese.
bool ChineseMessagesLocale();

// The message in the language of the messages locale.
std::string LocalMessage(const std::string& message);

}  // namespace rariro
