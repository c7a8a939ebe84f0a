#pragma once
// What the desktop program edits, below its window and without Qt: the
// session of the open file, what only the window has of it (the view, the
// split-mode choice, the undo history, the texts set on the "Original File"
// record, playback, whether a job runs), and the commands a user gives that
// change the part table. The window turns controls into these commands and
// shows the result; the command line holds a Session alone.
//
// A command that changes the part table records one undoable step.

#include <optional>

#include "core/parts/SplitModes.h"
#include "core/tags/Id3v1.h"
#include "desk/FileOpening.h"
#include "desk/PartTableHistory.h"
#include "desk/PlaybackState.h"
#include "desk/ViewState.h"
#include "session/Session.h"

namespace sarvello {

struct Editor {
    Session Work;
    ViewState View;
    // Kept from file to file.
    SplitModeChoice Modes;
    // Undo and redo of the part table; belongs to the open file.
    PartTableHistory History;
    // The texts the user set on the "Original File" record of an uncut file;
    // the parts of its first cut take them.
    std::optional<TagFields> OriginalTexts;
    // The texts of the source's ID3v2 tag (title, artist, ...), read once
    // when the file was taken; empty where it has none.
    TagFields SourceTexts;
    // What plays and from where.
    PlaybackState Playback;
    PlayPosition Position;
    // A long job (an open, a split) runs: the commands that would conflict
    // with it are disabled.
    bool JobRunning = false;
};

// Closes the open file (CloseFile): the view, the history and the "Original
// File" texts go with it.
void CloseEditorFile(Editor& e);

// Takes a complete open (AdoptOpenedFile) as the open file, with a new view
// and a history that starts at its one part.
void TakeOpenedFile(Editor& e, FileOpening& opening);

// One undoable step when the part table changed since the last one; true when
// one was recorded. A part whose range or record changed since the last step
// stops being saved (ForgetChangedSaves).
bool RecordEditStep(Editor& e);

// Goes one step back or forward; false when there is none.
bool UndoEdit(Editor& e);
bool RedoEdit(Editor& e);

// One part from frame 0, as opening the file gives (a first line that Delete
// moved goes as well), keeping its record. False, and nothing changes,
// without an open file.
bool ClearCutLines(Editor& e);

// Prepare in the chosen split mode (PrepareCutLines). The new parts of a
// split mode start from the source's record and the texts set on "Original
// File" (StartPartRecords); Visual Splitting keeps the table and its records. A prepared or refused table is one step; a prepared
// one has no part selected.
PrepareResult PrepareParts(Editor& e, PrepareInput& input);

// Adds a cut line at `frame` (AddCutLine): the part split off starts from the
// record of the part it came from. True when it was added; throws as
// AddCutLine does.
bool PlaceCutLine(Editor& e, int32_t frame);

// Removes the cut line at the start of part p (RemoveCut); true when it went.
bool DeleteCutLine(Editor& e, int p);

// Ticks or unticks part p and selects it.
void TickPart(Editor& e, int p, bool ticked);

// Set in the tag panel: stores `fields` on record n, the one the panel shows
// (part 1 is "Original File" for an uncut file), but only when `edited`
// (something was typed since the panel was filled). Returns the record
// stored, or 0.
int SetPartTags(Editor& e, int n, const TagFields& fields, bool edited);

}  // namespace sarvello
