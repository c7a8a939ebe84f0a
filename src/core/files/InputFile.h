#pragma once
// Whether a file given as an input (an MP3 file, a cue sheet, a label file)
// can be read, checked before the readers open it: a missing or unreadable
// file is named as such (a reader alone would call it malformed), and what is
// not a regular file (a named pipe, which would hold an open forever while no
// one writes to it; a device; a socket) is refused.

#include <string>

namespace sarvello {

// Why the file at path cannot be read as an input: the system's reason ("No
// such file or directory", "Permission denied", "Is a directory") or "It is a
// pipe, not a regular file." (a device, a socket likewise); empty when it is
// a regular file that opens for reading. The check opens without blocking.
std::string InputFileProblem(const std::string& path);

// 'Cannot open file "PATH". REASON' for InputFileProblem's reason; empty when
// there is none.
std::string InputFileMessage(const std::string& path);

}  // namespace sarvello
