/*
 * Formats command results as indented JSON, and in --json runs prints an error object on standard
 * output before letting the exception continue.
 */
#include "cli/JsonOutput.h"

#include <exception>
#include <new>

#include "cli/SplitMode.h"
#include "cli/StandardOutput.h"
#include "core/Error.h"

namespace sarvello {

std::string JsonText(const nlohmann::ordered_json& doc) {
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
}

std::string JsonErrorText(nlohmann::ordered_json doc, const std::string& message) {
    // A null doc, such as the `{}` passed below, becomes an empty object so that the "Error" key
    // can be set on it.
    if (!doc.is_object()) doc = nlohmann::ordered_json::object();
    doc["Error"] = TerminalText(message);
    return JsonText(doc);
}

void RunWithJsonError(bool json, const std::function<void()>& run) {
    if (!json) {
        run();
        return;
    }
    try {
        run();
    } catch (const std::bad_alloc&) {
        WriteOut(JsonErrorText({}, "Out of memory."));
        throw;
    } catch (const std::exception& e) {
        WriteOut(JsonErrorText({}, e.what()));
        throw;
    }
}

}  // namespace sarvello
