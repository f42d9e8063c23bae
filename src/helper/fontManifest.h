// SPDX-License-Identifier: GPL-3.0-or-later
// The data manifest of the fonts we ship: each file's name, size and
// SHA-256, worked out by the build from data/fonts and compiled in. A font
// can be damaged in ways its own table checksums do not show (its 'head'
// table, whose checksum fonts in the wild often get wrong, so nobody checks
// it): unitsPerEm changed there draws every character at another size. The
// whole file is held against the manifest, as the stroke database is
// against its stamp.
#pragma once

#include <string>
#include <string_view>

namespace rariro {

struct FontManifestEntry {
    const char* name;    // the file's name in the fonts folder, e.g. "rariro-kaiti.ttf"
    long long size;      // bytes
    const char* sha256;  // lower-case hex
};
extern const FontManifestEntry kFontManifest[];
extern const int kFontManifestCount;

// Whether the font file at `path`, named `name` in the fonts folder and
// holding `bytes`, is the one we shipped under that name. Returns an empty
// string when it is, or when `name` is not one of ours (a font the user
// added); else what is wrong ("damaged: its checksum does not match the data
// manifest (reinstall the program)"). A version of the file that passed
// before is not read again (checkCache.h).
std::string CheckShippedFont(const std::string& name, const std::string& path, std::string_view bytes);

// How many times this process read a whole font to check it.
int ShippedFontChecksRun();

}  // namespace rariro
