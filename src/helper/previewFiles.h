// SPDX-License-Identifier: GPL-3.0-or-later
// Where a preview's PDF and image go: "res1.dat" and "res2.dat" in a
// folder that only this user can enter and only this running copy uses.
//
// A fixed name in a shared /tmp would let another local user create or
// link the name first, and two running copies would overwrite each other's
// preview. So the files live in a private folder (mode 0700, owned by us,
// not a symbolic link) with one numbered slot per running copy, held by a
// lock on a file in the slot for as long as the process lives.
#pragma once

#include <memory>
#include <string>

namespace rariro {

struct PreviewFiles {
    std::string pdf;    // <slot>/res1.dat: the preview PDF
    std::string png;    // <slot>/res2.dat: page 1 as a PNG
    std::string slot;   // the folder of this copy's files
    std::string error;  // empty when the paths are usable
    std::shared_ptr<int> lock;  // the slot's lock; released with the last copy
    bool ok() const { return error.empty(); }
};

// This process's preview files: the private folder "rariro-preview" in the
// user's runtime folder ($XDG_RUNTIME_DIR) or else in the user's cache
// folder, or failing both a fresh private folder under $TMPDIR or /tmp
// (removed when the program ends). Made on the first call; later calls
// return the same record, made again when the folder has disappeared
// meanwhile. error says why when no private folder could be made.
const PreviewFiles& PreviewFilesOfThisProcess();

// Removes the folders PreviewFilesOfThisProcess made under the temporary
// folder. Runs at exit (registered when the first is made).
void RemovePreviewFallbackFolders();

// Creates `privateDir` with mode 0700 if it is missing, checks that it is a
// real folder owned by this user (a looser mode is tightened) and takes the
// first free slot in it. Fails, with error naming the folder and the
// reason, when the folder is a symbolic link, not a folder, someone else's,
// or cannot be made.
PreviewFiles OpenPreviewFiles(const std::string& privateDir);

}  // namespace rariro
