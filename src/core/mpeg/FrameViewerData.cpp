/*
 * Collects per-frame header bytes and gains while the frame walk runs and turns them, with a
 * FrameIndex, into text rows and summary lines for the viewer. PrepareViewer must run before
 * RecordViewerRow stores anything; without it every row is skipped and Rows leaves the byte and
 * gain columns empty, still filling offsets and distances.
 */
#include "core/mpeg/FrameViewerData.h"

#include <algorithm>
#include <charconv>

namespace sarvello {

const std::array<const char*, FrameViewerData::ColumnCount> FrameViewerData::ColumnTitles = {
    "FrmPos", "FLength", "b1", "b2", "b3", "b4", "gain11", "gain21", "gain12", "gain22"};

void FrameViewerData::PrepareViewer() {
    // Cleared, so that a shorter file shows no bytes of the previous one.
    for (auto& a : HeaderBytes_) a.assign(ArraySize, 0);
    for (auto& a : Gains_) a.assign(ArraySize, 0);
}

void FrameViewerData::RecordViewerRow(int i, const SourceFile& source, int32_t offset,
                                      const std::array<uint8_t, 4>& gains) {
    // This size check is what makes an unprepared viewer ignore rows; ArraySize 2000 exceeds
    // RowCount 1001, so any accepted row fits.
    if (i < 0 || i >= RowCount || HeaderBytes_[0].size() < static_cast<size_t>(ArraySize)) return;
    const auto row = static_cast<size_t>(i);
    const auto& data = source.FileData;
    for (size_t k = 0; k < 4; ++k) {
        const int64_t pos = static_cast<int64_t>(offset) + static_cast<int64_t>(k);
        // A frame at offset 98 of a 100-byte file stores bytes 98 and 99, then zero for the two
        // past the end.
        HeaderBytes_[k][row] = pos >= 0 && pos < static_cast<int64_t>(data.size()) ? data[static_cast<size_t>(pos)] : 0;
        Gains_[k][row] = gains[k];
    }
}

std::vector<std::array<std::string, FrameViewerData::ColumnCount>> FrameViewerData::Rows(const FrameIndex& frames,
                                                                                        uint32_t frameCount) const {
    std::vector<std::array<std::string, ColumnCount>> rows(RowCount);
    const auto& offsets = frames.FrameOffsets;
    // Only frames below both frameCount and the table size get cells; the other rows stay empty
    // strings.
    const size_t count = std::min<size_t>(offsets.size(), frameCount);
    const bool recorded = HeaderBytes_[0].size() >= static_cast<size_t>(ArraySize);
    for (size_t i = 0; i < rows.size() && i < count; ++i) {
        auto& row = rows[i];
        row[0] = std::to_string(offsets[i]);
        // The last frame shown has no successor within count, so its length cell stays empty;
        // offsets 417 and 835 give 418 for the first.
        if (i + 1 < count) {
            row[1] = std::to_string(static_cast<int64_t>(offsets[i + 1]) - offsets[i]);
        }
        if (recorded) {
            for (size_t k = 0; k < 4; ++k) {
                row[2 + k] = std::to_string(HeaderBytes_[k][i]);
                row[6 + k] = std::to_string(Gains_[k][i]);
            }
        }
    }
    return rows;
}

std::vector<std::string> FrameViewerData::SummaryLines(const SourceFile& source, const StreamInfo& stream,
                                                       const FrameIndex& frames) const {
    std::vector<std::string> lines;
    if (source.HasId3v1) lines.emplace_back("TagV1.");
    if (source.HasId3v2) {
        lines.emplace_back("TagV2.");
        lines.push_back("TAGV.2 Size - " + std::to_string(source.Id3v2Size));
    }
    lines.push_back("First Frame Pos - " + std::to_string(stream.FirstFrameOffset));
    lines.push_back("Real Frames - " + std::to_string(stream.FrameCount));
    lines.push_back("Count Frames-" + std::to_string(frames.IndexedFrameCount));
    std::array<char, 64> buf{};
    // Without a precision, the general format prints the shortest form that reads back as the same
    // double.
    const auto res =
        std::to_chars(buf.data(), buf.data() + buf.size(), stream.FrameDuration, std::chars_format::general);
    lines.push_back("FrameTime - " + std::string(buf.data(), res.ptr));
    lines.push_back("FrameLength - " + std::to_string(stream.Decoder.FrameLength));
    return lines;
}

}  // namespace sarvello
