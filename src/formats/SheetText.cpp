#include "formats/SheetText.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/Error.h"
#include "core/Id3v1.h"
#include "core/TextLines.h"

namespace sarvello {

namespace {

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
        if (i + len > text.size()) return false;
        for (size_t k = 1; k < len; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += len;
    }
    return true;
}

}  // namespace

SheetText DecodeSheetText(std::string_view bytes, const std::string& what) {
    constexpr std::string_view Bom = "\xEF\xBB\xBF";
    if (bytes.substr(0, Bom.size()) == Bom) bytes.remove_prefix(Bom.size());
    int line = 1;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') ++line;
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) {
            throw SarvelloError(what + " is not text: line " + std::to_string(line) +
                                " holds the control character " + std::to_string(c) + ".");
        }
    }
    SheetText text;
    text.WasLatin1 = !IsUtf8(bytes);
    text.Utf8 = text.WasLatin1 ? Latin1ToUtf8(bytes) : std::string(bytes);
    ForEachLine(text.Utf8, [&](std::string_view line) { text.Lines.emplace_back(line); });
    return text;
}

std::string ReadSheetFile(const std::string& path, size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SarvelloError("Cannot open \"" + path + "\". " + std::strerror(errno));
    std::string bytes;
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        bytes.append(buf, static_cast<size_t>(in.gcount()));
        if (bytes.size() > maxBytes) {
            throw SarvelloError("\"" + path + "\" is too large for a cue sheet or label file (over " +
                                std::to_string(maxBytes / 1024 / 1024) + " MiB).");
        }
    }
    if (in.bad()) throw SarvelloError("Cannot read \"" + path + "\".");
    return bytes;
}

}  // namespace sarvello
