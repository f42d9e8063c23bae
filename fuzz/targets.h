// SPDX-License-Identifier: GPL-3.0-or-later
// Entry functions of the fuzz targets, shared by the libFuzzer programs
// (fuzz/fuzzer.cpp) and the replay test (tests/fuzzReplayTest.cpp).
//
// Each entry feeds arbitrary bytes to one reader of outside input. The error
// that reader is allowed to fail with is caught; anything else escapes and
// counts as a fault: a sanitizer report, a crash, any other exception, or a
// CheckError when a result breaks what the reader promises (lists that
// should stay parallel, a cut that loses bytes, a colour out of range).
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace rariro {
namespace fuzz {

// A result that breaks the reader's promise.
class CheckError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

using Entry = void (*)(const uint8_t* data, size_t size);

struct Target {
    const char* name;  // also the folder of its inputs: fuzz/corpus/<name>, fuzz/crashes/<name>
    Entry run;
};

// Every target, in a fixed order.
const std::vector<Target>& Targets();
// The target of that name, or null.
const Target* FindTarget(const std::string& name);

// parserTerms, then splitTermsByPage under several (cells, rows, gap) layouts.
void Terms(const uint8_t* data, size_t size);
// parserPinyin on typed pinyin.
void ParserPinyin(const uint8_t* data, size_t size);
// Pinyin, SharedSegment().Cut and SinglePinyin on a text.
void Pinyin(const uint8_t* data, size_t size);
// DecodeStrokes; an accepted outline is drawn as stroke steps.
void Strokes(const uint8_t* data, size_t size);
// Lenient UTF-8 decoding, encoding and filterChars.
void Utf8(const uint8_t* data, size_t size);
// ReadSettingsFile on the bytes written to a file.
void Settings(const uint8_t* data, size_t size);
// The rasteriser: NewDocument on the bytes, then RenderCoverPage 200 pixels wide.
void Rasteriser(const uint8_t* data, size_t size);
// A whole character sheet: the first byte picks the template (1..4), the book
// binding and odd colours; the rest is the title up to the first line feed,
// then the text. Opens the character database on first use (a CheckError
// when it cannot be opened). Only SheetError may come out of SaveAdv.
void Sheet(const uint8_t* data, size_t size);

// Any sheet through GenerateSheet: bytes 0-3 pick the kind, the template,
// the passage font and blank lines, the arithmetic page count and the book
// binding (indices out of range included); the rest is the title, the
// subtitle and the text, separated by line feeds. Only SheetError may come
// out.
void Request(const uint8_t* data, size_t size);

// DecodeText on the bytes (a refusal names its byte), then ParseWordList on
// what it decoded.
void WordListText(const uint8_t* data, size_t size);

// ParseBatchJobs on the bytes as a job file, with only a folder that does
// not exist allowed: every line must fail with its line number.
void BatchJobs(const uint8_t* data, size_t size);

}  // namespace fuzz
}  // namespace rariro
