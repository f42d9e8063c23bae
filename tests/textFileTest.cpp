// SPDX-License-Identifier: GPL-3.0-or-later
// Text files in the encodings Chinese teachers' editors save in: every one
// read as the same text, anything else refused at the byte where it stops
// being text.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>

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

// Texts as people write them, each saved the way its editor would.
const char* const kPoem = "床前明月光，疑是地上霜。举头望明月，低头思故乡。\n春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。\n";
const char* const kProse =
    "今天是星期一，我和妈妈一起去公园散步。公园里的花开得很漂亮，小鸟在树上唱歌。我们走到湖边，看见几个小朋友在放风筝。"
    "风很大，风筝飞得很高。妈妈说，春天来了，大家都喜欢到外面玩。\n";
const char* const kWords = "春天 夏天 秋天 冬天 朋友 学校 老师 同学 快乐 美丽 认真 安静\n";
const char* const kTraditional =
    "今天是星期一，我和媽媽一起去公園散步。公園裡的花開得很漂亮，小鳥在樹上唱歌。我們走到湖邊，看見幾個小朋友在放風箏。\n";
const char* const kJapanese =
    "今日は月曜日です。母と一緒に公園を散歩しました。公園の花はとてもきれいで、鳥が木の上で歌っていました。\n";
const char* const kKorean = "오늘은 월요일입니다. 어머니와 함께 공원에서 산책을 했습니다. 공원의 꽃이 아주 예쁘고 새들이 노래합니다.\n";

// `utf8` in `encoding`, converted by iconv as a text editor would save it.
std::string encoded(const std::string& utf8, const char* encoding) {
    iconv_t cd = iconv_open(encoding, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out(utf8.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size(), outLeft = out.size();
    char* o = out.data();
    const bool ok = iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    out.resize(ok ? static_cast<size_t>(o - out.data()) : 0);
    return out;
}

// `count` characters of `utf8` damaged at places drawn from `seed`, as a
// bad copy does: a lead byte overwritten by 0xFF or by a stray continuation
// byte, or a byte dropped. Returns the offset of the first damaged one.
size_t damage(std::string& utf8, int count, unsigned seed) {
    // Every other character only: a byte dropped just before another
    // damaged character could join them into one valid sequence.
    std::vector<size_t> leads;
    bool take = true;
    for (size_t i = 0; i < utf8.size(); ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0xC0 && (take = !take)) leads.push_back(i);
    std::shuffle(leads.begin(), leads.end(), std::mt19937(seed));
    leads.resize(static_cast<size_t>(count));
    std::sort(leads.rbegin(), leads.rend());  // from the end, so earlier offsets stay put
    for (size_t k = 0; k < leads.size(); ++k) {
        const size_t at = leads[k];
        if (k % 3 == 0) utf8[at] = '\xff';
        else if (k % 3 == 1) utf8[at] = '\x80';
        else utf8.erase(at + 1, 1);
    }
    return leads.back();
}

// What each real text gives in each encoding: Chinese is read; Big5,
// Shift-JIS and EUC-KR are refused with their likely name; UTF-8 with a few
// damaged bytes is refused as damaged UTF-8 naming its first bad byte (read
// as GB18030 it turned into a page of unrelated characters).
TEST(TextFile, EncodingsByEvidence) {
    struct Case {
        std::string name;
        std::string bytes;
        std::string encoding;  // empty: refused
        std::string says;      // part of the refusal
        std::string utf8;      // the text read, when read
    };
    std::vector<Case> cases;
    for (const char* text : {kPoem, kProse, kWords, "天地人\n", "彧\n"}) {
        const std::string t = text;
        cases.push_back({"UTF-8 " + t.substr(0, 9), t, "UTF-8", "", t});
        cases.push_back({"UTF-16LE " + t.substr(0, 9), encoded("\xef\xbb\xbf" + t, "UTF-16LE"), "UTF-16LE", "", t});
        cases.push_back({"GB18030 " + t.substr(0, 9), encoded(t, "GB18030"), "GB18030", "", t});
        cases.push_back({"GBK " + t.substr(0, 9), encoded(t, "GBK"), "GB18030", "", t});
    }
    cases.push_back({"Big5", encoded(kTraditional, "BIG5"), "", "looks like Big5: convert it to UTF-8", ""});
    cases.push_back({"Shift-JIS", encoded(kJapanese, "SHIFT_JIS"), "", "looks like Shift-JIS: convert it to UTF-8", ""});
    cases.push_back({"EUC-KR", encoded(kKorean, "EUC-KR"), "", "looks like EUC-KR: convert it to UTF-8", ""});
    for (const char* text : {kPoem, kProse, kWords})
        for (int count = 1; count <= 5; ++count)
            for (unsigned seed = 1; seed <= 4; ++seed) {
                std::string bytes = text;
                const size_t first = damage(bytes, count, seed * 7919u + static_cast<unsigned>(count));
                cases.push_back({std::to_string(count) + " damaged in " + std::string(text).substr(0, 9), bytes, "",
                                 "damaged UTF-8 text: byte " + std::to_string(first) + " (0x", ""});
            }
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.name;
        DecodedText text;
        const std::string error = DecodeText(c.bytes, text);
        if (c.encoding.empty()) {
            EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error << " [" << text.encoding << "] expected " << c.says;
            EXPECT_TRUE(text.utf8.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(error, "") << c.name;
        EXPECT_EQ(text.encoding, c.encoding) << c.name;
        EXPECT_EQ(text.utf8, c.utf8) << c.name;
    }
    // The command says so naming the file, in the user's language, and
    // writes no sheet.
    const std::string dir = testsupport::MakeTempDir();
    std::ofstream(dir + "/big5.txt", std::ios::binary) << encoded(kTraditional, "BIG5");
    for (const auto& [locale, says] : {std::pair<const char*, std::string>{"C", "[" + dir + "/big5.txt]: looks like Big5: convert it to UTF-8"},
                                       {"zh_CN.UTF-8", "无法读取 [" + dir + "/big5.txt]：看来是 Big5 编码的文本：请先转换为 UTF-8"}}) {
        int status = -1;
        const std::string out =
            testsupport::RunCliIn(locale, "sheet article --text-file " + dir + "/big5.txt -o " + dir + "/s.pdf", &status);
        EXPECT_EQ(status, 1) << out;
        EXPECT_NE(out.find(says), std::string::npos) << out;
    }
    EXPECT_NE(::access((dir + "/s.pdf").c_str(), F_OK), 0);
}

}  // namespace
