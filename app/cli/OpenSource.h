#pragma once

#include <memory>
#include <string>

#include "session/OpenPipeline.h"
#include "session/Session.h"

namespace sarvello {

// A fresh session with `path` opened as the desktop program opens a file:
// probed, loaded, frames indexed, peaks measured unless `options` leaves the
// peak pass out, the source tag in every part's record, one part over the
// whole file. Shows progress on a terminal when `showProgress` is set (one
// file at a time only: the display is one line). Throws SarvelloError with the
// user's message on refusal: 'Cannot open file "PATH". reason' for a file
// that is missing or cannot be read, "It is not a MP3 file!" for one that is
// read and is not MP3.
std::unique_ptr<Session> OpenSource(const std::string& path, const OpenOptions& options = {},
                                    bool showProgress = true);

}  // namespace sarvello
