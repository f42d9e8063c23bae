// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a small file whole (temporary file, fsync, rename) into a folder
// that already holds N files: the cost must not grow with N. Each write
// used to read the whole folder for stale temporary files, so a batch of
// 10,000 sheets into one folder took three times as long as into 100.
#include <benchmark/benchmark.h>

#include "support/benchMain.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "helper/fileUtils.h"
#include "support/pdfInspect.h"

using namespace rariro;

namespace {

void BM_WriteIntoFolderOfN(benchmark::State& state) {
    const std::string dir = testsupport::MakeTempDir();
    for (long i = 0; i < state.range(0); ++i) std::ofstream(dir + "/sheet" + std::to_string(i) + ".pdf") << "x";
    const std::string bytes(20000, 'p');  // about a one-page sheet
    long n = 0;
    for (auto _ : state) {
        const std::string e = WriteFileAtomically(dir + "/new" + std::to_string(n++ % 64) + ".pdf", bytes);
        if (!e.empty()) state.SkipWithError(e.c_str());
    }
}
BENCHMARK(BM_WriteIntoFolderOfN)->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

RARIRO_BENCHMARK_MAIN()
