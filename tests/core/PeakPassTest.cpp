/*
 * These tests check the peak pass. It pulls one frame of 16-bit little-endian PCM per Read from a
 * PcmSource, splits interleaved left and right samples, and stores each frame's maximum and
 * minimum per channel in the four parallel PeakTable arrays, reporting progress through
 * ProgressState and optional callbacks. BufferSource feeds a fixed sample buffer and can cut any
 * request short. MakeParts builds the stream and table state, and PeaksOf reads one table entry
 * back. The building blocks DeinterleaveFrame, MeasureFramePeaks and MeasurePcmFrame are also
 * tested on their own, and the last is compared with the first two.
 */
#include "core/analysis/PeakPass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace sarvello;

namespace sarvello {
// Lets gtest print a FramePeaks in failure messages, in the order max left, min left, max right,
// min right.
void PrintTo(const FramePeaks& p, std::ostream* os) {
    *os << "{" << p.MaxLeft << "," << p.MinLeft << "," << p.MaxRight << "," << p.MinRight << "}";
}
}  // namespace sarvello

namespace {

// PCM from a fixed buffer; each request can be cut short to `limits[i]` bytes.
class BufferSource : public PcmSource {
public:
    explicit BufferSource(std::vector<int16_t> samples) : samples_(std::move(samples)) {}
    // Entry i caps the i-th Read to that many bytes. Reads past the end of this vector are limited
    // only by the data that remains.
    std::vector<size_t> limits;  // per request; missing entries: no limit
    // Counts every Read call, including calls that deliver zero bytes.
    size_t requests = 0;

    size_t Read(uint8_t* out, size_t bytes) override {
        // Returns fewer bytes once the buffer runs out. For example, 16 samples are 32 bytes, so
        // with pos_ at 28 a request for 16 gets 4. pos_ never passes the end, so the subtraction
        // cannot wrap.
        size_t n = std::min(bytes, samples_.size() * 2 - pos_);
        if (requests < limits.size()) n = std::min(n, limits[requests]);
        ++requests;
        // Copying starts at a byte offset, so a limit may end a request in the middle of a sample.
        std::memcpy(out, reinterpret_cast<const uint8_t*>(samples_.data()) + pos_, n);
        pos_ += n;
        return n;
    }

private:
    std::vector<int16_t> samples_;
    size_t pos_ = 0;
};

// What the pass reads and writes.
struct PassParts {
    StreamInfo Stream;
    PeakTable Peaks;
    ProgressState Progress;
};

// Each array gets 2*frames+11 entries, for example 13 for one frame. Entries past the last frame
// exist only so tests can check that they stay zero.
PassParts MakeParts(uint32_t frames, int32_t channels, int32_t samplesPerFrame) {
    PassParts st;
    st.Stream.FrameCount = frames;
    st.Stream.Channels = channels;
    st.Stream.SamplesPerFrame = samplesPerFrame;
    // Widening before the multiply keeps a large frame count from overflowing 32 bits.
    size_t n = 2 * size_t{frames} + 11;
    st.Peaks.PeakMaxLeft.assign(n, 0);
    st.Peaks.PeakMinLeft.assign(n, 0);
    st.Peaks.PeakMaxRight.assign(n, 0);
    st.Peaks.PeakMinRight.assign(n, 0);
    return st;
}

// Holds one table entry in the same field order as FramePeaks. The defaulted == compares all four
// values.
struct Peaks {
    int16_t maxL, minL, maxR, minR;
    bool operator==(const Peaks&) const = default;
};

Peaks PeaksOf(const PassParts& st, size_t j) {
    const PeakTable& t = st.Peaks;
    return {t.PeakMaxLeft[j], t.PeakMinLeft[j], t.PeakMaxRight[j], t.PeakMinRight[j]};
}

void PrintTo(const Peaks& p, std::ostream* os) {
    *os << "{" << p.maxL << "," << p.minL << "," << p.maxR << "," << p.minR << "}";
}

}  // namespace

// The -32768 row pins down the start values: the left maximum reports -32767 when no sample beats
// it, while the right maximum reports -32768.
TEST(PeakPass, MeasuresEachFrameWithTheFixedStartValues) {
    // Four samples per frame, two channels: left, right interleaved.
    struct Case {
        const char* what;
        std::vector<int16_t> frame;  // l0 r0 l1 r1 ...
        Peaks expected;
    } cases[] = {
        {"ordinary", {100, -5, -200, 7, 300, 0, -50, 3}, {300, -200, 7, -5}},
        {"digital silence", {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}},
        {"both channels at -32768",
         {-32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768},
         {-32767, -32768, -32768, -32768}},
        {"both channels at 32767", {32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767},
         {32767, 32767, 32767, 32767}},
        {"full swing", {-32768, 32767, 32767, -32768, 0, 0, 1, -1}, {32767, -32768, 32767, -32768}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One frame of four stereo samples is 16 bytes, exactly the eight values in each case.
        PassParts st = MakeParts(1, 2, 4);
        BufferSource src(c.frame);
        RunPeakPass(st.Stream, st.Peaks, st.Progress, src);
        EXPECT_EQ(PeaksOf(st, 0), c.expected);
        EXPECT_EQ(PeaksOf(st, 1), (Peaks{0, 0, 0, 0}));  // entry FrameCount stays 0
    }
}

TEST(PeakPass, MonoFillsLeftAndLeavesRightAtZero) {
    PassParts st = MakeParts(3, 1, 4);
    // Each mono frame is 4 samples (8 bytes). Frame 1 is all -32768, which again gives -32767 as
    // the left maximum, and the right arrays are never touched.
    BufferSource src({5, -6, 7, -8, -32768, -32768, -32768, -32768, 1000, 2000, -3000, 0});
    RunPeakPass(st.Stream, st.Peaks, st.Progress, src);
    EXPECT_EQ(PeaksOf(st, 0), (Peaks{7, -8, 0, 0}));
    EXPECT_EQ(PeaksOf(st, 1), (Peaks{-32767, -32768, 0, 0}));
    EXPECT_EQ(PeaksOf(st, 2), (Peaks{2000, -3000, 0, 0}));
}

TEST(PeakPass, UndeliveredBytesCountAsSilenceNotAsThePreviousFrame) {
    // Frame 0 is loud; frame 1's request is cut short after one sample pair
    // and frame 2's delivers nothing at all.
    std::vector<int16_t> pcm = {9000, -9000, 9000, -9000, 9000, -9000, 9000, -9000,
                                -4, 4,       -4,    4,     -4,    4,     -4,    4};
    PassParts st = MakeParts(3, 2, 4);
    BufferSource src(pcm);
    // Frame 0 gets its full 16 bytes. Frame 1 gets only the pair (-4, 4) and the rest of its 16
    // bytes count as zeros. Frame 2 gets nothing, even though the buffer still holds data.
    src.limits = {16, 4, 0};
    RunPeakPass(st.Stream, st.Peaks, st.Progress, src);
    // Left is a constant 9000, so its max and min are both 9000. Right is a constant -9000.
    EXPECT_EQ(PeaksOf(st, 0), (Peaks{9000, 9000, -9000, -9000}));
    // The left samples are -4,0,0,0 (max 0, min -4) and the right samples are 4,0,0,0 (max 4, min
    // 0).
    EXPECT_EQ(PeaksOf(st, 1), (Peaks{0, -4, 4, 0}));
    EXPECT_EQ(PeaksOf(st, 2), (Peaks{0, 0, 0, 0}));
}

TEST(PeakPass, OneRequestPerFrameOfTheFrameSize) {
    // Each request is 1152 × 2 channels × 2 bytes = 4608 bytes. The 100 extra samples show that
    // the pass stops after FrameCount frames.
    PassParts st = MakeParts(5, 2, 1152);
    BufferSource src(std::vector<int16_t>(5 * 1152 * 2 + 100, 1));
    RunPeakPass(st.Stream, st.Peaks, st.Progress, src);
    EXPECT_EQ(src.requests, 5u);

    PassParts none = MakeParts(0, 2, 1152);
    BufferSource unused({1, 2, 3});
    std::vector<std::string> texts;
    // The empty argument is the percent callback; the lambda collects the texts.
    RunPeakPass(none.Stream, none.Peaks, none.Progress, unused, {},
                [&](const std::string& t) { texts.push_back(t); });
    EXPECT_EQ(unused.requests, 0u);
    EXPECT_EQ(texts, std::vector<std::string>{"Calculating Peaks"});
    // With no frames, only the opening text appears, and the percent stays at 0.
    EXPECT_EQ(none.Progress.ProgressPercent, 0.0);
}

TEST(PeakPass, ProgressTextsAppearOncePerPointAndNeverReach100) {
    // For 1000 mono frames, the percent callback sees frame i as i/10: 0.0, 0.1, ... 99.9. The
    // text callback fires only once the percent has grown a whole point past LastShownPercent.
    PassParts st = MakeParts(1000, 1, 2);
    BufferSource src(std::vector<int16_t>(2000, 0));
    std::vector<std::string> texts;
    std::vector<double> progress;
    std::vector<double> shownWhen;  // ProgressPercent when each text came
    RunPeakPass(
        st.Stream, st.Peaks, st.Progress, src, [&](double p) { progress.push_back(p); },
        [&](const std::string& t) {
            texts.push_back(t);
            // Reading the state inside the callback shows that ProgressPercent is already updated
            // when the text arrives.
            shownWhen.push_back(st.Progress.ProgressPercent);
        });
    ASSERT_EQ(progress.size(), 1000u);
    EXPECT_EQ(progress.front(), 0.0);
    EXPECT_DOUBLE_EQ(progress.back(), 99.9);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Calculating Peaks");
    EXPECT_EQ(texts[1], "Calculating Peaks - 1.0%");  // frame 10
    EXPECT_EQ(shownWhen[1], 1.0);
    // 99.9 is less than a point past 99.0, so no later text appears.
    EXPECT_EQ(texts.back(), "Calculating Peaks - 99.0%");
    // Each new text comes when the percentage has grown by a point (one frame
    // later at most, as 1000 frames step by 0.1).
    for (size_t i = 2; i < shownWhen.size(); ++i) {
        EXPECT_GE(shownWhen[i] - shownWhen[i - 1], 1.0);
        EXPECT_LT(shownWhen[i] - shownWhen[i - 1], 1.15);
    }
    // After the pass, ProgressPercent is back at 0, while LastShownPercent keeps the last value
    // shown.
    EXPECT_EQ(st.Progress.ProgressPercent, 0.0);
    EXPECT_EQ(st.Progress.LastShownPercent, 99.0);
}

// The format uses one decimal with rounding: 12.34 gives 12.3 and 99.96 rounds up to 100.0.
TEST(PeakPass, ProgressTextFormat) {
    struct Case {
        double percent;
        const char* text;
    } cases[] = {
        {0.0, "Calculating Peaks - 0.0%"},
        {1.0, "Calculating Peaks - 1.0%"},
        {12.34, "Calculating Peaks - 12.3%"},
        {99.96, "Calculating Peaks - 100.0%"},
        {99.9, "Calculating Peaks - 99.9%"},
    };
    for (const auto& c : cases) EXPECT_EQ(PeakProgressText(c.percent), c.text) << c.percent;
}

// The separator is a string placed between the whole part and the tenths, so a multi-byte UTF-8
// separator works too. ReportPeakProgress called on a fresh ProgressState emits exactly one text
// in each of these cases.
TEST(PeakPass, ProgressTextTakesTheStatesDecimalSeparator) {
    struct Case {
        const char* separator;
        double percent;
        const char* text;
    } cases[] = {
        {",", 12.34, "Calculating Peaks - 12,3%"},
        {",", 99.96, "Calculating Peaks - 100,0%"},
        {"\u066B", 5.0, "Calculating Peaks - 5\u066B0%"},  // a separator of more than one byte
        {".", 42.0, "Calculating Peaks - 42.0%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PeakProgressText(c.percent, c.separator), c.text) << c.separator;
        ProgressState st;
        st.DecimalSeparator = c.separator;
        std::vector<std::string> texts;
        ReportPeakProgress(st, c.percent, {}, [&](const std::string& t) { texts.push_back(t); });
        EXPECT_EQ(texts, std::vector<std::string>{c.text}) << c.separator;
    }
    EXPECT_EQ(ProgressState{}.DecimalSeparator, ".");  // the command line never sets one
}

TEST(PeakPass, RefusesFrameShapesTheBuffersCannotHold) {
    // Zero or three channels, a negative sample count, or 10002 stereo or 20000 mono samples per
    // frame all throw SarvelloError.
    for (auto [channels, spf] : {std::pair{0, 1152}, {3, 1152}, {2, 10002}, {1, 20000}, {2, -1}}) {
        PassParts st = MakeParts(2, channels, spf);
        BufferSource src(std::vector<int16_t>(100, 0));
        EXPECT_THROW(RunPeakPass(st.Stream, st.Peaks, st.Progress, src), SarvelloError)
            << channels << " " << spf;
    }
}

TEST(PeakPass, GrowsATableSizedTooSmallInsteadOfWritingPastIt) {
    // PeakMaxLeft is emptied and PeakMinRight is cut to 2 entries. The pass regrows both to 2*4+11
    // = 19.
    PassParts st = MakeParts(4, 1, 2);
    st.Peaks.PeakMaxLeft.clear();
    st.Peaks.PeakMinRight.resize(2);
    BufferSource src({1, 2, 3, 4, 5, 6, 7, 8});
    RunPeakPass(st.Stream, st.Peaks, st.Progress, src);
    EXPECT_EQ(st.Peaks.PeakMaxLeft.size(), 19u);
    // Mono with 2 samples per frame: frame 3 holds samples 7 and 8, so its maximum is 8.
    EXPECT_EQ(st.Peaks.PeakMaxLeft[3], 8);
    EXPECT_EQ(st.Peaks.PeakMinRight.size(), 19u);
}

TEST(PeakPass, DeinterleaveAndMeasureOnTheirOwn) {
    auto scratch = std::make_unique<PeakScratch>();
    // Little-endian pairs: 0x01 0x00 is 1 and 0xFF 0x7F is 32767.
    const uint8_t bytes[] = {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F};  // 1, -1, -32768, 32767
    std::memcpy(scratch->SampleBuffer.data(), bytes, sizeof bytes);
    // Filling with 77 lets the mono check below show that right samples 2 and 3 get overwritten
    // with zeros.
    scratch->SamplesRight.fill(77);
    // Two channels with two samples each: the left channel gets 1 and -32768, the right gets -1
    // and 32767.
    DeinterleaveFrame(*scratch, 2, 2);
    EXPECT_EQ(scratch->SamplesLeft[0], 1);
    EXPECT_EQ(scratch->SamplesRight[0], -1);
    EXPECT_EQ(scratch->SamplesLeft[1], -32768);
    EXPECT_EQ(scratch->SamplesRight[1], 32767);
    MeasureFramePeaks(*scratch, 2);
    EXPECT_EQ(scratch->FrameMaxLeft, 1);
    EXPECT_EQ(scratch->FrameMinLeft, -32768);
    EXPECT_EQ(scratch->FrameMaxRight, 32767);
    EXPECT_EQ(scratch->FrameMinRight, -1);

    // The same bytes read as four mono samples: 1, -1, -32768, 32767.
    DeinterleaveFrame(*scratch, 1, 4);  // mono: the right channel is zeros
    EXPECT_EQ(scratch->SamplesLeft[1], -1);
    EXPECT_EQ(scratch->SamplesLeft[3], 32767);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(scratch->SamplesRight[static_cast<size_t>(s)], 0);
}

TEST(PeakPass, MeasurePcmFrameAgreesWithDeinterleaveAndMeasure) {
    // Random frames and frames at the limits, mono and stereo, with sample
    // counts that do and do not fill whole vector steps.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> any(-32768, 32767);
    std::uniform_int_distribution<int> narrow(-40, 40);
    for (int channels : {1, 2}) {
        for (int32_t spf : {1152, 576, 7, 1, 0}) {
            for (int pattern = 0; pattern < 6; ++pattern) {
                SCOPED_TRACE(testing::Message() << channels << " ch, " << spf << " samples, pattern " << pattern);
                // Holds spf × channels 16-bit samples plus one spare byte, which stays zero and is
                // not copied into the scratch buffer. With spf 0, only the spare byte exists.
                std::vector<uint8_t> pcm(static_cast<size_t>(spf) * static_cast<size_t>(channels) * 2 + 1);
                for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
                    // Pattern 5 gives even-indexed samples 32767 and odd-indexed ones -32768. In
                    // stereo that means left is all 32767 and right is all -32768.
                    int v = pattern == 0 ? any(rng) : pattern == 1 ? narrow(rng) : pattern == 2 ? -32768
                          : pattern == 3 ? 32767 : pattern == 4 ? 0 : (i / 2 % 2 ? -32768 : 32767);
                    // Converting through int16_t and then uint16_t gives the two's complement
                    // bits, stored low byte first.
                    auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
                    pcm[i] = static_cast<uint8_t>(u & 0xFF);
                    pcm[i + 1] = static_cast<uint8_t>(u >> 8);
                }
                auto scratch = std::make_unique<PeakScratch>();
                std::memcpy(scratch->SampleBuffer.data(), pcm.data(), pcm.size() - 1);
                DeinterleaveFrame(*scratch, channels, spf);
                MeasureFramePeaks(*scratch, spf);
                const FramePeaks expected{scratch->FrameMaxLeft, scratch->FrameMinLeft, scratch->FrameMaxRight,
                                          scratch->FrameMinRight};
                // An odd start address: the decoder's buffer need not be aligned.
                std::vector<uint8_t> shifted(pcm.size() + 1);
                std::memcpy(shifted.data() + 1, pcm.data(), pcm.size());
                // Compares the one-call measure of unaligned bytes with the two-step result on the
                // aligned scratch buffer.
                EXPECT_EQ(MeasurePcmFrame(shifted.data() + 1, channels, spf), expected);
            }
        }
    }
}
