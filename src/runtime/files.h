// Files from outside, read and written so that neither a crash, a planted
// link nor a FIFO in a file's place can do harm.
//
// Save files and recordings are replaced whole: the new text goes to a fresh
// temporary file beside the old one, created with O_CREAT|O_EXCL|O_NOFOLLOW
// under a name no other game running at the same time can pick, is flushed
// to disk and then renamed over the old file. A symbolic link lying in wait
// under any of the names involved is never written through: the exclusive
// create refuses it, and the rename replaces the link itself, not its target.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

// Replaces the file at `path` with `data` as described above. On failure the
// old file is unchanged, no temporary file is left, and `error` tells why
// ("No space left on device", ...).
bool replace_file(const std::string& path, std::string_view data, std::string& error);

// Copies the regular file at `from` to `to` the same way (the copy appears
// whole or not at all, and a link at `to` is replaced, not followed).
bool copy_file_replacing(const std::string& from, const std::string& to, std::string& error);

// Reads a whole regular file of at most `most` bytes. A folder, FIFO or
// device in its place is refused without blocking; `error` says what the
// path is instead ("is a folder", "is not a regular file", "No such file or
// directory", "is larger than N bytes").
bool read_regular_file(const std::string& path, std::string& text, std::string& error, std::size_t most);

// Writes an output the player named (a screenshot, ...) in place, checking
// every write and the close, so that a full disk is reported, not hidden.
bool write_file(const std::string& path, std::string_view data, std::string& error);

}  // namespace rt
