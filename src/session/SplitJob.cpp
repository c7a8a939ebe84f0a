#include "session/SplitJob.h"

#include <filesystem>
#include <set>
#include <string>

#include "core/PartTagTexts.h"
#include "formats/Id3v2PartTag.h"

namespace sarvello {

PartWriteReport RunSplitJob(Session& s, const SplitJobOptions& o) {
    PartWriteOptions additions;
    std::optional<Id3v2PartTag> id3v2;
    if (o.Id3v2Tags) {
        id3v2.emplace(s.Source);
        additions.Head = [&](int p) { return id3v2->Render(s.Parts, p); };
    }
    std::set<std::string> usedNames;
    if (o.Names) {
        const std::string base = std::filesystem::path(s.Source.SourcePath).stem().string();
        additions.Path = [&, base](int p, int) {
            const TagFields texts = PartTagTexts(s.Parts, p);
            const PartNameFields fields{base, texts.Title, texts.Artist, texts.Album, p};
            return s.Settings.OutputFolder + "/" + DistinctFileName(o.Names->Expand(fields), usedNames);
        };
    }
    additions.Progress = o.Progress;
    additions.Stopped = o.Stopped;
    return WriteParts(s.Source, s.Stream, s.Frames, s.Parts, s.Settings, additions);
}

}  // namespace sarvello
