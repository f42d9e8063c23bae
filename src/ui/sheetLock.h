// SPDX-License-Identifier: GPL-3.0-or-later
// Arithmetic problems are drawn from one generator shared by the whole
// process. Two arithmetic sheets made at once (a preview page and a save, or
// the page count and a page) would take turns drawing from it, and neither
// would come out as its seed says: the preview's problems would differ from
// its own answer page and from the saved file. Everything the window makes
// from an arithmetic request therefore runs one at a time; other sheets
// draw nothing at random and run freely.
#pragma once

#include <mutex>
#include <utility>

#include "helper/sheet.h"

namespace rariro {

std::mutex& arithmeticSheetMutex();

template <typename F>
decltype(auto) WithSheetLock(const SheetRequest& req, F&& work) {
    std::unique_lock<std::mutex> held(arithmeticSheetMutex(), std::defer_lock);
    if (req.kind == SheetKind::Math) held.lock();
    return std::forward<F>(work)();
}

}  // namespace rariro
