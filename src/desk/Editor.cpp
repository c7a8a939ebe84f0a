#include "desk/Editor.h"

#include "core/tags/GivenTags.h"

namespace sarvello {

namespace {

// After a cut of the uncut file (countBefore parts before it): every part
// after the first takes the texts set on "Original File", each keeping its
// own track number.
void GiveOriginalTexts(Editor& e, int32_t countBefore) {
    PartTable& parts = e.Work.Parts;
    if (!e.OriginalTexts || countBefore > 1 || parts.PartCount <= 1) return;
    GivenTags texts{.Texts = *e.OriginalTexts};
    texts.Texts.Track.clear();
    GiveTagsToParts(e.Work.Source, parts, texts, 2);
}

}  // namespace

void CloseEditorFile(Editor& e) {
    CloseFile(e.Work);
    e.View = ViewState{};
    e.OriginalTexts.reset();
    e.History.Start(e.Work.Parts);
}

void TakeOpenedFile(Editor& e, FileOpening& opening) {
    AdoptOpenedFile(e.Work, opening);
    e.View = ViewState{};
    e.OriginalTexts.reset();
    e.History.Start(e.Work.Parts);
}

bool RecordEditStep(Editor& e) { return e.History.Record(e.Work.Parts); }

bool UndoEdit(Editor& e) { return e.History.Undo(e.Work.Parts, e.Work.Stream.FrameCount); }
bool RedoEdit(Editor& e) { return e.History.Redo(e.Work.Parts, e.Work.Stream.FrameCount); }

bool ClearCutLines(Editor& e) {
    if (e.Work.Stream.DurationSeconds == 0.0) return false;
    SetSinglePart(e.Work.Parts, e.Work.Stream.FrameCount);
    RecordEditStep(e);
    return true;
}

PrepareResult PrepareParts(Editor& e, PrepareInput& input) {
    PartTable& parts = e.Work.Parts;
    const int32_t countBefore = parts.PartCount;
    const PrepareResult result = PrepareCutLines(parts, e.Work.Stream, e.Work.Peaks, e.Modes, e.Work.Settings, input);
    if (result.Outcome == PrepareOutcome::Prepared) GiveOriginalTexts(e, countBefore);
    RecordEditStep(e);
    if (result.Outcome == PrepareOutcome::Prepared) parts.SelectedPart = 0;
    return result;
}

bool PlaceCutLine(Editor& e, int32_t frame) {
    const int32_t countBefore = e.Work.Parts.PartCount;
    if (!AddCutLine(e.Work.Parts, e.Work.Stream.FrameCount, frame)) return false;
    GiveOriginalTexts(e, countBefore);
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

int SetPartTags(Editor& e, const TagFields& fields, bool edited) {
    PartTable& parts = e.Work.Parts;
    const bool original = parts.PartCount <= 1;
    const int n = original ? 1 : parts.SelectedPart;
    const bool stored = edited && n >= 1 && GiveTags(e.Work.Source, parts, n, {.Texts = fields});
    if (stored && original) e.OriginalTexts = fields;
    RecordEditStep(e);
    return stored ? n : 0;
}

}  // namespace sarvello
