#pragma once
// A small INI file: "[section]" lines and "key=value" lines. Section and key
// names match without regard to case, blanks around names and values are
// ignored on reading, and a value read back is at most 2047 characters.
// Writing a key keeps every other line of the file as it was.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sarvello {

class IniFile {
public:
    static constexpr size_t MaxValueLength = 2047;

    IniFile() = default;

    // The file's contents; a missing or unreadable file gives an empty one.
    static IniFile Load(const std::string& path);
    // The file's contents for a Save that keeps them: empty when there is no
    // file. Throws SarvelloError, as a failed Save does, when the file exists
    // but cannot be read, so that what it holds is never written over.
    static IniFile LoadToRewrite(const std::string& path);
    static IniFile Parse(std::string_view text);

    // The value of the first such key in the first such section, or nothing.
    std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
    // Decimal or hexadecimal ("0x", "$"); fallback when missing or not an integer.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const;
    // An integer; any value other than 0 is true.
    bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

    // Replaces the key's line, or adds it after the last key of its section (the
    // section is added at the end of the file when missing). Line breaks in a
    // value are written as spaces, since a value is one line.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

    std::string Text() const;

    // Writes the file through a temporary beside it and a rename, so a failed
    // save leaves the old file whole. Throws SarvelloError naming the file.
    void Save(const std::string& path) const;

private:
    struct Lookup {
        size_t sectionLine;  // lines_.size() when the section is missing
        size_t keyLine;      // lines_.size() when the key is missing
        size_t insertAt;     // where a missing key goes
    };
    Lookup Find(std::string_view section, std::string_view key) const;

    std::vector<std::string> lines_;
};

}  // namespace sarvello
