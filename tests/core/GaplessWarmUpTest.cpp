#include "core/mpeg/GaplessWarmUp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GaplessFixture.h"
#include "IndexedStream.h"
#include "core/mpeg/Layer3.h"

using namespace sarvello;
using namespace sarvello::test;

TEST(GaplessWarmUp, CopiesAGranuleBackAfterACarrierInPhase) {
    struct Case {
        const char* what;
        std::initializer_list<uint8_t> header;
        int length;
        uint32_t first;
        bool statesDelay;
        uint32_t silent;
        bool carrier;
        uint32_t copyFirst;
    } cases[] = {
        {"start of a trimmed source", Mpeg1Joint, 417, 0, true, 0, false, 0},
        {"start of an untrimmed source", Mpeg1Joint, 417, 0, false, 1, false, 0},
        {"untrimmed MPEG-1 mono", Mpeg1Mono, 417, 0, false, 2, false, 0},
        {"untrimmed MPEG-2 mono", Mpeg2Mono, 208, 0, false, 4, false, 0},
        // Frame 1 follows frame 0 as in the stream: nothing but the copy.
        {"MPEG-1 second frame", Mpeg1Joint, 417, 1, true, 0, false, 0},
        {"MPEG-2 third frame", Mpeg2Stereo, 208, 2, true, 0, false, 0},
        {"MPEG-1 stereo", Mpeg1Joint, 417, 40, true, 0, true, 39},
        {"MPEG-1 stereo, odd", Mpeg1Joint, 417, 41, true, 0, true, 40},
        // Two warm-up frames; odd frames get a third.
        {"MPEG-1 mono, even", Mpeg1Mono, 417, 40, true, 0, true, 39},
        {"MPEG-1 mono, odd", Mpeg1Mono, 417, 41, true, 1, true, 40},
        {"MPEG-2 stereo, odd", Mpeg2Stereo, 208, 41, true, 0, true, 39},
        {"MPEG-2 stereo, even", Mpeg2Stereo, 208, 40, true, 1, true, 38},
        // Phase 4: three warm-up frames match 3 (mod 4), four match 0; the
        // others cannot be matched within four.
        {"MPEG-2 mono, 3 mod 4", Mpeg2Mono, 208, 43, true, 0, true, 41},
        {"MPEG-2 mono, 0 mod 4", Mpeg2Mono, 208, 44, true, 1, true, 42},
        {"MPEG-2 mono, 1 mod 4", Mpeg2Mono, 208, 45, true, 0, true, 43},
        {"MPEG-2 mono, 2 mod 4", Mpeg2Mono, 208, 46, true, 0, true, 44},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FileParts st = DescribedStream(c.header, c.length, 60);
        const GaplessWarmUp plan = PlanGaplessWarmUp(st.Source, st.Stream, st.Frames, c.first, c.statesDelay);
        EXPECT_EQ(plan.SilentFrames, c.silent);
        EXPECT_EQ(plan.Carrier, c.carrier);
        EXPECT_EQ(plan.CopyFirst, c.copyFirst);
        EXPECT_EQ(plan.CopyEnd, c.first);
        EXPECT_LE(plan.Frames(), MaxGaplessWarmUpFrames);
        EXPECT_TRUE(plan.ReservoirBytes.empty());  // no frame here reaches back
    }
}

// Every frame the part file decodes before and at the part's first frame
// finds the main data it reaches back into, byte for byte as in the source:
// the carrier's area, the copies' areas and the first frame's area laid end to
// end, the way a decoder's reservoir holds them.
TEST(GaplessWarmUp, HoldsTheReservoirOfEveryCutOfTheFixtures) {
    for (const char* name : {"mono22_deep.mp3", "vbr.mp3", "crc.mp3", "mono.mp3", "mono8k.mp3", "mpeg2_22k.mp3"}) {
        SCOPED_TRACE(name);
        const FileParts st = WalkedFixtureParts(name);
        const std::vector<uint8_t>& data = st.Source.FileData;
        const std::vector<int32_t>& offsets = st.Frames.FrameOffsets;
        // The source's main data end to end, and where each frame's area starts in it.
        std::vector<uint8_t> stream;
        std::vector<size_t> areaAt;
        std::vector<int32_t> begins;
        for (uint32_t k = 0; k < st.Stream.FrameCount; ++k) {
            const auto reach = ReadLayer3Reach(data, offsets[k], 0);
            ASSERT_TRUE(reach);
            areaAt.push_back(stream.size());
            begins.push_back(reach->MainDataBegin);
            const auto from = data.begin() + offsets[k] + reach->MainDataOffset;
            stream.insert(stream.end(), from, data.begin() + offsets[k] + reach->FrameLength);
        }
        size_t deepest = 0;  // frames the deepest carrier gathers bytes from
        for (uint32_t a = 1; a + 1 < st.Stream.FrameCount; ++a) {
            SCOPED_TRACE(a);
            const GaplessWarmUp plan = PlanGaplessWarmUp(st.Source, st.Stream, st.Frames, a, true);
            ASSERT_LE(plan.Frames(), MaxGaplessWarmUpFrames);
            if (!plan.Carrier) {
                ASSERT_EQ(plan.CopyFirst, 0u);
                continue;
            }
            // The reservoir as the part file fills it: the carrier's bytes,
            // then the areas of the copies and of the first frame.
            std::vector<uint8_t> part = plan.ReservoirBytes;
            part.insert(part.end(), stream.begin() + static_cast<std::ptrdiff_t>(areaAt[plan.CopyFirst]),
                        stream.begin() + static_cast<std::ptrdiff_t>(areaAt[a + 1]));
            const size_t carrierBytes = plan.ReservoirBytes.size();
            for (uint32_t k = plan.CopyFirst; k <= a; ++k) {
                const size_t at = carrierBytes + areaAt[k] - areaAt[plan.CopyFirst];
                const auto back = static_cast<size_t>(begins[k]);
                ASSERT_GE(at, back) << "frame " << k << " reaches before the carrier's bytes";
                EXPECT_TRUE(std::equal(part.begin() + static_cast<std::ptrdiff_t>(at - back),
                                       part.begin() + static_cast<std::ptrdiff_t>(at),
                                       stream.begin() + static_cast<std::ptrdiff_t>(areaAt[k] - back)))
                    << "frame " << k;
            }
            const auto pieces = ReservoirPieces(st.Source, st.Frames, st.Stream.Decoder.FreeFormatLength,
                                                plan.CopyFirst, static_cast<int32_t>(carrierBytes));
            ASSERT_TRUE(pieces);
            deepest = std::max(deepest, pieces->size());
        }
        if (std::string(name) == "mono22_deep.mp3") {
            EXPECT_GE(deepest, 8u);
        }
    }
}
