// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a small file whole (temporary file, fsync, rename) into a folder
// that already holds N files: the cost must not grow with N. Each write
// used to read the whole folder for stale temporary files, so a batch of
// 10,000 sheets into one folder took three times as long as into 100.
#include <benchmark/benchmark.h>

#include "support/benchMain.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

#include "helper/fileUtils.h"

using namespace rariro;

namespace {

void BM_WriteIntoFolderOfN(benchmark::State& state) {
    char tmpl[] = "/tmp/rariro-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string dir = tmpl;
    for (long i = 0; i < state.range(0); ++i) std::ofstream(dir + "/sheet" + std::to_string(i) + ".pdf") << "x";
    const std::string bytes(20000, 'p');  // about a one-page sheet
    long n = 0;
    for (auto _ : state) {
        const std::string e = WriteFileAtomically(dir + "/new" + std::to_string(n++ % 64) + ".pdf", bytes);
        if (!e.empty()) state.SkipWithError(e.c_str());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteIntoFolderOfN)->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

RARIRO_BENCHMARK_MAIN()
