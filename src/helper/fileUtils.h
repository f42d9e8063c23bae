// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing files: the one place that decides whether a path may
// be written, and writes it whole.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace rariro {

// Whether `path` may be written: it must name a regular file or nothing yet.
// A symbolic link is followed to its target (the target is what gets
// written; the link stays a link). Devices, FIFOs, sockets and folders are
// refused, so that saving never turns them into a plain file or blocks on
// them. Returns an empty string when the path may be written, else a
// message naming the path and the reason.
std::string CheckOutputPath(const std::string& path);

// Whether the folder `path` would be written in exists and may be written
// (checked before long work, so that it is not made only to be lost).
// Returns an empty string or a message naming the path and the reason.
std::string CheckOutputFolder(const std::string& path);

// Where writing `path` lands once the folders missing on its way are made:
// an absolute path without "." or "..", every link on the way followed,
// also a link whose target does not exist yet (a folder made through it is
// made at its target, so "current/u1.pdf" with current -> term2 lands at
// term2/u1.pdf before either exists). Empty when the links loop.
std::string ResolvedOutputPath(const std::string& path);

// Whether two paths to be written end at the same file: the same target
// after following links (an existing file also by its identity, so two hard
// links or two spellings of one folder count as the same). Absent files
// compare by their resolved folder and name.
bool SameOutputFile(const std::string& a, const std::string& b);

// Removes the temporary files WriteFileAtomically is writing at this
// moment. Async-signal-safe: for a handler of SIGINT or SIGTERM that ends
// the process, so that no half-written temporary file stays behind.
void RemoveTemporaryFilesNow();

// For a handler of a signal that ends the process (async-signal-safe):
// true while a file is being rewritten in place (WriteFileAtomically on a
// file with other hard links), when the signal is noted and raised again
// as soon as the file is whole; the handler then returns without ending
// the process. False otherwise: the handler goes on as it would.
bool DeferSignalDuringRewrite(int sig);

// Calls `hook` in an in-place rewrite between the write and the truncate,
// where a signal does the most damage (nullptr: none). Tests only.
void SetRewriteHookForTesting(void (*hook)());

// Whether writing `output` would write over the existing file `input`: the
// same file once links are followed (same device and inode, so a hard link
// or another spelling of the path counts too). False when either is missing.
bool WritesOver(const std::string& output, const std::string& input);

// Writes `bytes` to `path` whole. The path must pass CheckOutputPath.
// Through a symbolic link the link's target is written. The new content
// goes to a temporary file in the target's folder that is renamed over the
// target only after every byte reached the disk, so a failure never leaves
// a truncated file or damages an existing one. An existing file keeps its
// permission bits, and its owner and group where the system allows it.
//
// A file that has other hard links is rewritten in place instead, so that
// every name keeps seeing the same file; if that write fails the earlier
// content is put back. Signals that end the process wait until the
// rewrite is whole (DeferSignalDuringRewrite); unlike the rename, that step
// is still not proof against a crash or SIGKILL half-way. Two such rewrites of one file, in this process or
// another, take turns on an advisory lock, so the file is never a mix.
//
// An existing file the user may not write is never replaced.
//
// Returns an empty string on success, else a message naming the path and
// the system's reason.
// What a symbolic link at the path means for WriteFileAtomically.
enum class AtLink {
    WriteThrough,  // the link's target is written; the link stays (files the user names)
    Replace,       // the link itself is replaced by the file (our own hand-over files, where a
                   // planted link must not lead the write elsewhere)
};
std::string WriteFileAtomically(const std::string& path, const std::string& bytes,
                                AtLink atLink = AtLink::WriteThrough);

// Reads a whole regular file. Returns false (and leaves `out` empty) when
// it cannot, or when the path is not a regular file: a FIFO or device is
// refused without waiting on it.
bool ReadWholeFile(const std::string& path, std::string& out);

// ReadWholeFile with a size limit. Returns an empty string on success, else
// a message naming the path and the reason (missing, not a regular file,
// larger than `maxBytes`, a read error).
std::string ReadFileLimited(const std::string& path, std::size_t maxBytes, std::string& out);

// What ReadFileLimited found, for callers that treat "missing" apart from
// "unreadable".
enum class ReadStatus { Ok, Missing, NotRegular, TooLarge, Failed };
ReadStatus ReadFileLimited(const std::string& path, std::size_t maxBytes, std::string& out, std::string& message);

// Whether `path` is a regular file of at most `maxBytes` that can be opened
// for reading, without reading it (ReadFileLimited's checks and messages).
ReadStatus CheckReadable(const std::string& path, std::size_t maxBytes, std::string& message);

// Read-only bytes that stay put for as long as they are held: a file mapped
// into memory, or a copy held in memory. Mapping a large data file (a font)
// costs a few page-table entries where reading it would copy every byte.
class FileBytes {
public:
    explicit FileBytes(std::string held);
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    const char* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::string_view view() const { return {data_, size_}; }

private:
    friend ReadStatus MapFileReadOnly(const std::string&, std::size_t, std::shared_ptr<const FileBytes>&,
                                      std::string&);
    FileBytes() = default;
    std::string held_;
    void* mapped_ = nullptr;
    const char* data_ = nullptr;
    size_t size_ = 0;
};

// A regular file's bytes, mapped read-only (the same checks and messages as
// ReadFileLimited). The file must not be cut short while it is mapped, so
// use it for the program's own installed data, not for what users edit.
ReadStatus MapFileReadOnly(const std::string& path, std::size_t maxBytes, std::shared_ptr<const FileBytes>& out,
                           std::string& message);

}  // namespace rariro
