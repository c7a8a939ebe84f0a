/*
 * Keeps an INI file as its list of lines, so a rewrite changes only the lines it writes and leaves
 * comments, blank lines and other keys as they were. Load and LoadToRewrite read the whole file
 * and Parse splits it into lines. Every read and every write first runs Find, which locates the
 * section, the key and the place a new key would go. Text joins the lines back with line breaks,
 * and Save writes that text in one piece through WriteWholeFile.
 */
#include "core/settings/IniFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/Error.h"
#include "core/text/NumericField.h"
#include "core/files/ReplacementFile.h"
#include "core/text/TextLines.h"

namespace sarvello {

namespace {

// '\r' counts as a blank, so a line ending in CR LF trims the same as one ending in LF.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view t) {
    while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
    while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
    return t;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only ASCII letters are folded; every other byte, UTF-8 included, must match exactly.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

// The name of a "[section]" line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    // After trimming, the line must start with '['. The name ends at the first ']' and anything
    // after it is ignored, so "[ Settings ] x" names "Settings" and "[]" names an empty section.
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    const size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

bool IsComment(std::string_view line) {
    line = Trim(line);
    // Only ';' starts a comment; a line starting with '#' counts as content.
    return !line.empty() && line.front() == ';';
}

// Cuts text to at most max bytes without splitting a UTF-8 character.
std::string_view CutTo(std::string_view text, size_t max) {
    if (text.size() <= max) return text;
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::string OneLine(std::string_view value) {
    std::string out(value);
    for (char& c : out) {
        // A line break would turn the rest of the value into a line of its own that reads back as
        // another key or a section.
        if (c == '\r' || c == '\n') c = ' ';
    }
    return out;
}

// Falls back to EIO when errno was not set, so a failure never gives an empty error code, which
// callers would take for success.
std::error_code LastError() { return std::error_code(errno != 0 ? errno : EIO, std::generic_category()); }

// The whole file into text, or why it could not be read.
std::error_code ReadWhole(const std::string& path, std::string& text) {
    struct Closer {
        void operator()(std::FILE* f) const noexcept { std::fclose(f); }
    };
    // errno is cleared first so LastError reports this call's failure and not an older one.
    errno = 0;
    const std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
    if (!file) return LastError();
    text.clear();
    char buffer[4096];
    while (true) {
        errno = 0;
        const size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        text.append(buffer, got);
        // A short read ends the loop both at end of file and on an error; ferror below tells the
        // two apart.
        if (got < sizeof buffer) break;
    }
    // A folder opens but does not read.
    if (std::ferror(file.get()) != 0) return LastError();
    return {};
}

[[noreturn]] void FailWrite(const std::string& path, const std::error_code& ec) {
    throw SarvelloError("Cannot write the settings file \"" + path + "\". " + ec.message());
}

}  // namespace

IniFile IniFile::Load(const std::string& path) {
    std::string text;
    // Any read failure, a missing file included, gives an empty file, so loading never fails.
    if (ReadWhole(path, text)) return {};
    return Parse(text);
}

IniFile IniFile::LoadToRewrite(const std::string& path) {
    std::string text;
    const std::error_code ec = ReadWhole(path, text);
    // Only a missing file starts empty; any other failure throws, so a Save never replaces a file
    // whose keys could not be read.
    if (ec == std::errc::no_such_file_or_directory) return {};
    if (ec) FailWrite(path, ec);
    return Parse(text);
}

IniFile IniFile::Parse(std::string_view text) {
    IniFile ini;
    ForEachLine(text, [&](std::string_view line) { ini.lines_.emplace_back(line); });
    return ini;
}

IniFile::Lookup IniFile::Find(std::string_view section, std::string_view key) const {
    const size_t none = lines_.size();
    Lookup found{none, none, none};
    size_t i = 0;
    for (; i < lines_.size(); ++i) {
        const auto name = SectionName(lines_[i]);
        // Only the first section with a matching name is searched; keys in a later section of the
        // same name are never found.
        if (name && SameName(*name, Trim(section))) break;
    }
    if (i == lines_.size()) return found;
    found.sectionLine = i;
    found.insertAt = i + 1;
    // insertAt moves past every content line of the section (blank lines and comments excluded),
    // so a new key goes after the last one and before trailing blanks: for "[S]", "a=1", "",
    // "b=2", "" it is 4, just after "b=2".
    for (size_t j = i + 1; j < lines_.size(); ++j) {
        const std::string_view line = lines_[j];
        if (SectionName(line)) break;
        if (Trim(line).empty() || IsComment(line)) continue;
        found.insertAt = j + 1;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        // The first matching key wins; later duplicates stay in the file and are never read or
        // written.
        if (SameName(Trim(line.substr(0, eq)), Trim(key)) && found.keyLine == none) found.keyLine = j;
    }
    return found;
}

std::optional<std::string> IniFile::ReadString(std::string_view section, std::string_view key) const {
    const Lookup at = Find(section, key);
    if (at.keyLine == lines_.size()) return std::nullopt;
    const std::string_view line = lines_[at.keyLine];
    // The value is everything after the first '=', so it may itself hold '='; it is trimmed, then
    // cut to MaxValueLength bytes.
    return std::string(CutTo(Trim(line.substr(line.find('=') + 1)), MaxValueLength));
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const {
    auto value = ReadString(section, key);
    return value ? *value : std::string(fallback);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const {
    const auto text = ReadString(section, key);
    if (!text) return fallback;
    return ParseInteger(*text).value_or(fallback);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
    // The fallback goes through as 1 or 0, so a missing or non-integer value returns the fallback
    // unchanged.
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // Only the key is trimmed; blanks at the ends of the value are written, but dropped when the
    // value is read back.
    std::string line = std::string(Trim(key)) + "=" + OneLine(value);
    const Lookup at = Find(section, key);
    if (at.keyLine != lines_.size()) {
        lines_[at.keyLine] = std::move(line);
    } else if (at.sectionLine != lines_.size()) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at.insertAt), std::move(line));
    } else {
        // A file that ends with a line break parses with an empty last line;
        // the new section takes its place.
        if (!lines_.empty() && lines_.back().empty()) lines_.pop_back();
        lines_.push_back("[" + std::string(Trim(section)) + "]");
        lines_.push_back(std::move(line));
    }
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

std::string IniFile::Text() const {
    std::string text;
    for (size_t i = 0; i < lines_.size(); ++i) {
        // The empty last line is what the final line break left behind.
        if (i + 1 == lines_.size() && lines_[i].empty()) break;
        text += lines_[i];
        text += '\n';
    }
    return text;
}

void IniFile::Save(const std::string& path) const {
    namespace fs = std::filesystem;
    // Write through a link to the file it names, so the link stays.
    fs::path target = path;
    std::error_code ec;
    // When resolving the link fails, the write goes to the path as given.
    if (fs::is_symlink(target, ec)) {
        const fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec) target = resolved;
    }
    // The message names the path as given, not the resolved target.
    if (const auto written = WriteWholeFile(target.string(), Text())) FailWrite(path, written);
}

}  // namespace sarvello
