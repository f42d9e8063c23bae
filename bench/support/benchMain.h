// SPDX-License-Identifier: GPL-3.0-or-later
// The entry point of a benchmark program: an application object first (the
// program data folder and the fonts resolve from it), then Google Benchmark.
#pragma once

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#define RARIRO_BENCHMARK_MAIN()                      \
    int main(int argc, char** argv) {                \
        QCoreApplication app(argc, argv);            \
        ::benchmark::Initialize(&argc, argv);        \
        ::benchmark::RunSpecifiedBenchmarks();       \
        ::benchmark::Shutdown();                     \
        return 0;                                    \
    }
