// Writing files whole.
#pragma once

#include <string>

namespace rariro {

// Writes `bytes` to `path` through a temporary file in the same directory
// that is renamed over the target only after every byte reached the disk, so
// a failure never leaves a truncated file or damages an existing one.
// Returns an empty string on success, else a message naming the path and
// the system's reason.
std::string WriteFileAtomically(const std::string& path, const std::string& bytes);

// Reads a whole file. Returns false (and leaves `out` empty) when it cannot.
bool ReadWholeFile(const std::string& path, std::string& out);

}  // namespace rariro
