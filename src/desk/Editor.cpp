/*
 * Implements the editor commands on one Editor: each changes the session's part table through the
 * part functions, then RecordEditStep clears the saved flags of changed parts and hands the table
 * to the history. Opening and closing reset the view, the "Original File" texts and the history
 * together.
 */
#include "desk/Editor.h"

#include <algorithm>
#include <memory>

#include "core/Error.h"
#include "core/tags/GivenTags.h"
#include "formats/Id3v2PartTag.h"

namespace sarvello {

namespace {

// The source's ID3v2 texts; none when its tag cannot be read.
TagFields ReadSourceTexts(const SourceFile& source) {
    // Only SarvelloError is caught; any other exception reaches the caller.
    try {
        return Id3v2PartTag(source).SourceTexts();
    } catch (const SarvelloError&) {
        return {};
    }
}

}  // namespace

void CloseEditorFile(Editor& e) {
    CloseFile(e.Work);
    e.View = ViewState{};
    e.OriginalTexts.reset();
    e.SourceTexts = {};
    // The history restarts from the emptied table, so undo cannot bring back the closed file's
    // cuts.
    e.History.Start(e.Work.Parts);
}

void TakeOpenedFile(Editor& e, FileOpening& opening) {
    AdoptOpenedFile(e.Work, opening);
    e.View = ViewState{};
    e.OriginalTexts.reset();
    // Reads the source AdoptOpenedFile just moved in, so it must come after it.
    e.SourceTexts = ReadSourceTexts(e.Work.Source);
    e.History.Start(e.Work.Parts);
}

bool RecordEditStep(Editor& e) {
    // A part whose range or record changed since the last step is no longer
    // the file a split wrote.
    const auto before = std::make_unique<PartTable>();
    e.History.RestoreRecorded(*before, e.Work.Stream.FrameCount);
    ForgetChangedSaves(*before, e.Work.Parts);
    // Saved flags are cleared before Record, so their change belongs to the same step and undoing
    // it restores them.
    return e.History.Record(e.Work.Parts);
}

bool UndoEdit(Editor& e) { return e.History.Undo(e.Work.Parts, e.Work.Stream.FrameCount); }
bool RedoEdit(Editor& e) { return e.History.Redo(e.Work.Parts, e.Work.Stream.FrameCount); }

bool ClearCutLines(Editor& e) {
    if (e.Work.Stream.DurationSeconds == 0.0) return false;
    SetSinglePart(e.Work.Parts, e.Work.Stream.FrameCount);
    // True even when the table already was one part and no step resulted.
    RecordEditStep(e);
    return true;
}

PrepareResult PrepareParts(Editor& e, PrepareInput& input) {
    PartTable& parts = e.Work.Parts;
    const PrepareResult result = PrepareCutLines(parts, e.Work.Stream, e.Work.Peaks, e.Modes, e.Work.Settings, input);
    // Visual splitting prepares nothing: the lines placed by hand keep their records.
    const bool newLayout = e.Modes.ModeByParts || e.Modes.ModeByTime || e.Modes.ModeBySilence;
    if (result.Outcome == PrepareOutcome::Prepared && newLayout) StartPartRecords(e.Work.Source, parts, e.OriginalTexts);
    RecordEditStep(e);
    if (result.Outcome == PrepareOutcome::Prepared) parts.SelectedPart = 0;
    return result;
}

bool PlaceCutLine(Editor& e, int32_t frame) {
    if (!AddCutLine(e.Work.Parts, e.Work.Stream.FrameCount, frame)) return false;
    RecordEditStep(e);
    return true;
}

bool DeleteCutLine(Editor& e, int p) {
    if (!RemoveCut(e.Work.Parts, e.Work.Stream.FrameCount, p)) return false;
    RecordEditStep(e);
    return true;
}

void TickPart(Editor& e, int p, bool ticked) {
    if (p < 1 || p > e.Work.Parts.Count()) return;
    e.Work.Parts.PartUsed[PartTable::Slot(p)] = ticked ? 1 : 0;
    RecordEditStep(e);
    e.Work.Parts.SelectedPart = p;
}

int SetPartTags(Editor& e, int n, const TagFields& fields, bool edited) {
    PartTable& parts = e.Work.Parts;
    // Record 1 of an uncut file is the "Original File" record; the upper bound lets record 1
    // through even when Count() is 0, and GiveTags runs only for an edited, in-range n.
    const bool original = parts.PartCount <= 1 && n == 1;
    const bool stored = edited && n >= 1 && n <= std::max(parts.Count(), 1) &&
                        GiveTags(e.Work.Source, parts, n, {.Texts = fields});
    if (stored && original) e.OriginalTexts = fields;
    RecordEditStep(e);
    return stored ? n : 0;
}

}  // namespace sarvello
