// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sheetLock.h"

namespace rariro {

std::mutex& arithmeticSheetMutex() {
    static std::mutex m;
    return m;
}

}  // namespace rariro
