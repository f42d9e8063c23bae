// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer glue: one program per target of fuzz/targets.cpp, chosen by the
// RARIRO_FUZZ_TARGET definition (its name).
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

#include "targets.h"

#ifndef RARIRO_FUZZ_TARGET
#error "RARIRO_FUZZ_TARGET names the target this program runs"
#endif

namespace {
rariro::fuzz::Entry g_entry = nullptr;
}

// The application object the core expects (fonts from resources, standard
// folders, images): a GUI one on the offscreen platform, made once and kept.
void makeApplication() {
    if (QCoreApplication::instance()) return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "rariro-fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    makeApplication();
    const rariro::fuzz::Target* t = rariro::fuzz::FindTarget(RARIRO_FUZZ_TARGET);
    if (!t) {
        std::fprintf(stderr, "no fuzz target named %s\n", RARIRO_FUZZ_TARGET);
        std::abort();
    }
    g_entry = t->run;
    return 0;
}

// Anything that escapes the entry (a CheckError included) ends the run
// through std::terminate, which libFuzzer reports as a crash with the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_entry(data, size);
    return 0;
}
