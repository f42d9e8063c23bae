// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/previewPng.h"

#include <cstdio>

#include "helper/fileUtils.h"

namespace rariro {

std::string WritePreviewPngBytes(const std::string& png, const std::string& pngPath) {
    // The hand-over file of the preview: a link planted at its name is
    // replaced, never followed.
    std::string err = WriteFileAtomically(pngPath, png, AtLink::Replace);
    if (!err.empty()) std::fprintf(stderr, "%s\n", err.c_str());
    return err;
}

}  // namespace rariro
