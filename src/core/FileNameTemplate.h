#pragma once
// File names of parts from a template such as "{n:02} - {title}". Fields:
// {base} (the source's name without its extension), {n} and {n:WW} (the part
// number, zero-padded to WW digits), {title}, {artist}, {album}. A name never
// leaves the output folder: path separators, control characters and leading
// dots are replaced, and names are cut to 255 bytes on a character boundary.

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace sarvello {

struct PartNameFields {
    std::string Base, Title, Artist, Album;  // UTF-8
    int Number = 0;
};

class FileNameTemplate {
public:
    // Throws SarvelloError for an unknown field, a width other than one or two
    // digits, or a brace without its partner.
    explicit FileNameTemplate(std::string_view text);

    // The file name (no folder): the template filled in, made safe, ".mp3"
    // appended unless the template ends with it, at most 255 bytes.
    std::string Expand(const PartNameFields& fields) const;

private:
    enum class Field { Literal, Base, Number, Title, Artist, Album };
    struct Piece {
        Field Kind = Field::Literal;
        std::string Text;  // the literal text
        int Width = 0;     // digits of {n:WW}
    };
    std::vector<Piece> pieces_;
    bool endsWithMp3_ = false;
};

// The name made safe to create inside a folder: "/" and "\" become "_",
// control characters (and bytes that are not UTF-8) become "_", and leading
// dots become "_"; an empty name becomes "_".
std::string SafeFileName(std::string_view name);

// Cuts a UTF-8 name to at most maxBytes bytes without splitting a character.
std::string CutToBytes(std::string_view name, size_t maxBytes);

// name (a safe file name ending in ".mp3"), or "<stem> (2).mp3", "(3)" ... when
// an earlier part of this run already took it; the name taken is added to used.
std::string DistinctFileName(const std::string& name, std::set<std::string>& used);

}  // namespace sarvello
