// SPDX-License-Identifier: GPL-3.0-or-later
// Pinyin conversion: loading the dictionaries, a typical word, and long
// unspaced texts (the time must grow linearly with the length).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "helper/pinyin/lexicon.h"
#include "helper/pinyin/pinyin.h"
#include "helper/pinyin/pinyin_dict.h"
#include "helper/utf8.h"

using namespace rariro;

namespace {

// Textbook prose without spaces or punctuation, repeated to the wanted length.
std::string unspacedText(size_t chars) {
    static const std::vector<char32_t> prose = DecodeUtf8(
        "我们的学校在一条小河边上每天早上同学们背着书包高高兴兴地走进教室老师教我们"
        "认字写字还给我们讲有趣的故事放学以后我和妈妈一起去银行取钱然后去超市买东西"
        "他长大了想当一名科学家重新认识这个世界春天来了小草从地下钻出来柳树长出了嫩芽"
        "音乐课上大家唱歌跳舞快乐极了");
    std::string text;
    for (size_t i = 0; i < chars; ++i) AppendUtf8(text, prose[i % prose.size()]);
    return text;
}

// Building the character map and the segmenter over the lexicon from the
// compiled-in data, as on first use.
void BM_LoadDictionaries(benchmark::State& state) {
    for (auto _ : state) {
        CharReadingMap chars = LoadPinyinDict();
        Segment segment = Segment::Lexicon();
        benchmark::DoNotOptimize(chars.size() + segment.Size());
    }
}
BENCHMARK(BM_LoadDictionaries)->Unit(benchmark::kMillisecond);

// The segmenter over the compiled-in lexicon, side by side with one built
// from all its words as a map (how it was made before the ready-made table).
void BM_LexiconSegment(benchmark::State& state) {
    for (auto _ : state) {
        Segment segment = Segment::Lexicon();
        benchmark::DoNotOptimize(segment.Size());
    }
}
BENCHMARK(BM_LexiconSegment)->Unit(benchmark::kMillisecond);

void BM_LexiconAsMap(benchmark::State& state) {
    for (auto _ : state) {
        Segment segment(LoadLexicon());
        benchmark::DoNotOptimize(segment.Size());
    }
}
BENCHMARK(BM_LexiconAsMap)->Unit(benchmark::kMillisecond);

void BM_PinyinWord(benchmark::State& state) {
    InitPinyin();
    for (auto _ : state) benchmark::DoNotOptimize(Pinyin("干干净净"));
}
BENCHMARK(BM_PinyinWord);

void BM_PinyinUnspaced(benchmark::State& state) {
    InitPinyin();
    const std::string text = unspacedText(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Pinyin(text));
    state.SetComplexityN(state.range(0));
    state.counters["chars/s"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PinyinUnspaced)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The same without the context model, to show what the model costs.
void BM_PinyinUnspacedNoModel(benchmark::State& state) {
    InitPinyin();
    PinyinOptions options;
    options.contextModel = false;
    const std::string text = unspacedText(10000);
    for (auto _ : state) benchmark::DoNotOptimize(Pinyin(text, options));
}
BENCHMARK(BM_PinyinUnspacedNoModel)->Unit(benchmark::kMillisecond);

void BM_PinyinUnspacedTextbook(benchmark::State& state) {
    InitPinyin();
    PinyinOptions options;
    options.style = PinyinStyle::Textbook;
    const std::string text = unspacedText(10000);
    for (auto _ : state) benchmark::DoNotOptimize(Pinyin(text, options));
}
BENCHMARK(BM_PinyinUnspacedTextbook)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
