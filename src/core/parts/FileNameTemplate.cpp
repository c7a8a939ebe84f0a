#include "core/parts/FileNameTemplate.h"

#include <algorithm>
#include <iterator>

#include "core/text/DecimalDigits.h"
#include "core/Error.h"
#include "core/text/Utf8.h"

namespace sarvello {

namespace {

constexpr size_t MaxNameBytes = 255;
constexpr std::string_view Mp3 = ".mp3";

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The width of a "{n:WW}" field's name (one or two digits), or nothing for
// another name.
std::optional<int64_t> NumberWidth(std::string_view name) {
    if (name.size() > 4 || name.substr(0, 2) != "n:") return std::nullopt;
    return DigitsValue(name.substr(2), 99);
}

// Bytes of the UTF-8 character starting at text[i], or 0 when none starts there.
size_t CharacterLength(std::string_view text, size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t len = 0;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) len = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) len = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) len = 4;
    else return 0;
    if (i + len > text.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    }
    return len;
}

// The name's ".mp3" end kept while the stem is cut to fit; the cut stem is
// made portable again, as a cut may leave a trailing space or dot.
std::string FitName(std::string_view stem, std::string_view suffix) {
    const size_t max = MaxNameBytes - suffix.size();
    std::string fitted = PortableStem(CutToBytes(stem, max));
    // The "_" after a reserved device name may take one byte more.
    if (fitted.size() > max) fitted = PortableStem(CutToBytes(fitted, max));
    return fitted + std::string(suffix);
}

bool IsReservedDeviceName(std::string_view name) {
    std::string upper;
    for (char c : name) upper.push_back((c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c);
    for (const char* reserved : {"CON", "PRN", "AUX", "NUL"}) {
        if (upper == reserved) return true;
    }
    if (!upper.starts_with("COM") && !upper.starts_with("LPT")) return false;
    const std::string_view number = std::string_view(upper).substr(3);
    // Windows counts the superscript digits one to three (as Latin-1 has them)
    // among the port numbers.
    return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') || number == "\xC2\xB9" ||
           number == "\xC2\xB2" || number == "\xC2\xB3";
}

// A code point's case-blind key (CaseFoldTable.inc): the letters exFAT and
// NTFS take as one share a key; any other code point is its own.
char32_t CaseBlindKey(char32_t c) {
    struct Fold {
        char32_t From, Key;
    };
    static constexpr Fold Table[] = {
#include "core/parts/CaseFoldTable.inc"
    };
    const auto* end = std::end(Table);
    const auto* it = std::lower_bound(std::begin(Table), end, c, [](const Fold& f, char32_t v) { return f.From < v; });
    return it != end && it->From == c ? it->Key : c;
}

}  // namespace

FileNameTemplate::FileNameTemplate(std::string_view text) : endsWithMp3_(EndsWith(text, Mp3)) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find_first_of("{}", at);
        if (open == std::string_view::npos) {
            pieces_.push_back({Field::Literal, std::string(text.substr(at)), 0});
            break;
        }
        if (open > at) pieces_.push_back({Field::Literal, std::string(text.substr(at, open - at)), 0});
        const size_t close = text[open] == '{' ? text.find('}', open) : std::string_view::npos;
        if (close == std::string_view::npos) {
            throw SarvelloError("The name template has a \"" + std::string(1, text[open]) +
                                "\" without its partner at character " + std::to_string(open + 1) + ".");
        }
        const std::string_view name = text.substr(open + 1, close - open - 1);
        Piece piece;
        if (name == "base") piece.Kind = Field::Base;
        else if (name == "title") piece.Kind = Field::Title;
        else if (name == "artist") piece.Kind = Field::Artist;
        else if (name == "album") piece.Kind = Field::Album;
        else if (name == "n") piece.Kind = Field::Number;
        else if (const auto width = NumberWidth(name)) {
            piece.Kind = Field::Number;
            piece.Width = static_cast<int>(*width);
        } else {
            throw SarvelloError("The name template has an unknown field {" + std::string(name) +
                                "}; the fields are {base}, {n}, {n:02}, {title}, {artist} and {album}.");
        }
        pieces_.push_back(piece);
        at = close + 1;
    }
}

std::string FileNameTemplate::Expand(const PartNameFields& fields) const {
    std::string name;
    for (const Piece& piece : pieces_) {
        switch (piece.Kind) {
            case Field::Literal: name += piece.Text; break;
            case Field::Base: name += fields.Base; break;
            case Field::Title: name += fields.Title; break;
            case Field::Artist: name += fields.Artist; break;
            case Field::Album: name += fields.Album; break;
            case Field::Number: {
                std::string digits = std::to_string(fields.Number);
                if (digits.size() < static_cast<size_t>(piece.Width)) {
                    digits.insert(0, static_cast<size_t>(piece.Width) - digits.size(), '0');
                }
                name += digits;
                break;
            }
        }
    }
    std::string_view stem = name;
    if (endsWithMp3_ && EndsWith(stem, Mp3)) stem.remove_suffix(Mp3.size());
    return FitName(SafeFileName(stem), Mp3);
}

std::string SafeFileName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    size_t i = 0;
    bool leading = true;
    while (i < name.size()) {
        const size_t len = CharacterLength(name, i);
        const auto c = static_cast<unsigned char>(name[i]);
        const bool control = len == 1 && (c < 0x20 || c == 0x7F);
        // C1 control characters, U+0080 to U+009F.
        const bool c1 = len == 2 && c == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0;
        const bool refused = len == 1 && std::string_view("/\\<>:\"|?*").find(static_cast<char>(c)) != std::string_view::npos;
        if (len == 0 || control || c1 || refused || (leading && c == '.')) {
            out.push_back('_');
            i += len == 0 ? 1 : len;
        } else {
            out.append(name.substr(i, len));
            i += len;
            leading = false;
        }
    }
    if (out.empty()) out = "_";
    return out;
}

std::string PortableStem(std::string_view stem) {
    while (!stem.empty() && (stem.back() == '.' || stem.back() == ' ')) stem.remove_suffix(1);
    std::string out(stem.empty() ? std::string_view("_") : stem);
    // Windows reserves the device name whatever follows its first dot, and
    // with trailing spaces ("CON .mp3").
    size_t end = out.find('.');
    if (end == std::string::npos) end = out.size();
    size_t device = end;
    while (device > 0 && out[device - 1] == ' ') --device;
    if (IsReservedDeviceName(std::string_view(out).substr(0, device))) out.insert(device, "_");
    return out;
}

std::string FoldedFileName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        const size_t start = i;
        const auto c = NextUtf8(name, i);
        if (!c) {
            // Not UTF-8: kept as it is.
            out.push_back(name[i++]);
            continue;
        }
        const char32_t key = CaseBlindKey(*c);
        // A character without a partner keeps its bytes as they are.
        if (key == *c) {
            out.append(name.substr(start, i - start));
        } else {
            AppendUtf8(out, key);
        }
    }
    return out;
}

std::string CutToBytes(std::string_view name, size_t maxBytes) {
    if (name.size() <= maxBytes) return std::string(name);
    size_t end = maxBytes;
    // Back up over continuation bytes to the start of the character cut in two.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return std::string(name.substr(0, end));
}

std::string DistinctFileName(const std::string& name, std::set<std::string>& used) {
    std::string candidate = name;
    std::string_view stem = name;
    if (EndsWith(stem, Mp3)) stem.remove_suffix(Mp3.size());
    for (int k = 2; used.count(FoldedFileName(candidate)) > 0; ++k) {
        candidate = FitName(stem, " (" + std::to_string(k) + ")" + std::string(Mp3));
    }
    used.insert(FoldedFileName(candidate));
    return candidate;
}

}  // namespace sarvello
