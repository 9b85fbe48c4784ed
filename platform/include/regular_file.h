#pragma once
// Files the program reads that come from outside (recordings, pictures, word lists): opened once,
// without blocking, and checked on the open descriptor before a byte is read, so a FIFO nobody
// writes to, a device that never ends, a directory, or a file swapped between a check and the
// open cannot hang or exhaust the program.
#include <cstddef>
#include <string>

enum class FileRefusal { none, missing, unreadable, not_regular, too_large, grew, read_failed };

// The reason in a user's words (through tr()), without the file's name.
const char* describe(FileRefusal why);

// Opens `path` read-only and non-blocking and checks that it is a regular file of at most `limit`
// bytes. Returns the descriptor (blocking again, for plain reads), or -1 with the reason.
int open_regular_file(const char* path, size_t limit, FileRefusal* why);

// Reads all of a regular file of at most `limit` bytes into `bytes`; a file that grows past the
// limit while read is refused too.
bool read_regular_file(const char* path, size_t limit, std::string* bytes, FileRefusal* why);
