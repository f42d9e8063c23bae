// SPDX-License-Identifier: GPL-3.0-or-later
// Quiz formulas in the batch sizes the sheets ask for, and whole quiz
// sheets from level key to PDF file.
#include <benchmark/benchmark.h>

#include "support/benchMain.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

#include "helper/mathQuizRured.h"
#include "helper/utilsMath.h"

using namespace rariro;

namespace {

const char* const kLevels[] = {"lv1", "lv3", "lv6", "lv16", "lv17", "lv18"};

long fileSize(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return 0;
    std::fseek(f, 0, SEEK_END);
    long n = std::ftell(f);
    std::fclose(f);
    return n;
}

// GenMathQuiz(level, count): arg 0 indexes kLevels, arg 1 is the count.
void BM_GenMathQuiz(benchmark::State& state) {
    const std::string level = kLevels[state.range(0)];
    const int count = static_cast<int>(state.range(1));
    QuizRandom rng(1);
    for (auto _ : state) benchmark::DoNotOptimize(GenMathQuiz(rng, level, count, false));
    state.SetLabel(level);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_GenMathQuiz)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {18, 60}})
    ->Unit(benchmark::kMicrosecond);

// Level 1 with wrong options: the most rejected draws of all levels.
void BM_GenMathQuizWithOptions(benchmark::State& state) {
    QuizRandom rng(1);
    for (auto _ : state) benchmark::DoNotOptimize(GenMathQuiz(rng, "lv1", 60, true));
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_GenMathQuizWithOptions)->Unit(benchmark::kMicrosecond);

// The largest quiz sheet: Temp3, ten pages, 1,200 formulas of "lv6".
void BM_Temp3TenPages(benchmark::State& state) {
    const char* path = "/tmp/rariro-bench-quiz-temp3.pdf";
    for (auto _ : state) {
        RuredGeneratorMathQuizTemp3 g;
        g.OutputFileName = path;
        g.SaveAdv("数学综合练习", "lv6", 10, false, MathQuizOptions{false, 1});
    }
    state.counters["file_KB"] = static_cast<double>(fileSize(path)) / 1024.0;
}
BENCHMARK(BM_Temp3TenPages)->Unit(benchmark::kMillisecond);

// The numbered template, one page (a preview).
void BM_Temp4OnePage(benchmark::State& state) {
    const char* path = "/tmp/rariro-bench-quiz-temp4.pdf";
    for (auto _ : state) {
        RuredGeneratorMathQuizTemp4 g;
        g.OutputFileName = path;
        g.SaveAdv("数学综合练习", "☆☆☆>|", "lv18", 1, false, MathQuizOptions{false, 1});
    }
    state.counters["file_KB"] = static_cast<double>(fileSize(path)) / 1024.0;
}
BENCHMARK(BM_Temp4OnePage)->Unit(benchmark::kMillisecond);

}  // namespace

RARIRO_BENCHMARK_MAIN()
