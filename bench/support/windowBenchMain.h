// SPDX-License-Identifier: GPL-3.0-or-later
// The entry point of a benchmark program that drives the window: an
// offscreen QApplication unless a platform is set, the program's identity,
// the character table, the pinyin and the stroke database ready before the
// first measurement, then Google Benchmark.
#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "helper/db.h"
#include "helper/pinyin/pinyin.h"
#include "ui/startup.h"

// `ready`, when given, is one more check before measuring (false: exit 1).
inline int RunWindowBenchmarks(int argc, char** argv, bool (*ready)() = nullptr) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    rariro::SetApplicationIdentity();
    rariro::builtinHanzi();
    rariro::InitPinyin();
    if (!rariro::InitDB().empty() || (ready && !ready())) return 1;
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    return 0;
}
