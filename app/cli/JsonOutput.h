#pragma once
// The --json output of the commands: one object, two-space indented, and on
// failure an object with the message under "Error", so that a script reading
// standard output gets JSON whether the command succeeded or not.

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace sarvello {

// The document as printed: two-space indented, invalid UTF-8 (in a path)
// replaced rather than refused, a line end after it.
std::string JsonText(const nlohmann::ordered_json& doc);

// Runs `run`. With `json`, a failure (SarvelloError or another exception)
// first prints {"Error": message} on standard output; the exception then goes
// on as it would without, so that the message also reaches stderr and the
// exit status says the command failed.
void RunWithJsonError(bool json, const std::function<void()>& run);

// `doc` (an object, or nothing) with "Error": message added, as printed.
std::string JsonErrorText(nlohmann::ordered_json doc, const std::string& message);

}  // namespace sarvello
