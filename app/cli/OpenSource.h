#pragma once

#include <memory>
#include <string>

#include "core/State.h"

namespace sarvello {

// A fresh state with `path` analysed as the desktop program opens a file:
// probed, loaded, frames indexed, peaks measured. Shows progress on a
// terminal. Throws SarvelloError with the user's message on refusal:
// 'Cannot open file "PATH". reason' for a file that is missing or cannot be
// read, "It is not a MP3 file!" for one that is read and is not MP3.
std::unique_ptr<State> OpenSource(const std::string& path);

}  // namespace sarvello
