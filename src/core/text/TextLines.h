#pragma once
// Lines of a text as the program's readers take them: a line ends at a line
// feed, and one carriage return right before that line feed (or before the end
// of the text) is dropped with it, so "\r\n" files read like "\n" files. A
// carriage return anywhere else stays in its line. A last line without a line
// feed is a line; a text that ends with a line feed has no empty line after
// it, and an empty text has no lines.

#include <string_view>
#include <type_traits>

namespace sarvello {

// The first line of a non-empty text, without its line end; text is left
// holding what follows that line end (empty after the last line).
std::string_view TakeLine(std::string_view& text);

// Calls fn(line) for every line in order. An fn that returns bool stops the
// walk by returning false.
template <class Fn>
void ForEachLine(std::string_view text, Fn&& fn) {
    while (!text.empty()) {
        const std::string_view line = TakeLine(text);
        if constexpr (std::is_same_v<std::invoke_result_t<Fn&, std::string_view>, bool>) {
            if (!fn(line)) return;
        } else {
            fn(line);
        }
    }
}

}  // namespace sarvello
