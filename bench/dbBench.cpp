// SPDX-License-Identifier: GPL-3.0-or-later
// The character store: building the compiled-in table, one LoadHanzi (one
// indexed query on the shipped database), and drawing the stroke steps of a
// 20-stroke character into a page.
#include <benchmark/benchmark.h>

#include "support/benchMain.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "helper/db.h"
#include "helper/drawStrokes.h"
#include "helper/pdfWriter.h"
#include "helper/utf8.h"

using namespace rariro;

namespace {

// What start-up pays: 8,230 entries into a hash map with its room reserved.
void BM_BuildBuiltinHanzi(benchmark::State& state) {
    for (auto _ : state) {
        HanziTable t = MakeBuiltinHanzi();
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_BuildBuiltinHanzi)->Unit(benchmark::kMillisecond);

// One lookup per character of a typical sheet: table lookup, one query by
// "hanzi", copying the outline text out.
void BM_LoadHanzi(benchmark::State& state) {
    if (!InitDB().empty()) {
        state.SkipWithError("no database");
        return;
    }
    std::vector<std::string> chars;
    for (char32_t cp : DecodeUtf8("天地人你我他一二三四五上下口耳目手足站坐日月水火山石田禾对云雨风花鸟虫爨耀国字跟凤鼻"))
        chars.push_back(EncodeUtf8(cp));
    size_t i = 0;
    for (auto _ : state) {
        THanzi h = LoadHanzi(chars[i++ % chars.size()]);
        benchmark::DoNotOptimize(h);
    }
}
BENCHMARK(BM_LoadHanzi)->Unit(benchmark::kMicrosecond);

// 耀 (20 strokes): 20 steps, 210 filled paths, one query and one decode.
void BM_DrawStrokes20(benchmark::State& state) {
    if (!InitDB().empty()) {
        state.SkipWithError("no database");
        return;
    }
    auto pdf = std::make_unique<PdfWriter>();
    pdf->AddPage();
    int onPage = 0;
    for (auto _ : state) {
        DrawStrokes(*pdf, 43, 100 + 19 * (onPage % 30), "耀", 12, 0);
        if (++onPage == 60) {  // a fresh page now and then, like a sheet does
            state.PauseTiming();
            pdf->AddPage();
            onPage = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_DrawStrokes20)->Unit(benchmark::kMicrosecond);

// Decoding alone, for comparison with the drawing.
void BM_DecodeStrokes20(benchmark::State& state) {
    if (!InitDB().empty()) {
        state.SkipWithError("no database");
        return;
    }
    const std::string json = LoadHanzi("耀").Bishun;
    std::vector<StrokeOutline> out;
    for (auto _ : state) {
        DecodeStrokes(json, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_DecodeStrokes20)->Unit(benchmark::kMicrosecond);

}  // namespace

RARIRO_BENCHMARK_MAIN()
