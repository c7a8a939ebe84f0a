/*
 * Reads a cut-line file once, within a size bound, and hands its bytes to the cue-sheet,
 * label-file or timestamp-list reader. It also writes a part table through the cue-sheet or
 * label-file writer. A TextList kind is settled only after reading, by the text itself. A cue
 * sheet's FILE name is compared with the source's file name, and a mismatch only adds a note.
 * Writing checks the cue-sheet track limit and that the target is not the source before either
 * writer runs.
 */
#include "formats/CutLineFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/Error.h"
#include "formats/CueSheetReader.h"
#include "formats/CueSheetWriter.h"
#include "formats/LabelFileReader.h"
#include "formats/LabelFileWriter.h"
#include "formats/SheetText.h"
#include "formats/TimestampListReader.h"

namespace sarvello {

namespace {

// Cue sheets and label files are small; this bounds what a wrong file can cost.
constexpr size_t MaxSheetBytes = size_t{16} << 20;

}  // namespace

// Only the extension counts, lowered first: "Album.CUE" is a cue sheet, while a name with no
// extension or ".txt" is a TextList.
CutLineFileKind CutLineFileKindOf(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".cue" ? CutLineFileKind::CueSheet : CutLineFileKind::TextList;
}

TrackList ReadCutLineFile(const std::string& path, CutLineFileKind kind, const std::string& sourcePath,
                          std::vector<std::string>& notes) {
    // The bytes are read once and then moved into whichever reader is chosen, so the text is not
    // copied again.
    std::string bytes = ReadSheetFile(path, MaxSheetBytes);
    if (kind == CutLineFileKind::TextList) {
        kind = LooksLikeTimestampList(bytes) ? CutLineFileKind::TimestampList : CutLineFileKind::LabelFile;
    }
    if (kind == CutLineFileKind::LabelFile) return ReadLabelFile(std::move(bytes));
    if (kind == CutLineFileKind::TimestampList) return ReadTimestampList(std::move(bytes), notes);
    CueSheet sheet = ReadCueSheet(std::move(bytes));
    namespace fs = std::filesystem;
    // Sheets written elsewhere name the file as it was there, often with a folder.
    std::string named = sheet.FileName;
    // Turning backslashes into slashes lets filename() drop a folder written with backslashes,
    // e.g. "rip\a.mp3" gives "a.mp3", even where the path type does not split at backslashes.
    std::replace(named.begin(), named.end(), '\\', '/');
    const std::string source = fs::path(sourcePath).filename().string();
    // A sheet without a FILE name gives no note, and the comparison is exact, case included.
    if (!named.empty() && fs::path(named).filename().string() != source) {
        notes.push_back("The cue sheet names the file \"" + sheet.FileName + "\"; its times are used for \"" +
                        source + "\".");
    }
    return std::move(sheet.Tracks);
}

void WriteCutLineFile(const std::string& path, CutLineFileKind kind, const SourceFile& source,
                      const StreamInfo& stream, const PartTable& parts, const TagFields& sourceTexts) {
    // Both checks throw before either writer is called, so a refused export leaves the target
    // untouched.
    if (kind == CutLineFileKind::CueSheet) CheckCueSheetFits(parts);
    if (SameFile(path, source.SourcePath)) {
        throw SarvelloError("\"" + path + "\" is the open MP3 file itself; cut lines are never written over it. "
                            "Choose another name.");
    }
    if (kind == CutLineFileKind::CueSheet) {
        WriteCueSheet(source, stream, parts, path, sourceTexts);
    } else {
        WriteLabelFile(source, stream, parts, path, sourceTexts);
    }
}

}  // namespace sarvello
