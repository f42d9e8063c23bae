// SPDX-License-Identifier: GPL-3.0-or-later
// Big sheets and pages on demand: the character template 2 with distinct
// characters (GB2312 level 1 in code order, repeated past its 3755) at 10,
// 100 and 1,000 pages, with the time per page and the file size, so that a
// cost growing faster than the page count shows; one page of a big sheet
// drawn on its own; the page count of a big sheet.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTextCodec>

#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "helper/db.h"
#include "helper/pinyin/pinyin.h"
#include "helper/sheetPages.h"
#include "helper/sheetPreview.h"

using namespace rariro;

namespace {

std::string gb2312Text(int n) {
    QTextCodec* codec = QTextCodec::codecForName("GB18030");
    QString all;
    for (int hi = 0xB0; hi < 0xD8; ++hi)
        for (int lo = 0xA1; lo < 0xFF; ++lo) {
            const char two[2] = {static_cast<char>(hi), static_cast<char>(lo)};
            const QString c = codec->toUnicode(two, 2);
            if (c.size() == 1 && c[0] != QChar(0xFFFD)) all += c;
        }
    QString text;
    for (int i = 0; i < n; ++i) text += all[i % all.size()];
    return text.toStdString();
}

long fileSize(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    std::fseek(f, 0, SEEK_END);
    const long n = std::ftell(f);
    std::fclose(f);
    return n;
}

double peakRssMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

SheetRequest temp2(int characters) {
    SheetRequest req = DefaultSheetRequest(SheetKind::Hanzi);
    req.templateIndex = 1;
    req.text = gb2312Text(characters);
    return req;
}

// Pages of the character template 2: 12 characters a page.
void BM_Temp2DistinctPages(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    const SheetRequest req = temp2(12 * pages);
    const std::string path = "/tmp/rariro-bench-scale.pdf";
    for (auto _ : state) GenerateSheet(req, path);
    // CPU time per page (shown in seconds' units: "18m" is 18 ms).
    state.counters["per_page"] =
        benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["file_KB"] = static_cast<double>(fileSize(path)) / 1024.0;
    state.counters["peak_RSS_MB"] = peakRssMB();
}
BENCHMARK(BM_Temp2DistinctPages)->Arg(10)->Arg(100)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)
    ->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

// Page 1 of a 20,000-character sheet, 1200 pixels wide.
void BM_FirstPageOfBigSheet(benchmark::State& state) {
    const SheetRequest req = temp2(20000);
    for (auto _ : state) benchmark::DoNotOptimize(RenderSheetPage(req, 0, 1200).constBits());
    state.counters["peak_RSS_MB"] = peakRssMB();
}
BENCHMARK(BM_FirstPageOfBigSheet)->Unit(benchmark::kMillisecond);

// Page 1 of a 12-character sheet: what a preview draws.
void BM_FirstPageTwelve(benchmark::State& state) {
    const SheetRequest req = temp2(12);
    for (auto _ : state) benchmark::DoNotOptimize(RenderSheetPage(req, 0, 1200).constBits());
}
BENCHMARK(BM_FirstPageTwelve)->Unit(benchmark::kMillisecond);

void BM_PageCountOfBigSheet(benchmark::State& state) {
    const SheetRequest req = temp2(20000);
    for (auto _ : state) benchmark::DoNotOptimize(MeasureSheet(req).pages);
}
BENCHMARK(BM_PageCountOfBigSheet)->Unit(benchmark::kMillisecond);

// The page count of 1,000,000 characters, what a refusal over the page
// limit costs: one word of them (character sheet), or two-character words
// (word and pinyin sheets). Arg: the kind.
void BM_PageCountOfAMillionCharacters(benchmark::State& state) {
    const auto kind = static_cast<SheetKind>(state.range(0));
    SheetRequest req = DefaultSheetRequest(kind);
    const std::string text = gb2312Text(100000);
    for (int i = 0; i < 10; ++i) req.text += text;
    if (kind != SheetKind::Hanzi) {
        std::string words;
        for (size_t i = 0; i < req.text.size(); i += 6) words += req.text.substr(i, 6) + " ";
        req.text = words;
    }
    for (auto _ : state) benchmark::DoNotOptimize(MeasureSheet(req).pages);
    state.SetLabel(SheetKindName(kind));
}
BENCHMARK(BM_PageCountOfAMillionCharacters)
    ->Arg(static_cast<int>(SheetKind::Hanzi))
    ->Arg(static_cast<int>(SheetKind::Terms))
    ->Arg(static_cast<int>(SheetKind::Article))
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!InitDB().empty()) return 1;
    InitPinyin();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
