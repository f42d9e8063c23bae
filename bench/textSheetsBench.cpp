// SPDX-License-Identifier: GPL-3.0-or-later
// Text sheets from text to PDF file: a 2,000-character passage on each grid
// of both passage templates, a 100,000-character passage, and a sheet of
// 50 English sentences on each English template; the cutting on its own.
#include <benchmark/benchmark.h>

#include "support/benchMain.h"

#include <QCoreApplication>

#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "helper/articleRured.h"
#include "helper/enPracticeRured.h"
#include "helper/textCut.h"

using namespace rariro;

namespace {

long fileSize(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return 0;
    std::fseek(f, 0, SEEK_END);
    long n = std::ftell(f);
    std::fclose(f);
    return n;
}

double peakRssMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// A passage of `n` characters in paragraphs of 200, poems and punctuation.
std::string passage(size_t n) {
    const std::u32string verse = U"春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。床前明月光，疑是地上霜。举头望明月，低头思故乡。";
    std::u32string out;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && i % 200 == 0) out += U'\n';
        out += verse[i % verse.size()];
    }
    std::string s;
    for (char32_t c : out) AppendUtf8(s, c);
    return s;
}

std::string sentences(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "Sentence " + std::to_string(i + 1) + ": the quick brown fox jumps over the lazy dog near the river bank.\n";
    return s;
}

void savePassage(benchmark::State& state, size_t characters, int blankLines) {
    const bool mini = state.range(0) == 1;
    const int gridType = static_cast<int>(state.range(1));
    const std::string text = passage(characters);
    const char* path = "/tmp/rariro-bench-passage.pdf";
    for (auto _ : state) {
        if (mini) {
            RuredGeneratorArticleTemp1Mini g;
            g.OutputFileName = path;
            g.SaveAdv(text, gridType, "kaiti", false, gridColorBlue, defaultStrokeColor, blankLines);
        } else {
            RuredGeneratorArticleTemp1 g;
            g.OutputFileName = path;
            g.SaveAdv(text, gridType, "kaiti", false, gridColorBlue, defaultStrokeColor, blankLines);
        }
    }
    const RuredGeneratorArticleTemp1 large;
    const RuredGeneratorArticleTemp1Mini small;
    const RuredGeneratorArticle& t = mini ? static_cast<const RuredGeneratorArticle&>(small) : large;
    state.counters["pages"] = t.PageCount(t.Rows(text).size(), blankLines);
    state.counters["file_KB"] = static_cast<double>(fileSize(path)) / 1024.0;
    state.counters["peak_RSS_MB"] = peakRssMB();
    state.SetLabel(std::string(mini ? "Temp1Mini" : "Temp1") + " grid " + std::to_string(gridType));
}

// A 2,000-character passage with one blank row after each text row.
void BM_Passage2000(benchmark::State& state) { savePassage(state, 2000, 1); }
BENCHMARK(BM_Passage2000)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// A 100,000-character passage: the plainest and the busiest grids, two
// blank rows (the most pages).
void BM_Passage100000(benchmark::State& state) { savePassage(state, 100000, 2); }
BENCHMARK(BM_Passage100000)->Args({0, 0})->Args({0, 2})->Args({1, 2})->Iterations(1)->Unit(benchmark::kSecond);

// 50 sentences, one blank ruling after each line.
void BM_English50Sentences(benchmark::State& state) {
    const std::string text = sentences(50);
    const char* path = "/tmp/rariro-bench-english.pdf";
    for (auto _ : state) {
        if (state.range(0) == 0) {
            RuredGeneratorEnPracticeTemp1 g;
            g.OutputFileName = path;
            g.SaveAdv("Sentences", text, false, defaultStrokeColor, 1);
        } else {
            RuredGeneratorEnPracticeTemp2 g;
            g.OutputFileName = path;
            g.SaveAdv("Sentences", text, false, defaultStrokeColor, 1);
        }
    }
    const RuredGeneratorEnPracticeTemp1 staves;
    const RuredGeneratorEnPracticeTemp2 ruled;
    const RuredGeneratorEnPractice& t =
        state.range(0) == 0 ? static_cast<const RuredGeneratorEnPractice&>(staves) : ruled;
    state.counters["pages"] = t.PageCount(t.Lines(text).size(), 1);
    state.counters["file_KB"] = static_cast<double>(fileSize(path)) / 1024.0;
    state.SetLabel(state.range(0) == 0 ? "Temp1" : "Temp2");
}
BENCHMARK(BM_English50Sentences)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The cutting alone.
void BM_CutByLines100000(benchmark::State& state) {
    const std::string text = passage(100000);
    for (auto _ : state) benchmark::DoNotOptimize(CutByLines(text, 12, true));
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_CutByLines100000)->Unit(benchmark::kMillisecond);

void BM_CutEnstrToLines50Sentences(benchmark::State& state) {
    const std::string text = sentences(50);
    PdfWriter pdf;
    pdf.AddUTF8FontFromBytes("handwriting", GetFontBytes("handwriting"));
    pdf.SetFont("handwriting", 24);
    for (auto _ : state) benchmark::DoNotOptimize(CutEnstrToLines(text, "  ", pdf, 480));
}
BENCHMARK(BM_CutEnstrToLines50Sentences)->Unit(benchmark::kMicrosecond);

}  // namespace

// The fonts resolve from the program data folder beside the executable.
RARIRO_BENCHMARK_MAIN()
