// SPDX-License-Identifier: GPL-3.0-or-later
// Character sheets from text to PDF file, and the term parser alone.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <string>

#include "helper/db.h"
#include "helper/hanziRured.h"
#include "helper/pinyin/pinyin.h"
#include "helper/terms.h"

using namespace rariro;

namespace {

const std::string kTwelve = "天地人你我他一二三四五上";

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

long fileSize(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return 0;
    std::fseek(f, 0, SEEK_END);
    long n = std::ftell(f);
    std::fclose(f);
    return n;
}

// 12 pages of Temp2: 144 characters with stroke steps, radicals, traced copies.
void BM_Temp2TwelvePages(benchmark::State& state) {
    const std::string text = repeat(kTwelve, 12);
    const char* path = "/tmp/rariro-bench-temp2.pdf";
    for (auto _ : state) {
        RuredGeneratorHanziTemp2 g;
        g.OutputFileName = path;
        g.SaveAdv("一年级上册", text, false, gridColorBlue, defaultStrokeColor);
    }
    state.counters["file_KB"] = static_cast<double>(fileSize(path)) / 1024.0;
}
BENCHMARK(BM_Temp2TwelvePages)->Unit(benchmark::kMillisecond);

void BM_Temp1OnePage(benchmark::State& state) {
    const char* path = "/tmp/rariro-bench-temp1.pdf";
    for (auto _ : state) {
        RuredGeneratorHanziTemp1 g;
        g.OutputFileName = path;
        g.SaveAdv("一年级上册", kTwelve, false, gridColorBlue, defaultStrokeColor);
    }
    state.counters["file_KB"] = static_cast<double>(fileSize(path)) / 1024.0;
}
BENCHMARK(BM_Temp1OnePage)->Unit(benchmark::kMillisecond);

void BM_ParserTerms10k(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 10000; ++i) text += (i % 5 == 4) ? std::string(" ") : std::string("银");
    for (auto _ : state) benchmark::DoNotOptimize(parserTerms(text));
}
BENCHMARK(BM_ParserTerms10k)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!InitDB().empty()) return 1;
    InitPinyin();
    builtinHanzi();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
