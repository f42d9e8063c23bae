// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/signals.h"

#include <signal.h>

#include "helper/fileUtils.h"

namespace {

std::atomic<bool> gGraceful{false};
std::atomic<bool> gStop{false};
std::atomic<int> gSignal{0};

void onSignal(int sig) {
    if (gGraceful.load() && !gStop.exchange(true)) {
        gSignal.store(sig);
        return;
    }
    // A file being rewritten in place is finished first; the rewrite raises
    // the signal again when it is whole.
    if (rariro::DeferSignalDuringRewrite(sig)) return;
    rariro::RemoveTemporaryFilesNow();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

}  // namespace

void InstallSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

void StopOnSignal() { gGraceful.store(true); }

const std::atomic<bool>& StopRequested() { return gStop; }

int StopSignal() { return gSignal.load(); }
