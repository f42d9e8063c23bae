// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's forms kept between runs: every field's content and the form
// shown, in a UTF-8 JSON file of their own ("forms.json" beside the window's
// state file), written whole. The window's small state file (last folder,
// recent files) has a limit meant for a few short keys; a passage of a
// hundred thousand characters must never meet it.
#pragma once

#include <QString>
#include <QVariantMap>

#include <cstddef>
#include <string>

namespace rariro {

// Five text forms may each hold the largest text a sheet reads
// (kMaxTextBytes, 8 MB), and a JSON string may double a text made of line
// breaks; a file beyond this is not ours.
inline constexpr std::size_t kMaxFormsFileBytes = 64u << 20;

// What reading the forms file found.
struct FormsRead {
    QVariantMap values;  // key → value, as StoreForms gives them (plus "kind")
    bool found = false;  // the file existed and was read
    QString problem;     // why it could not be read, in Chinese; empty when read or missing
    QString keptAs;      // where the unreadable file was moved to ("….bad"); empty when not moved
};

// Reads the forms file at `path`. A file that cannot be read (not JSON, not
// UTF-8, too large, not an object) is moved aside to "<path>.bad" (an older
// one there is replaced), so that the next write does not destroy what may
// still be recovered by hand, and `problem` says why. Something that is not
// a regular file is left where it is.
FormsRead ReadFormsFile(const QString& path);

// Writes `values` to `path` whole (a temporary file renamed over it), as
// indented UTF-8 JSON. Returns an empty string, or why it could not.
std::string WriteFormsFile(const QString& path, const QVariantMap& values);

// The bytes WriteFormsFile would write for `values`.
QByteArray FormsFileBytes(const QVariantMap& values);

// What a user is told once about a forms file that could not be read:
// what was lost and where the file was kept.
QString FormsLostMessage(const FormsRead& read);

}  // namespace rariro
