#include "core/Settings.h"
#include "core/State.h"

#include <algorithm>
#include <filesystem>

#include "core/IniFile.h"

namespace sarvello {

namespace {
constexpr const char* Section = "Settings";
// Beyond the five keys: written only once it has been on, so that a file of
// a user who never used it stays as it was.
constexpr const char* GaplessKey = "IsGaplessParts";
}  // namespace

std::string SettingsPathFor(const std::string& programPath) {
    std::filesystem::path path(programPath);
    path.replace_extension(".ini");
    return path.string();
}

void LoadSettings(State& s, const std::string& path) {
    const IniFile ini = IniFile::Load(path);
    s.Volume = ini.ReadInteger(Section, "Volume", 50);
    s.SilenceThreshold = ini.ReadInteger(Section, "Threshold", 10);
    s.SilencePause = ini.ReadInteger(Section, "Release", 1000);
    s.SaveTags = ini.ReadBool(Section, "IsSaveTags", false);
    s.SaveId3v2Tags = ini.ReadBool(Section, "IsSaveId3v2Tags", false);
    s.OutputFolder = ini.ReadString(Section, "Output Folder", "");
    s.GaplessParts = ini.ReadBool(Section, GaplessKey, false);
    s.LastOpenFolder = ini.ReadString(Section, "Last Open Folder", "");
    s.Volume = std::clamp(s.Volume, 0, 100);
}

void SaveSettings(const State& s, const std::string& path) {
    IniFile ini = IniFile::LoadToRewrite(path);
    ini.WriteInteger(Section, "Volume", s.Volume);
    ini.WriteInteger(Section, "Threshold", s.SilenceThreshold);
    ini.WriteInteger(Section, "Release", s.SilencePause);
    ini.WriteBool(Section, "IsSaveTags", s.SaveTags);
    ini.WriteString(Section, "Output Folder", s.OutputFolder);
    // Written once it has been on, so a file of a user who never used it keeps its five keys.
    if (s.SaveId3v2Tags || ini.ReadString(Section, "IsSaveId3v2Tags")) {
        ini.WriteBool(Section, "IsSaveId3v2Tags", s.SaveId3v2Tags);
    }
    if (s.GaplessParts || ini.ReadString(Section, GaplessKey)) ini.WriteBool(Section, GaplessKey, s.GaplessParts);
    // Written only once there is one, so a file of a run without any open
    // keeps its five keys.
    if (!s.LastOpenFolder.empty()) ini.WriteString(Section, "Last Open Folder", s.LastOpenFolder);
    ini.Save(path);
}

}  // namespace sarvello
