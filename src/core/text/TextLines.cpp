/*
 * Cuts one line off the front of a text and moves the caller's view past it; ForEachLine repeats
 * this.
 */
#include "core/text/TextLines.h"

namespace sarvello {

std::string_view TakeLine(std::string_view& text) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // With no line feed left, the rest of the text is the line and the view becomes empty.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace sarvello
