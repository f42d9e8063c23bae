// SPDX-License-Identifier: GPL-3.0-or-later
// Word and pinyin sheets from text to PDF file: a 100-word sheet of each of
// the four templates, and the answer lines on their own.
#include <benchmark/benchmark.h>

#include "support/benchMain.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

#include "helper/phoneticRured.h"
#include "helper/termsRured.h"

using namespace rariro;

namespace {

// 100 words of two to four characters, every fifth with a flagged character.
const std::string& hundredWords() {
    static const std::string text = [] {
        const char* const words[] = {"春天", "花朵+", "扎{za1}辫+{bian4}子", "银行", "快乐", "小鸟+", "天空",
                                     "广场", "游泳池", "图书馆+"};
        std::string s;
        for (int i = 0; i < 100; ++i) {
            s += words[i % 10];
            s += i % 10 == 9 ? "\n" : " ";
        }
        return s;
    }();
    return text;
}

long fileSize(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    std::fseek(f, 0, SEEK_END);
    long n = std::ftell(f);
    std::fclose(f);
    return n;
}

template <typename Template>
void hundredWordSheet(benchmark::State& state, const char* file) {
    const std::string path = std::string("/tmp/rariro-bench-") + file;
    for (auto _ : state) {
        Template g;
        g.OutputFileName = path;
        g.SaveAdv("词语默写练习", "评价: ☆☆☆>|", hundredWords(), false, gridColorBlue);
    }
    state.counters["pages"] = Template().Pages(TermLengths(hundredWords())).total();
    state.counters["file_KB"] = static_cast<double>(fileSize(path)) / 1024.0;
}
void BM_TermsTemp1(benchmark::State& s) { hundredWordSheet<RuredGeneratorTermsTemp1>(s, "terms1.pdf"); }
void BM_TermsTemp1Mini(benchmark::State& s) { hundredWordSheet<RuredGeneratorTermsTemp1Mini>(s, "terms1mini.pdf"); }
void BM_PhoneticTemp1(benchmark::State& s) { hundredWordSheet<RuredGeneratorPhoneticTemp1>(s, "phonetic1.pdf"); }
void BM_PhoneticTemp2(benchmark::State& s) { hundredWordSheet<RuredGeneratorPhoneticTemp2>(s, "phonetic2.pdf"); }
BENCHMARK(BM_TermsTemp1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TermsTemp1Mini)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhoneticTemp1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhoneticTemp2)->Unit(benchmark::kMillisecond);

// Terms, layout and answer lines of the 100 words, without any drawing.
void BM_HundredWordsAnswerLines(benchmark::State& state) {
    for (auto _ : state) {
        const auto blocks = LayOutWords(parserTerms(hundredWords()), 12, 10, 0.5);
        benchmark::DoNotOptimize(AnswerLines(blocks, CharactersAnswerText));
    }
}
BENCHMARK(BM_HundredWordsAnswerLines)->Unit(benchmark::kMicrosecond);

}  // namespace

RARIRO_BENCHMARK_MAIN()
