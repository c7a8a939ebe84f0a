// Settings files and pasted field texts come from outside: reading, rewriting
// and re-reading any bytes must neither crash nor read out of bounds, and a
// rewritten file must read back what was written.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/Error.h"
#include "core/tags/Id3v1.h"
#include "core/settings/IniFile.h"
#include "core/text/NumericField.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    sarvello::IniFile ini = sarvello::IniFile::Parse(text);
    for (const char* key : {"Volume", "Threshold", "Release", "IsSaveTags"}) {
        (void)ini.ReadInteger("Settings", key, 1);
    }
    const std::string folder = ini.ReadString("Settings", "Output Folder", "");
    ini.WriteInteger("Settings", "Volume", 42);
    ini.WriteString("Settings", "Output Folder", text.substr(0, 300));

    const sarvello::IniFile again = sarvello::IniFile::Parse(ini.Text());
    if (again.ReadInteger("Settings", "Volume", -1) != 42) std::abort();

    (void)sarvello::Utf8ToLatin1(text);
    (void)sarvello::Latin1ToUtf8(text);
    (void)sarvello::ParseInteger(text);
    try {
        (void)sarvello::LimitNumericField(std::string(text.substr(0, 40)), 255);
    } catch (const sarvello::SarvelloError&) {
    }
    return 0;
}
