// SPDX-License-Identifier: GPL-3.0-or-later
// Text that people hand us in files and on standard input, in whatever
// encoding their editor saved it: UTF-8 (with or without the byte-order
// mark Windows editors add), UTF-16 with its byte-order mark (Notepad's
// "Unicode"), or GB18030 (the default of Chinese Windows, which includes
// GBK and GB2312). Everything is turned into UTF-8; anything else is
// refused with the byte where it stops being text, so that a wrong file
// never becomes a sheet of replacement marks.
#pragma once

#include <cstddef>
#include <string>

namespace rariro {

struct DecodedText {
    std::string utf8;      // the text, without a byte-order mark
    std::string encoding;  // "UTF-8", "UTF-16LE", "UTF-16BE" or "GB18030"
};

// Decodes `bytes`. Returns an empty string on success, else the reason with
// the byte offset (from 0) where the bytes stop being text in any of the
// encodings above, e.g. "not UTF-8, UTF-16 or GB18030 text (byte 1234)".
// Control characters other than tab, line feed, carriage return and form
// feed are refused too: they mean a binary file.
std::string DecodeText(const std::string& bytes, DecodedText& out);

// Reads and decodes a regular file of at most `maxBytes` bytes (the checks
// of ReadFileLimited: a FIFO or device is refused without waiting on it).
// Returns an empty string, or a message naming the file and the reason.
std::string ReadTextFile(const std::string& path, std::size_t maxBytes, DecodedText& out);

// Reads and decodes standard input, at most `maxBytes` bytes; more is an error.
std::string ReadTextStdin(std::size_t maxBytes, DecodedText& out);

// "Read [NAME] as GB18030." for a text that was not UTF-8; empty for UTF-8.
std::string EncodingNote(const std::string& name, const DecodedText& text);

// The limit of a text a sheet or a word list is read from.
constexpr std::size_t kMaxTextBytes = 8u << 20;

}  // namespace rariro
