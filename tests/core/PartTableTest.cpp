#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Error.h"
#include "core/parts/PartTable.h"
#include "core/mpeg/StreamInfo.h"

namespace sarvello {
namespace {

constexpr uint32_t Frames = 1000;

// A stream of `frames` frames: what ClearCuts reads of the open file.
StreamInfo StreamOf(uint32_t frames) {
    StreamInfo stream;
    stream.FrameCount = frames;
    stream.DurationSeconds = frames * stream.FrameDuration;
    return stream;
}

// A table cut at the given lines (in slot order, unsorted allowed), with
// flags used[i]/saved[i] when given.
PartTable TableOf(const std::vector<int32_t>& cuts, const std::vector<uint8_t>& used = {},
                  const std::vector<uint8_t>& saved = {}) {
    PartTable s;
    s.PartCount = static_cast<int32_t>(cuts.size());
    for (size_t i = 0; i < cuts.size(); ++i) {
        s.CutFrames[i + 1] = cuts[i];
        s.PartUsed[i + 1] = used.empty() ? 1 : used[i];
        s.PartSaved[i + 1] = saved.empty() ? 0 : saved[i];
    }
    return s;
}

std::vector<int32_t> Cuts(const PartTable& s) {
    return {s.CutFrames.begin() + 1, s.CutFrames.begin() + 1 + s.PartCount};
}

struct Bounds {
    int32_t first, last;
    bool operator==(const Bounds&) const = default;
};

std::vector<Bounds> PartBounds(const PartTable& s) {
    std::vector<Bounds> out;
    for (size_t i = 1; i <= static_cast<size_t>(s.PartCount); ++i) out.push_back({s.PartFirstFrame[i], s.PartLastFrame[i]});
    return out;
}

TEST(PartTable, NormalizeSortsAndDerivesBoundsWithEmptyPart) {
    // Slots given out of order; their flags go with their lines (of two
    // lines on one frame, the lower slot comes last).
    PartTable s = TableOf({300, 100, 0, 100}, {1, 0, 1, 1}, {1, 0, 0, 0});
    NormalizeCuts(s, Frames);
    EXPECT_EQ(Cuts(s), (std::vector<int32_t>{0, 100, 100, 300}));
    // Part 2 is empty (last = first - 1); part 4 runs to the last frame.
    EXPECT_EQ(PartBounds(s), (std::vector<Bounds>{{0, 99}, {100, 99}, {100, 299}, {300, 999}}));
    EXPECT_EQ(s.PartFirstFrame[5], 999);  // the end sentinel
    EXPECT_EQ(s.PartUsed[3], 0);
    EXPECT_EQ(s.PartSaved[4], 1);
    EXPECT_EQ(s.PartSaved[1], 0);
}

TEST(PartTable, NormalizeTurnsNegativeCutsIntoZero) {
    PartTable s = TableOf({0, -40, 500});
    NormalizeCuts(s, Frames);
    EXPECT_EQ(Cuts(s), (std::vector<int32_t>{0, 0, 500}));
    EXPECT_EQ(PartBounds(s), (std::vector<Bounds>{{0, -1}, {0, 499}, {500, 999}}));
}

TEST(PartTable, DeleteCutShiftsFlagsAndRederivesBounds) {
    struct Case {
        int remove;
        std::vector<int32_t> cuts;
        std::vector<Bounds> bounds;
        std::vector<uint8_t> used;
    };
    const std::vector<Case> cases = {
        // Part 2 takes over the frames of the former part 3 and keeps its own
        // flags; the former part 4 moves down with its flags.
        {3, {0, 100, 300}, {{0, 99}, {100, 299}, {300, 999}}, {1, 0, 1}},
        // The last part now ends at the last frame.
        {4, {0, 100, 200}, {{0, 99}, {100, 199}, {200, 999}}, {1, 0, 1}},
        // Frames before the new first cut line belong to no part.
        {1, {100, 200, 300}, {{100, 199}, {200, 299}, {300, 999}}, {0, 1, 1}},
    };
    for (const Case& c : cases) {
        PartTable s = TableOf({0, 100, 200, 300}, {1, 0, 1, 1}, {0, 1, 0, 1});
        NormalizeCuts(s, Frames);
        s.SelectedPart = 2;
        ASSERT_TRUE(RemoveCut(s, Frames, c.remove)) << c.remove;
        EXPECT_EQ(s.PartCount, 3);
        EXPECT_EQ(s.SelectedPart, 0);
        EXPECT_EQ(Cuts(s), c.cuts) << c.remove;
        EXPECT_EQ(PartBounds(s), c.bounds) << c.remove;
        EXPECT_EQ(s.PartFirstFrame[4], 999) << c.remove;
        EXPECT_EQ((std::vector<uint8_t>{s.PartUsed[1], s.PartUsed[2], s.PartUsed[3]}), c.used) << c.remove;
    }
    // The saved flags travel the same way: removing cut 3 brings slot 4's flag down.
    PartTable s = TableOf({0, 100, 200, 300}, {}, {0, 1, 0, 1});
    NormalizeCuts(s, Frames);
    RemoveCut(s, Frames, 3);
    EXPECT_EQ(s.PartSaved[2], 1);
    EXPECT_EQ(s.PartSaved[3], 1);
}

TEST(PartTable, RemoveCutRefusesSilently) {
    PartTable s = TableOf({0, 500});
    NormalizeCuts(s, Frames);
    s.SelectedPart = 2;
    for (int c : {0, 3, -1}) {
        EXPECT_FALSE(RemoveCut(s, Frames, c)) << c;
        EXPECT_EQ(s.PartCount, 2);
        EXPECT_EQ(s.SelectedPart, 2);
    }
    PartTable single = TableOf({0});
    NormalizeCuts(single, Frames);
    EXPECT_FALSE(RemoveCut(single, Frames, 1));
    EXPECT_EQ(single.PartCount, 1);
}

TEST(PartTable, ClearCutsKeepsTheFirstCutLine) {
    PartTable s = TableOf({250, 400, 600}, {0, 1, 1}, {1, 1, 1});
    NormalizeCuts(s, Frames);
    s.SelectedPart = 3;
    ASSERT_TRUE(ClearCuts(s, StreamOf(Frames)));
    EXPECT_EQ(s.PartCount, 1);
    EXPECT_EQ(s.CutFrames[1], 250);
    EXPECT_EQ(PartBounds(s), (std::vector<Bounds>{{250, 999}}));
    EXPECT_EQ(s.PartFirstFrame[2], 999);
    EXPECT_EQ(s.PartUsed[1], 1);
    EXPECT_EQ(s.PartSaved[1], 0);
    EXPECT_EQ(s.SelectedPart, 0);

    PartTable negative = TableOf({-5, 10});
    ASSERT_TRUE(ClearCuts(negative, StreamOf(Frames)));
    EXPECT_EQ(negative.CutFrames[1], 0);
}

TEST(PartTable, ANewFileGetsOnePartFromFrameZero) {
    // Cut line 1 where a drag or a deletion of the former file left it, on a
    // table larger and longer than the new file's.
    PartTable s = TableOf({3000, 3500, 4000}, {0, 1, 1}, {1, 1, 1});
    NormalizeCuts(s, 5000);
    s.SelectedPart = 2;
    SetSinglePart(s, Frames);
    EXPECT_EQ(Cuts(s), (std::vector<int32_t>{0}));
    EXPECT_EQ(PartBounds(s), (std::vector<Bounds>{{0, 999}}));
    EXPECT_EQ(s.PartFirstFrame[2], 999);
    EXPECT_EQ(s.PartUsed[1], 1);
    EXPECT_EQ(s.PartSaved[1], 0);
    EXPECT_EQ(s.SelectedPart, 0);
}

TEST(PartTable, ClearCutsWithoutFileDoesNothing) {
    PartTable s = TableOf({0, 500});
    StreamInfo closed = StreamOf(Frames);
    closed.DurationSeconds = 0;
    EXPECT_FALSE(ClearCuts(s, closed));
    EXPECT_EQ(s.PartCount, 2);
}

TEST(PartTable, AddCutLineNeedsTenFramesToTheEnd) {
    PartTable s = TableOf({0, 500});
    NormalizeCuts(s, Frames);
    EXPECT_FALSE(AddCutLine(s, Frames, 990));  // 990 + 10 is not below 1000
    EXPECT_EQ(s.PartCount, 2);
    s.PartSaved[3] = 1;  // left over from an earlier, longer table
    s.PartUsed[3] = 0;
    ASSERT_TRUE(AddCutLine(s, Frames, 200));
    EXPECT_EQ(Cuts(s), (std::vector<int32_t>{0, 200, 500}));
    // The new part is ticked and unsaved, whatever its slot held before.
    EXPECT_EQ(s.PartUsed[2], 1);
    EXPECT_EQ(s.PartSaved[2], 0);
    EXPECT_EQ(s.PartSaved[3], 0);
    ASSERT_TRUE(AddCutLine(s, Frames, 989));
    EXPECT_EQ(s.PartLastFrame[4], 999);
    EXPECT_EQ(s.PartFirstFrame[4], 989);
}

TEST(PartTable, AddCutLineRefusesAtTheLimit) {
    constexpr uint32_t frames = 100000;
    PartTable s;
    s.PartCount = MaxParts;
    for (int i = 1; i <= MaxParts; ++i) s.CutFrames[static_cast<size_t>(i)] = (i - 1) * 10;
    NormalizeCuts(s, frames);
    const PartTable before = s;
    try {
        AddCutLine(s, frames, 5);
        FAIL() << "a 1000th part was added";
    } catch (const SarvelloError& e) {
        EXPECT_NE(std::string(e.what()).find("999"), std::string::npos) << e.what();
    }
    EXPECT_EQ(s.PartCount, MaxParts);
    EXPECT_EQ(s.CutFrames, before.CutFrames);
    EXPECT_EQ(s.PartFirstFrame, before.PartFirstFrame);
}

std::vector<int32_t> Offsets(const PartTable& s) {
    return {s.CutOffsets.begin() + 1, s.CutOffsets.begin() + 1 + s.PartCount};
}

// A cut line's sample offset (from a time) is part of the line: it goes where
// the line goes through every edit, and a line placed by hand has none.
TEST(PartTable, CutOffsetsGoWithTheirLines) {
    struct Case {
        const char* what;
        void (*edit)(PartTable&);
        std::vector<int32_t> cuts, offsets;
    };
    const Case cases[] = {
        {"sorted", [](PartTable&) {}, {0, 100, 300, 300, 600}, {0, -40, -7, 90, 5}},
        {"deleted", [](PartTable& s) { RemoveCut(s, Frames, 2); }, {0, 300, 300, 600}, {0, -7, 90, 5}},
        {"added by hand", [](PartTable& s) { ASSERT_TRUE(AddCutLine(s, Frames, 200)); },
         {0, 100, 200, 300, 300, 600}, {0, -40, 0, -7, 90, 5}},
        {"one line left", [](PartTable& s) { ClearCuts(s, StreamOf(Frames)); }, {0}, {0}},
        {"a new file", [](PartTable& s) { SetSinglePart(s, Frames); }, {0}, {0}},
        // A line moved onto frame 0 or before it is the start of the file.
        {"moved before the start", [](PartTable& s) { s.CutFrames[5] = -3; NormalizeCuts(s, Frames); },
         {0, 0, 100, 300, 300}, {0, 0, -40, -7, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Slots out of order; two lines on frame 300 go by their offsets.
        PartTable s = TableOf({0, 600, 300, 100, 300});
        s.CutOffsets = {0, 0, 5, 90, -40, -7};
        NormalizeCuts(s, Frames);
        c.edit(s);
        EXPECT_EQ(Cuts(s), c.cuts);
        EXPECT_EQ(Offsets(s), c.offsets);
    }
    // Clearing keeps the first line as it is, offset and all.
    PartTable first = TableOf({250, 400});
    first.CutOffsets[1] = 12;
    ClearCuts(first, StreamOf(Frames));
    EXPECT_EQ(Offsets(first), std::vector<int32_t>{12});
}

// Everything that belongs to a part goes with the line that starts it, so a
// part's record, own texts and tick stay with its audio; the track byte stays
// with the place (parts are numbered by place) unless the part was given a
// track of its own. A new line's part starts from the record of the part it
// splits, without its own track.
TEST(PartTable, PartRecordsGoWithTheirLines) {
    // Each part named by a letter in its title, its track byte its place.
    auto named = [](const std::vector<int32_t>& cuts) {
        PartTable s = TableOf(cuts);
        s.PartTexts.resize(MaxPartSlots);
        for (int p = 1; p < MaxPartSlots; ++p) {
            Id3v1Record& r = s.PartTags[PartTable::Slot(p)];
            r[0] = 'T', r[1] = 'A', r[2] = 'G';
            r[id3v1::TitleOffset] = static_cast<uint8_t>('A' + (p - 1) % 26);
            r[id3v1::TrackOffset] = static_cast<uint8_t>(p);
        }
        return s;
    };
    auto titles = [](const PartTable& s) {
        std::string out;
        for (int p = 1; p <= s.Count(); ++p) out.push_back(static_cast<char>(s.Tag(p)[id3v1::TitleOffset]));
        return out;
    };
    auto tracks = [](const PartTable& s) {
        std::vector<int> out;
        for (int p = 1; p <= s.Count(); ++p) out.push_back(s.Tag(p)[id3v1::TrackOffset]);
        return out;
    };
    auto ticks = [](const PartTable& s) {
        std::string out;
        for (int p = 1; p <= s.Count(); ++p) out.push_back(s.Used(p) ? 'x' : '-');
        return out;
    };
    struct Case {
        const char* what;
        void (*edit)(PartTable&);
        std::string titles, ticks;
        std::vector<int> tracks;
    };
    const Case cases[] = {
        {"the line of part 2 removed", [](PartTable& s) { RemoveCut(s, Frames, 2); }, "ACD", "x-x", {1, 2, 3}},
        {"a line added inside part 1", [](PartTable& s) { ASSERT_TRUE(AddCutLine(s, Frames, 50)); }, "AABCD", "xxx-x",
         {1, 2, 3, 4, 5}},
        {"a line added inside part 3", [](PartTable& s) { ASSERT_TRUE(AddCutLine(s, Frames, 450)); }, "ABCCD", "xx-xx",
         {1, 2, 3, 4, 5}},
        {"line 2 dragged past line 3", [](PartTable& s) { s.CutFrames[2] = 500; NormalizeCuts(s, Frames); }, "ACBD",
         "x-xx", {1, 2, 3, 4}},
        {"line 4 dragged before the start", [](PartTable& s) { s.CutFrames[4] = -5; NormalizeCuts(s, Frames); }, "ADBC",
         "xxx-", {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PartTable s = named({0, 100, 300, 600});
        s.PartUsed[3] = 0;
        DerivePartBounds(s, Frames);
        c.edit(s);
        EXPECT_EQ(titles(s), c.titles);
        EXPECT_EQ(ticks(s), c.ticks);
        EXPECT_EQ(tracks(s), c.tracks);
    }

    // A track of its own goes with the part; the part split off it gets none.
    PartTable own = named({0, 100, 300});
    own.PartTexts[3].Track = "3/3";
    own.PartTexts[3].Title = "Cee";
    ASSERT_TRUE(AddCutLine(own, Frames, 50));
    EXPECT_EQ(own.PartTexts[4].Track, "3/3");
    EXPECT_EQ(own.Tag(4)[id3v1::TrackOffset], 3);
    ASSERT_TRUE(AddCutLine(own, Frames, 500));
    EXPECT_EQ(own.PartTexts[5].Title, "Cee");
    EXPECT_FALSE(own.PartTexts[5].Track.has_value());
    EXPECT_EQ(own.Tag(5)[id3v1::TrackOffset], 5);
}

// A part stays saved only while its range and its record are the ones written.
TEST(PartTable, SavedPartsWhoseRangeOrRecordChangedAreSavedNoMore) {
    const PartTable written = TableOf({0, 100, 300, 600}, {1, 1, 1, 1}, {1, 1, 1, 1});
    struct Case {
        const char* what;
        void (*edit)(PartTable&);
        std::string saved;
    };
    const Case cases[] = {
        {"nothing changed", [](PartTable&) {}, "SSSS"},
        {"line 3 moved", [](PartTable& s) { s.CutFrames[3] = 310; NormalizeCuts(s, Frames); }, "S--S"},
        {"line 2 removed", [](PartTable& s) { RemoveCut(s, Frames, 2); }, "-SS"},
        {"a line added in part 4", [](PartTable& s) { ASSERT_TRUE(AddCutLine(s, Frames, 700)); }, "SSS--"},
        {"part 2 retitled", [](PartTable& s) { s.PartTags[2][id3v1::TitleOffset] = 'Z'; }, "S-SS"},
        {"a sample offset on line 3", [](PartTable& s) { s.CutOffsets[3] = 17; }, "S--S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PartTable s = written;
        DerivePartBounds(s, Frames);
        PartTable before = s;
        c.edit(s);
        ForgetChangedSaves(before, s);
        std::string saved;
        for (int p = 1; p <= s.Count(); ++p) saved.push_back(s.Saved(p) ? 'S' : '-');
        EXPECT_EQ(saved, c.saved);
    }
}

TEST(PartTable, StatusTexts) {
    PartTable s = TableOf({0, 100, 200, 300}, {1, 1, 0, 0}, {1, 0, 1, 0});
    EXPECT_EQ(PartStatusText(s, 1), "Saved");
    EXPECT_EQ(PartStatusText(s, 2), "Prepared");
    EXPECT_EQ(PartStatusText(s, 3), "Not Used");
    EXPECT_EQ(PartStatusText(s, 4), "Not Used");
    EXPECT_EQ(PartStatusText(s, 0), "");
    EXPECT_EQ(PartStatusText(s, 5), "");
}

}  // namespace
}  // namespace sarvello
