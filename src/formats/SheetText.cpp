/*
 * Turns the raw bytes of a cue sheet or label file into UTF-8 text with LF line ends. A UTF-8 byte
 * order mark is stripped, and UTF-16 after its byte order mark is converted. Line ends are then
 * unified, and control characters other than tab are refused. Text that is still not UTF-8 is
 * taken as Windows-1252 and converted, and WasWindows1252 records that. ReadSheetFile loads a
 * file's bytes under a size cap, ready for this decoding.
 */
#include "formats/SheetText.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string_view>

#include "core/Error.h"
#include "core/files/InputFile.h"
#include "core/tags/Id3v1.h"
#include "core/text/Utf8.h"

namespace sarvello {

namespace {

// Checks only the lead-byte ranges and that each following byte is of the form 10xxxxxx. Lead
// bytes 0x80 to 0xC1 and those above 0xF4 fail. For example, C3 A9 has length 2, and A9 & 0xC0 is
// 0x80, so it passes.
bool IsUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t len = 0;
        if (lead < 0x80) len = 1;
        else if (lead >= 0xC2 && lead <= 0xDF) len = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) len = 3;
        else if (lead >= 0xF0 && lead <= 0xF4) len = 4;
        else return false;
        // A sequence cut short by the end of the text fails.
        if (i + len > text.size()) return false;
        for (size_t k = 1; k < len; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += len;
    }
    return true;
}

// UTF-16 after its byte order mark as UTF-8. Lines are counted as the text
// will be split (CR LF, CR and LF each end one), for the message.
std::string Utf16ToUtf8(std::string_view units, bool bigEndian, const std::string& what) {
    const std::string encoding = bigEndian ? "UTF-16 big-endian" : "UTF-16 little-endian";
    auto refuse = [&](int line, const std::string& why) {
        throw SarvelloError(what + " is not valid " + encoding + " text (it begins with that byte order mark): line " +
                            std::to_string(line) + " " + why + ".");
    };
    std::string out;
    // One UTF-16 unit gives at most three UTF-8 bytes, but mostly fewer. For example, 100 bytes
    // are 50 units, and 75 bytes are reserved.
    out.reserve(units.size() / 2 * 3 / 2);
    int line = 1;
    uint32_t previous = 0;
    const size_t count = units.size() / 2;
    auto unitAt = [&](size_t i) {
        const auto a = static_cast<unsigned char>(units[2 * i]);
        const auto b = static_cast<unsigned char>(units[2 * i + 1]);
        return static_cast<uint32_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = unitAt(i);
        // A CR always counts a line and an LF counts one only when no CR came before it, so CR LF
        // counts once. The count goes up before the unit is checked, so a bad unit right after a
        // line end is reported on the new line.
        if (c == '\r' || (c == '\n' && previous != '\r')) ++line;
        previous = c;
        if (c >= 0xDC00 && c <= 0xDFFF) refuse(line, "holds a low surrogate without a high one before it");
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A high surrogate in the last unit reads 0 as its pair and is refused.
            const uint32_t low = i + 1 < count ? unitAt(i + 1) : 0;
            if (low < 0xDC00 || low > 0xDFFF) refuse(line, "holds a high surrogate without a low one after it");
            // For example, D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is
            // 0x1F600. Both units are used.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            ++i;
        }
        AppendUtf8(out, c);
    }
    // The loop reads only whole units, so an odd last byte is refused here, on the last line
    // counted.
    if (units.size() % 2 != 0) refuse(line, "ends in half a character (an odd number of bytes)");
    return out;
}

// Every line end as one LF, in place, refusing control characters on the way.
void NormaliseLines(std::string& text, const std::string& what) {
    // Works in place because w never passes r: each byte read writes at most one byte, and a CR LF
    // pair writes one.
    size_t w = 0;
    int line = 1;
    const size_t n = text.size();
    for (size_t r = 0; r < n; ++r) {
        const auto c = static_cast<unsigned char>(text[r]);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && r + 1 < n && text[r + 1] == '\n') ++r;
            text[w++] = '\n';
            ++line;
            continue;
        }
        // Tab is allowed. Bytes from 0x80 up pass through to the UTF-8 or Windows-1252 decision
        // that follows.
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
            throw SarvelloError(what + " is not text: line " + std::to_string(line) +
                                " holds the control character " + std::to_string(c) + ".");
        }
        text[w++] = static_cast<char>(c);
    }
    text.resize(w);
}

}  // namespace

SheetText DecodeSheetText(std::string bytes, const std::string& what) {
    const std::string_view head(bytes.data(), bytes.size() < 3 ? bytes.size() : 3);
    SheetText text;
    // The three-byte UTF-8 mark is tested first. FF FE gives little-endian UTF-16 and FE FF
    // big-endian.
    if (head == "\xEF\xBB\xBF") {
        bytes.erase(0, 3);
    } else if (head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF") {
        const bool bigEndian = head[0] == '\xFE';
        bytes = Utf16ToUtf8(std::string_view(bytes).substr(2), bigEndian, what);
    }
    NormaliseLines(bytes, what);
    // Text that is valid UTF-8 is kept as it is, so pure ASCII never counts as Windows-1252.
    text.WasWindows1252 = !IsUtf8(bytes);
    text.Utf8 = text.WasWindows1252 ? Windows1252ToUtf8(bytes) : std::move(bytes);
    return text;
}

std::string ReadSheetFile(const std::string& path, size_t maxBytes) {
    // A pipe is refused rather than waited on.
    if (const std::string problem = InputFileProblem(path); !problem.empty()) {
        throw SarvelloError("Cannot open \"" + path + "\". " + problem);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SarvelloError("Cannot open \"" + path + "\". " + std::strerror(errno));
    auto tooLarge = [&] {
        return SarvelloError("\"" + path + "\" is too large for a cue sheet or label file (over " +
                             std::to_string(maxBytes / 1024 / 1024) + " MiB).");
    };
    // Sized once from the file's length where it has one, so that reading
    // does not double the buffer on the way.
    std::string bytes;
    // Where tellg gives no positive length (an empty file, or -1), nothing is reserved and only
    // the cap in the loop bounds the buffer.
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    in.seekg(0, std::ios::beg);
    if (length > 0) {
        if (static_cast<uint64_t>(length) > maxBytes) throw tooLarge();
        bytes.reserve(static_cast<size_t>(length));
    }
    // Clears any failure flag a seek left, so that reading can start.
    in.clear();
    char buf[65536];
    // A short last read fails but still sets gcount, so its bytes are appended before the loop
    // ends. The cap is checked after each chunk, so a file longer than its reported length is
    // still stopped, holding at most one extra chunk.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        bytes.append(buf, static_cast<size_t>(in.gcount()));
        if (bytes.size() > maxBytes) throw tooLarge();
    }
    // bad() marks a read error; reaching the end of the file alone only sets eof and fail.
    if (in.bad()) throw SarvelloError("Cannot read \"" + path + "\".");
    return bytes;
}

}  // namespace sarvello
