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

    // The file name (no folder): the template filled in, made safe and
    // portable, ".mp3" appended unless the template ends with it, at most 255
    // bytes.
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
// dots become "_"; an empty name becomes "_". The characters FAT, exFAT and
// NTFS refuse (< > : " | ? *) become "_" as well.
std::string SafeFileName(std::string_view name);

// The stem of a file name (before ".mp3") as those disks accept it: trailing
// dots and spaces dropped, and "_" appended to a reserved device name (CON,
// PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, COM¹ to COM³, LPT¹ to LPT³, any
// case, before the first dot);
// "_" when nothing is left.
std::string PortableStem(std::string_view stem);

// The name as a case-insensitive disk compares it: every letter by its
// case-blind key (the simple uppercase of its simple lowercase, over all of
// Unicode, as the upcase tables of exFAT and NTFS hold them). Two names with
// the same folded name are one file there. Bytes that are not UTF-8 stay.
std::string FoldedFileName(std::string_view name);

// Cuts a UTF-8 name to at most maxBytes bytes without splitting a character.
std::string CutToBytes(std::string_view name, size_t maxBytes);

// name (a safe file name ending in ".mp3"), or "<stem> (2).mp3", "(3)" ... when
// an earlier part of this run already took it, in any case; the name taken is
// added to used, folded (FoldedFileName).
std::string DistinctFileName(const std::string& name, std::set<std::string>& used);

}  // namespace sarvello
