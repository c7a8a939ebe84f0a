/*
 * Plans and runs one split. PlanPartFiles turns the ticked parts into full paths, either numbered
 * or from a template. RunSplitJob checks those paths against the run's inputs and measures
 * loudness when tags or gain need it. It then claims the names in the run and hands the part
 * writer a set of callbacks. The callbacks look up maps built here (positions, steps, paths,
 * ReplayGain texts) by part number and capture locals by reference, so they serve only while
 * WriteParts runs inside this call. Each refusal before the claim calls GiveUp, so later inputs of
 * the run need not wait for this one.
 */
#include "session/SplitJob.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/parts/CutTimes.h"
#include "core/tags/PartTagTexts.h"
#include "formats/Id3v2PartTag.h"

namespace sarvello {

std::vector<std::pair<int, std::string>> PlanPartFiles(const Session& s, const std::optional<FileNameTemplate>& names,
                                                       const TagFields& sourceTexts) {
    std::vector<std::pair<int, std::string>> plan;
    // Template names already used in this plan; DistinctFileName gets it with each expanded name,
    // so two parts whose template expands alike still get separate names.
    std::set<std::string> usedNames;
    const std::string base = std::filesystem::path(s.Source.SourcePath).stem().string();
    // Numbering continues after the files of earlier splits: with WrittenPartCount 3, the first
    // planned part gets number 4, whatever its part number p.
    int number = s.Parts.WrittenPartCount;
    for (int p = 1; p <= s.Parts.Count(); ++p) {
        // Unticked parts and parts without a byte range take no number, so numbers run on over the
        // files written: with parts 1 and 3 ticked and WrittenPartCount 0, they get 1 and 2.
        if (!s.Parts.Used(p) || !PartByteRange(s.Source, s.Frames, s.Parts, p)) continue;
        ++number;
        if (names) {
            const TagFields texts = EffectivePartTexts(s.Parts, p, sourceTexts);
            const PartNameFields fields{base, texts.Title, texts.Artist, texts.Album, p};
            plan.emplace_back(p, s.Settings.OutputFolder + "/" + DistinctFileName(names->Expand(fields), usedNames));
        } else {
            // Without a template the name depends only on the source path, the folder and the
            // running number.
            plan.emplace_back(p, PartFileName(s.Source.SourcePath, s.Settings.OutputFolder, number));
        }
    }
    return plan;
}

PartWriteReport RunSplitJob(Session& s, const SplitJobOptions& o) {
    std::optional<SplitRun> alone;
    SplitRun* run = o.Run;
    size_t index = o.RunIndex;
    // Without a run, a run of the session's source alone is built in alone at index 0, so the same
    // checks and claim apply; it lives until this call returns.
    if (run == nullptr) {
        run = &alone.emplace(std::vector<std::string>{s.Source.SourcePath});
        index = 0;
    }

    // The source's ID3v2 tag, for the tags and for names from its texts.
    std::optional<Id3v2PartTag> id3v2;
    // The source's tag is read only when tags or template names need it; otherwise template texts
    // come from an empty TagFields.
    if (o.Id3v2Tags || o.Names) id3v2.emplace(s.Source);
    PartWriteReport refused;
    const auto plan = PlanPartFiles(s, o.Names, id3v2 ? id3v2->SourceTexts() : TagFields{});
    // Every path is checked before anything is measured or claimed; the first one that hits an
    // input ends this input's turn and returns with nothing written.
    for (const auto& [part, path] : plan) {
        if (const auto input = run->ReplacedInput(path)) {
            run->GiveUp(index);
            refused.Error = "Part " + std::to_string(part) + " would replace the source file \"" + *input +
                            "\". Nothing was written.";
            return refused;
        }
    }
    // The loudness of the parts to write, from the peak pass's energies.
    const bool measures = o.ReplayGainTags || o.Gain.TargetLufs || o.Gain.NoClip;
    // Loudness needs one energy per stream frame; fewer entries than FrameCount means the peak
    // pass did not run, and the job refuses.
    if (measures && s.Peaks.EnergyLeft.size() < s.Stream.FrameCount) {
        run->GiveUp(index);
        refused.Error = "The loudness of the parts was not measured (the peak pass did not run). Nothing was written.";
        return refused;
    }
    std::vector<FrameSpan> spans;
    for (const auto& entry : plan) spans.push_back(PartSpan(s.Parts, entry.first));
    // Steps are chosen when loudness is measured or fixed steps are asked for; otherwise each part
    // gets 0. chosen has one entry per span, in plan order.
    const std::vector<int> chosen = measures || o.Gain.Steps != 0 ? ChooseGainSteps(s.Peaks, s.Stream, spans, o.Gain)
                                                                  : std::vector<int>(spans.size(), 0);
    std::map<int, int> steps;
    for (size_t k = 0; k < plan.size(); ++k) {
        // Each span carries its steps so the ReplayGain measures below are of the parts as
        // written.
        spans[k].GainSteps = chosen[k];
        steps.emplace(plan[k].first, chosen[k]);
    }
    std::map<int, std::vector<std::pair<std::string, std::string>>> replayGain;
    if (o.ReplayGainTags) {
        // The album is measured once over all planned spans together, each track over its own span
        // alone.
        const LoudnessResult album = MeasureLoudness(s.Peaks, s.Stream, spans);
        for (size_t k = 0; k < plan.size(); ++k) {
            const LoudnessResult track = MeasureLoudness(s.Peaks, s.Stream, {spans[k]});
            auto& texts = replayGain[plan[k].first];
            if (track.IntegratedLufs) texts.emplace_back("REPLAYGAIN_TRACK_GAIN", ReplayGainText(ReplayGainDb(*track.IntegratedLufs)));
            texts.emplace_back("REPLAYGAIN_TRACK_PEAK", ReplayGainPeakText(track.SamplePeak));
            if (album.IntegratedLufs) texts.emplace_back("REPLAYGAIN_ALBUM_GAIN", ReplayGainText(ReplayGainDb(*album.IntegratedLufs)));
            texts.emplace_back("REPLAYGAIN_ALBUM_PEAK", ReplayGainPeakText(album.SamplePeak));
        }
    }

    // Claim waits for the earlier inputs, refuses if one took a name of this plan, and settles
    // this index either way, so no GiveUp is needed after it.
    refused.Error = run->Claim(index, plan);
    if (!refused.Error.empty()) return refused;

    PartWriteOptions additions;
    // A part's track number counts the parts this split writes.
    std::map<int, int> positions;
    // Positions count planned parts from 1 in plan order: planned parts 2, 5 and 6 get positions
    // 1, 2 and 3. The size is read before the entry is added.
    for (const auto& [part, path] : plan) positions.emplace(part, static_cast<int>(positions.size()) + 1);
    if (o.Id3v2Tags) {
        const int64_t lead = AudioLeadSamples(s.Source, s.Stream);
        const auto seconds = [](int64_t ticks) { return static_cast<double>(ticks) / TicksPerSecond; };
        // Captures positions, plan, replayGain and id3v2 by reference; valid only during
        // WriteParts.
        additions.Head = [&, lead, seconds](int p, bool sampleExact) {
            const double frame = s.Stream.FrameDuration;
            // Chapters count on the audio's own timeline, as players show it.
            const double begin = seconds(PartStartTicks(s.Stream, lead, s.Parts, p));
            const double end = seconds(PartEndTicks(s.Stream, lead, s.Parts, p));
            PartTagPlace place{positions.at(p), static_cast<int>(plan.size()), begin, end, frame, {}, {}};
            if (sampleExact) {
                // It plays from its cut to the next, the last part without the source's padding.
                const double stop = p == s.Parts.Count() ? std::min(end, seconds(PlayableEndTicks(s.Source, s.Stream))) : end;
                place.PlayedSeconds = std::max(0.0, stop - begin);
            } else {
                // Without sample-exact writing, the played length comes from the part's begin and
                // end in whole frames of duration frame.
                place.PlayedSeconds = PartEndSeconds(s.Parts, frame, p) - PartBeginSeconds(s.Parts, frame, p);
            }
            if (const auto texts = replayGain.find(p); texts != replayGain.end()) place.UserTexts = texts->second;
            return id3v2->Render(s.Parts, p, place);
        };
        // The ID3v1 track agrees with the TRCK a part gets from its place.
        additions.Id3v1Track = [&](int p) -> std::optional<uint8_t> {
            const int position = positions.at(p);
            // A part with its own track text gets nothing from here, and neither does a position
            // above 255, which the one ID3v1 byte cannot hold.
            if ((OwnPartTexts(s.Parts, p) & TrackField) != 0 || position > 255) return std::nullopt;
            return static_cast<uint8_t>(position);
        };
    }
    const std::map<int, std::string> paths(plan.begin(), plan.end());
    // The writer's second argument is not used; the path is always the planned one for the part.
    additions.Path = [&paths](int p, int) { return paths.at(p); };
    // The GainSteps callback is set only when some part has nonzero steps; a part missing from
    // steps gets 0.
    if (std::any_of(chosen.begin(), chosen.end(), [](int n) { return n != 0; })) {
        additions.GainSteps = [&steps](int p) {
            const auto it = steps.find(p);
            return it != steps.end() ? it->second : 0;
        };
    }
    // Checked again right before each part: a file written meanwhile (a part
    // of this run under a name the disk takes as another's) is not replaced.
    additions.Refuse = [&](int p, const std::string& path) -> std::string {
        const auto replaced = run->ReplacedFile(path);
        if (!replaced) return {};
        return "Part " + std::to_string(p) + " would replace " + *replaced +
               ". It and any later parts were not written.";
    };
    // Recording each written file lets later Refuse checks, of this input or another, find it.
    additions.Written = [&](int p, const std::string& path) { run->NoteWritten(index, p, path); };
    additions.Progress = o.Progress;
    additions.Stopped = o.Stopped;
    return WriteParts(s.Source, s.Stream, s.Frames, s.Parts, s.Settings, additions);
}

}  // namespace sarvello
