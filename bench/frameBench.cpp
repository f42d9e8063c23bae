// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a sheet's worth of page furniture and CJK text through the frame.
#include <benchmark/benchmark.h>

#include "support/benchMain.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

#include "helper/utils.h"

using namespace rariro;

namespace {

// 12 pages of furniture plus 150 CJK characters a page in "kaiti" (10 rows of
// 15), written to a file. The first iteration reads the fonts; later ones
// are served from the font cache.
std::string writeTwelvePages(const std::string& path) {
    static const std::string chars =
        "天地人你我他一二三四五上下口耳目手足站坐日月水火山石田禾对云雨风花鸟虫六七八九十爸妈马土不";
    RuredGenerator g;
    g.OutputFileName = path;
    NewDocument(g, {"puhuiti", "kaiti"});
    g.leftUpCorner = {43, 52};
    g.title = "一年级上册 生字表";
    const auto cps = DecodeUtf8(chars);
    for (int p = 0; p < 12; ++p) {
        drawPageFurniture(g, p, 12, 504, 504, 770, 30);
        g.pdf->SetFont("kaiti", 28);
        g.pdf->SetTextColor(0, 0, 0);
        for (int i = 0; i < 150; ++i)
            g.pdf->Text(43 + (i % 15) * 33.6, 100 + (i / 15) * 60,
                        EncodeUtf8(cps[static_cast<size_t>(i + p) % cps.size()]));
    }
    WriteDocument(g);
    return path;
}

void BM_TwelvePagesCold(benchmark::State& state) {
    for (auto _ : state) {
        ClearFontCacheForTesting();
        writeTwelvePages("/tmp/rariro-bench-frame.pdf");
    }
}
BENCHMARK(BM_TwelvePagesCold)->Unit(benchmark::kMillisecond);

void BM_TwelvePagesWarm(benchmark::State& state) {
    writeTwelvePages("/tmp/rariro-bench-frame.pdf");
    for (auto _ : state) writeTwelvePages("/tmp/rariro-bench-frame.pdf");
    FILE* f = std::fopen("/tmp/rariro-bench-frame.pdf", "rb");
    std::fseek(f, 0, SEEK_END);
    state.counters["file_KB"] = static_cast<double>(std::ftell(f)) / 1024.0;
    std::fclose(f);
}
BENCHMARK(BM_TwelvePagesWarm)->Unit(benchmark::kMillisecond);

// The finishing step alone (qpdf rewriting the document information and
// packing object streams) on the same document.
void BM_FinishOnly(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        RuredGenerator g;
        NewDocument(g, {"puhuiti", "kaiti"});
        g.leftUpCorner = {43, 52};
        for (int p = 0; p < 12; ++p) {
            drawPageFurniture(g, p, 12, 504, 504, 770, 30);
            g.pdf->SetFont("kaiti", 28);
            for (int i = 0; i < 150; ++i) g.pdf->Text(43 + (i % 15) * 33.6, 100 + (i / 15) * 60, "字");
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(g.pdf->OutputBytes());
    }
}
BENCHMARK(BM_FinishOnly)->Unit(benchmark::kMillisecond);

}  // namespace

RARIRO_BENCHMARK_MAIN()
