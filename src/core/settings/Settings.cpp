#include "core/settings/Settings.h"

#include <algorithm>
#include <filesystem>

#include "core/settings/IniFile.h"

namespace sarvello {

namespace {
constexpr const char* Section = "Settings";
// Beyond the five keys: written only once it has been on, so that a file of
// a user who never used it stays as it was.
constexpr const char* GaplessKey = "IsGaplessParts";
constexpr const char* ShowLoudnessKey = "IsShowLoudness";
constexpr const char* NormalizeKey = "IsNormalizeLoudness";
constexpr const char* TargetKey = "LoudnessTarget";
constexpr int32_t DefaultTarget = -18;
}  // namespace

std::string SettingsPathFor(const std::string& programPath) {
    std::filesystem::path path(programPath);
    path.replace_extension(".ini");
    return path.string();
}

void LoadSettings(UserSettings& settings, const std::string& path) {
    const IniFile ini = IniFile::Load(path);
    settings.Volume = ini.ReadInteger(Section, "Volume", 50);
    settings.SilenceThreshold = ini.ReadInteger(Section, "Threshold", 10);
    settings.SilencePause = ini.ReadInteger(Section, "Release", 1000);
    settings.SaveTags = ini.ReadBool(Section, "IsSaveTags", false);
    settings.SaveId3v2Tags = ini.ReadBool(Section, "IsSaveId3v2Tags", false);
    settings.OutputFolder = ini.ReadString(Section, "Output Folder", "");
    settings.GaplessParts = ini.ReadBool(Section, GaplessKey, false);
    settings.ShowLoudness = ini.ReadBool(Section, ShowLoudnessKey, false);
    settings.NormalizeLoudness = ini.ReadBool(Section, NormalizeKey, false);
    settings.LoudnessTarget = std::clamp(ini.ReadInteger(Section, TargetKey, DefaultTarget), -70, 0);
    settings.LastOpenFolder = ini.ReadString(Section, "Last Open Folder", "");
    settings.Volume = std::clamp(settings.Volume, 0, 100);
}

void SaveSettings(const UserSettings& settings, const std::string& path, const std::string& base) {
    std::error_code ec;
    const bool fromBase = !base.empty() && base != path && !std::filesystem::exists(path, ec) &&
                          std::filesystem::is_regular_file(base, ec);
    IniFile ini = IniFile::LoadToRewrite(fromBase ? base : path);
    ini.WriteInteger(Section, "Volume", settings.Volume);
    ini.WriteInteger(Section, "Threshold", settings.SilenceThreshold);
    ini.WriteInteger(Section, "Release", settings.SilencePause);
    ini.WriteBool(Section, "IsSaveTags", settings.SaveTags);
    ini.WriteString(Section, "Output Folder", settings.OutputFolder);
    // Written once it has been on, so a file of a user who never used it keeps its five keys.
    if (settings.SaveId3v2Tags || ini.ReadString(Section, "IsSaveId3v2Tags")) {
        ini.WriteBool(Section, "IsSaveId3v2Tags", settings.SaveId3v2Tags);
    }
    for (const auto& [key, on] : {std::pair{GaplessKey, settings.GaplessParts},
                                  std::pair{ShowLoudnessKey, settings.ShowLoudness},
                                  std::pair{NormalizeKey, settings.NormalizeLoudness}}) {
        if (on || ini.ReadString(Section, key)) ini.WriteBool(Section, key, on);
    }
    if (settings.LoudnessTarget != DefaultTarget || ini.ReadString(Section, TargetKey)) {
        ini.WriteInteger(Section, TargetKey, settings.LoudnessTarget);
    }
    // Written only once there is one, so a file of a run without any open
    // keeps its five keys.
    if (!settings.LastOpenFolder.empty()) ini.WriteString(Section, "Last Open Folder", settings.LastOpenFolder);
    ini.Save(path);
}

}  // namespace sarvello
