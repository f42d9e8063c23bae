// SPDX-License-Identifier: GPL-3.0-or-later
// Text files in the encodings Chinese teachers' editors save in: every one
// read as the same text, anything else refused at the byte where it stops
// being text.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "helper/textFile.h"
#include "support/pdfInspect.h"

using namespace rariro;

namespace {

// "春眠，不觉晓。\n" in each encoding, written out byte by byte.
const std::string kUtf8 = "\xe6\x98\xa5\xe7\x9c\xa0\xef\xbc\x8c\xe4\xb8\x8d\xe8\xa7\x89\xe6\x99\x93\xe3\x80\x82\n";
const std::string kGb18030 = "\xb4\xba\xc3\xdf\xa3\xac\xb2\xbb\xbe\xf5\xcf\xfe\xa1\xa3\n";
const std::string kUtf16Le = std::string("\xff\xfe\x25\x66\x20\x77\x0c\xff\x0d\x4e\xc9\x89\x53\x66\x02\x30\x0a\x00", 18);
const std::string kUtf16Be = std::string("\xfe\xff\x66\x25\x77\x20\xff\x0c\x4e\x0d\x89\xc9\x66\x53\x30\x02\x00\x0a", 18);

TEST(TextFile, EncodingsTable) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string encoding;  // empty: refused
        std::string says;      // part of the refusal
    };
    const Case cases[] = {
        {"UTF-8", kUtf8, "UTF-8", ""},
        {"UTF-8 with its mark", "\xef\xbb\xbf" + kUtf8, "UTF-8", ""},
        {"UTF-16LE with its mark", kUtf16Le, "UTF-16LE", ""},
        {"UTF-16BE with its mark", kUtf16Be, "UTF-16BE", ""},
        {"GB18030", kGb18030, "GB18030", ""},
        {"GB18030 four-byte sequence (€ is 0xA2E3; 𠀀 is four bytes)", "\x95\x32\x82\x36", "GB18030", ""},
        {"empty", "", "UTF-8", ""},
        {"binary junk", std::string("\x7f" "ELF\x02\x01\x01\x00\x00", 9), "", "(byte 4)"},
        {"NUL in UTF-8", std::string("ab\0c", 4), "", "(byte 2)"},
        {"UTF-8 mark then GB18030", "\xef\xbb\xbf" + kGb18030, "", "not UTF-8 text (byte 3)"},
        {"UTF-16LE lone surrogate", std::string("\xff\xfe\x41\x00\x00\xd8\x41\x00", 8), "", "not UTF-16LE text (byte 4)"},
        {"UTF-16 odd length", std::string("\xff\xfe\x41\x00\x42", 5), "", "(byte 4)"},
        {"UTF-16 control character", std::string("\xfe\xff\x00\x41\x00\x01", 6), "", "(byte 4)"},
        {"0xFF inside otherwise GB18030", "\xb4\xba\xff\xdf", "", "(byte 2)"},
        {"cut-off GB18030 at the end", "\xb4\xba\xc3", "", "(byte 2)"},
    };
    for (const Case& c : cases) {
        DecodedText text;
        const std::string error = DecodeText(c.bytes, text);
        if (c.encoding.empty()) {
            EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
            EXPECT_TRUE(text.utf8.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(error, "") << c.name;
        EXPECT_EQ(text.encoding, c.encoding) << c.name;
        if (c.bytes.size() > 6) {
            EXPECT_EQ(text.utf8, kUtf8) << c.name;
        }
    }
    DecodedText four;
    ASSERT_EQ(DecodeText("\x95\x32\x82\x36", four), "");
    EXPECT_EQ(four.utf8, "\xf0\xa0\x80\x80");  // U+20000
}

TEST(TextFile, ReadsAreBoundedAndNeverWait) {
    const std::string dir = testsupport::MakeTempDir();
    DecodedText text;
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_NE(ReadTextFile(fifo, kMaxTextBytes, text).find("FIFO"), std::string::npos);
    EXPECT_NE(ReadTextFile("/dev/zero", kMaxTextBytes, text).find("not a regular file"), std::string::npos);
    std::ofstream(dir + "/big.txt") << std::string(1000, 'a');
    EXPECT_NE(ReadTextFile(dir + "/big.txt", 999, text).find("larger than 999 bytes"), std::string::npos);
    EXPECT_EQ(ReadTextFile(dir + "/big.txt", 1000, text), "");
}

// The same poem saved three ways gives the same sheet text.
TEST(TextFile, SheetsFromEveryEncodingAgree) {
    const std::string dir = testsupport::MakeTempDir();
    std::string first;
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"u8", kUtf8}, {"gb", kGb18030},
                                      {"le", kUtf16Le}, {"be", kUtf16Be}}) {
        std::ofstream(dir + "/" + name + ".txt", std::ios::binary) << bytes;
        int status = -1;
        const std::string out =
            testsupport::RunCli("sheet hanzi --text-file " + dir + "/" + name + ".txt -o " + dir + "/" + name + ".pdf", &status);
        ASSERT_EQ(status, 0) << name << out;
        if (name != "u8") {
            EXPECT_NE(out.find("as "), std::string::npos) << name << out;  // says what it read
        }
        std::string words;
        for (const auto& page : testsupport::ReadPdfWordsFromFile(dir + "/" + name + ".pdf").pages)
            for (const auto& w : page) words += w.text + " ";
        if (first.empty()) first = words;
        EXPECT_EQ(words, first) << name;
    }
    // A binary file is refused naming the file, and a text of which no
    // character can be shown makes no sheet.
    int status = -1;
    std::string out = testsupport::RunCli("sheet hanzi --text-file /bin/sh -o " + dir + "/bin.pdf", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("[/bin/sh]: not UTF-8, UTF-16 or GB18030 text (byte"), std::string::npos) << out;
    out = testsupport::RunCliIn("zh_CN.UTF-8", "sheet hanzi --text '😀🎉' -o " + dir + "/emoji.pdf", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("字帖未生成"), std::string::npos) << out;
    EXPECT_NE(::access((dir + "/emoji.pdf").c_str(), F_OK), 0);
}

}  // namespace
