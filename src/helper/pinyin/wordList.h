// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's own word list: words with the readings the teacher wants on
// every sheet ("银行 yín háng", one a line), used before the built-in
// data. Kept as "words.txt" in the settings folder; the command-line tool
// takes one with --dict FILE.
//
// A line is a word of Chinese characters, blanks, and one syllable per
// character, separated by blanks. A syllable is a valid pinyin syllable, with
// a tone mark or a tone number (yin2 → yín; v or u: for ü); no mark is the
// light tone. The 儿 of an erhua word may be written as "r": it then joins the
// syllable before it (一会儿 yí huì r prints yí huìr). Empty lines and lines
// starting with # are skipped.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "helper/pinyin/mmseg.h"

namespace rariro {

struct UserWord {
    std::string text;                    // the characters
    std::vector<std::string> syllables;  // one per character, tone marks
};

struct WordListProblem {
    int line = 0;         // 1-based
    std::string message;  // what is wrong, in plain words
    std::string text;     // the line as it stands in the file
};

// One line of a word list file as it stood: a word's line (by its word) or
// any other good line, a comment or a blank, kept as it was.
struct WordListLine {
    bool isWord = false;
    std::string text;  // the word, or the whole line
};

struct WordList {
    std::vector<UserWord> words;            // the good lines, in order; a later line replaces an earlier one
    std::vector<WordListLine> layout;       // the comments, blanks and words in file order
    std::vector<WordListProblem> problems;  // every bad line, with its number
    // Good lines that are likely slips (a word of several syllables with no
    // tone at all, 快乐 kuai le): used as written, but worth a word.
    std::vector<WordListProblem> warnings;
    std::string encoding;                   // what the file was read as (see textFile.h); empty when not read
};

// The syllable in tone marks when it is a valid pinyin syllable ("yin2" and
// "yín" give "yín", "lv4" gives "lǜ"), else an empty string.
std::string NormalizeSyllable(std::string_view syllable);

// The same without asking whether the letters make a syllable the character
// dictionary knows ("bian3" gives "biǎn"): for data that is known to be
// pinyin, where that question would build the whole dictionary.
std::string ToneMarkedSyllable(std::string_view syllable);

// Checks one word and its syllables (separated by blanks). Returns an empty
// string and fills *word when they are good, else the reason.
std::string CheckUserWord(std::string_view text, std::string_view syllables, UserWord* word);

// The warning for a word of two or more syllables none of which carries a
// tone mark or number ("kuai le"; "kuai5 le5" says the light tones are
// meant), or an empty string.
std::string TonelessWarning(const UserWord& word, std::string_view syllables);

// Parses the text of a word list.
WordList ParseWordList(std::string_view content);

// Reads a word list file: UTF-8, UTF-16 with its mark or GB18030, a regular
// file of at most 8 MB. A missing file is an empty list; a file that cannot
// be read or is not text sets *error (and gives an empty list).
WordList ReadWordListFile(const std::string& path, std::string* error);

// Writes the words as a word list file, whole (a new file renamed over the
// old one; the folder is made when missing), followed by `keptLines` as
// they are: lines that could not be read stay for the teacher to mend,
// never silently dropped. With the `layout` the file was read with, the
// teacher's comments and blank lines stay where they were and each word
// keeps its place (a word no longer in `words` is left out, new words come
// last). Returns an empty string, or a message naming the file and why it
// could not be written.
std::string WriteWordListFile(const std::string& path, const std::vector<UserWord>& words,
                              const std::vector<std::string>& keptLines = {},
                              const std::vector<WordListLine>& layout = {});

// The line a word is written as: "银行 yín háng".
std::string FormatUserWord(const UserWord& word);

// "<settings folder>/words.txt", beside app.dat.
std::string WordListFilePath();

// A segmenter over the words, for PinyinOptions::words; null for no words.
std::shared_ptr<const Segment> WordListSegment(const std::vector<UserWord>& words);

// The segmenter for the word list file at `path`, read once and kept while
// the file's size and modification time stay the same; null for an empty
// path or a file without good words. Bad lines are left out here: the
// dialog and the command-line tool report them.
std::shared_ptr<const Segment> CachedWordListSegment(const std::string& path);

}  // namespace rariro
