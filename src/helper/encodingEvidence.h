// SPDX-License-Identifier: GPL-3.0-or-later
// Which encoding a text that is not valid UTF-8 was saved in, judged by what
// its bytes say rather than by which decoder happens to accept them: GB18030
// accepts almost any run of bytes above 0x80, so Big5, Shift-JIS and EUC-KR
// text, and UTF-8 with one damaged byte, all "decode" as GB18030 into a page
// of unrelated characters.
#pragma once

#include <cstddef>
#include <string>

namespace rariro {

// Where UTF-8 that is almost valid is damaged: the offset of its first bad
// byte when valid multi-byte sequences far outnumber the places where the
// bytes stop being UTF-8 (a few damaged bytes in a UTF-8 file); npos when
// the bytes are not mostly UTF-8 (or are all valid).
size_t DamagedUtf8At(const std::string& bytes);

// What a text that GB18030 decodes to `decoded` (UTF-8) from `bytes` most
// likely is. Empty when it reads as Chinese: mostly characters of levels 1
// and 2 of the 通用规范汉字表, few rare, private-use or unassigned code
// points, no kana. Else the encoding it looks like ("Big5", "Shift-JIS",
// "EUC-KR"), or "?" when it looks like none of them.
std::string ForeignToGb18030(const std::string& bytes, const std::string& decoded);

}  // namespace rariro
