// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8 walking shared by the core. Texts come from Qt widgets or files and
// are expected to be UTF-8; invalid bytes decode as U+FFFD rather than fail.
#pragma once

#include <string>
#include <vector>

namespace rariro {

// Code points of a UTF-8 text; an invalid or truncated sequence yields U+FFFD.
std::vector<char32_t> DecodeUtf8Lenient(const std::string& s);
inline std::vector<char32_t> DecodeUtf8(const std::string& s) { return DecodeUtf8Lenient(s); }
std::string EncodeUtf8(char32_t cp);
std::string EncodeUtf8(const std::vector<char32_t>& cps);
void AppendUtf8(std::string& out, char32_t cp);
// Number of code points.
size_t Utf8Length(const std::string& s);

}  // namespace rariro
