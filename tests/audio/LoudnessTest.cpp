// Loudness from the peak pass's per-frame energies against libebur128 run on
// each part's own samples: those the one decode of the source gives for the
// part's frames, which is what a sample-exact part plays. (A plain part's own
// first frames may lack the bit reservoir of the frames before them and
// decode differently: docs/loudness.md.)

#include "core/analysis/Loudness.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "audio/Mpg123Decoder.h"
#include "audio/ParallelPeakPass.h"
#include "support/OpenToPeakPass.h"

using namespace sarvello;

namespace {

using Opened = test::OpenedFile;

// The open sequence up to and with the peak pass (on two decoders, so that a
// seam lies inside the parts).
std::unique_ptr<Opened> Open(const std::string& path) {
    auto st = test::OpenToPeakPass(path);
    ParallelPeakOptions options;
    options.Workers = 2;
    options.RunStarts = {st->Stream.FrameCount / 3, st->Stream.FrameCount / 2};
    RunParallelPeakPass(st->Source, st->Stream, st->Frames, st->Peaks, st->Progress, {}, {}, options);
    return st;
}

struct Ebur128Deleter {
    void operator()(ebur128_state* s) const { ebur128_destroy(&s); }
};
using Ebur128 = std::unique_ptr<ebur128_state, Ebur128Deleter>;

Ebur128 Meter(unsigned channels, unsigned long rate) {
    Ebur128 meter(ebur128_init(channels, rate, EBUR128_MODE_I | EBUR128_MODE_SAMPLE_PEAK));
    if (!meter) throw std::runtime_error("ebur128_init failed");
    return meter;
}

double SamplePeakOf(ebur128_state* meter, unsigned channels) {
    double peak = 0.0;
    for (unsigned c = 0; c < channels; ++c) {
        double p = 0.0;
        ebur128_sample_peak(meter, c, &p);
        peak = std::max(peak, p);
    }
    return peak;
}

// The one decode of the whole file (frame j is the j-th frame-sized piece).
std::vector<int16_t> DecodeAll(const Opened& st) {
    auto decoder = Mpg123Decoder::OpenMemory(st.Source.FileData.data(), st.Source.FileData.size());
    if (!decoder) throw std::runtime_error("the file does not decode");
    std::vector<int16_t> pcm;
    std::vector<int16_t> chunk(8192);
    for (;;) {
        const size_t got = decoder->Read(reinterpret_cast<uint8_t*>(chunk.data()), chunk.size() * 2);
        if (got == 0) break;
        pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got / 2));
    }
    return pcm;
}

// libebur128 over the samples of the span's frames.
Ebur128 MeterOfFrames(const Opened& st, const std::vector<int16_t>& pcm, FrameSpan span) {
    const auto channels = static_cast<unsigned>(st.Stream.Channels);
    const size_t perFrame = static_cast<size_t>(st.Stream.SamplesPerFrame) * channels;
    Ebur128 meter = Meter(channels, st.Stream.SampleRate);
    const size_t begin = static_cast<size_t>(span.First) * perFrame;
    const size_t end = std::min(pcm.size(), static_cast<size_t>(span.Last + 1) * perFrame);
    if (begin < end) ebur128_add_frames_short(meter.get(), pcm.data() + begin, (end - begin) / channels);
    return meter;
}

// Frames of at least `seconds` from `at` seconds on.
FrameSpan SpanOf(const Opened& st, double at, double seconds) {
    const auto first = static_cast<int64_t>(std::lround(at / st.Stream.FrameDuration));
    const auto last = std::min<int64_t>(first + static_cast<int64_t>(std::ceil(seconds / st.Stream.FrameDuration)),
                                        int64_t{st.Stream.FrameCount} - 1);
    return {first, last};
}

// libebur128's loudness of the meters' blocks together, as of an album.
double AlbumLoudness(std::vector<Ebur128>& meters) {
    std::vector<ebur128_state*> states;
    for (auto& m : meters) states.push_back(m.get());
    double album = 0.0;
    EXPECT_EQ(ebur128_loudness_global_multiple(states.data(), states.size(), &album), EBUR128_SUCCESS);
    return album;
}

// The loudness fixture at `rate` (make-loudness-mp3.sh), kept in the build
// tree; empty when sox or lame is missing.
std::string FileAtRate(uint32_t rate) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(SARVELLO_BINARY_DIR) / "test-data";
    const fs::path file = dir / ("loudness-" + std::to_string(rate) + ".mp3");
    if (fs::exists(file)) return file.string();
    fs::create_directories(dir);
    const fs::path script = fs::path(SARVELLO_TEST_DATA) / ".." / "audio" / "make-loudness-mp3.sh";
    const std::string command =
        "bash '" + script.string() + "' " + std::to_string(rate) + " '" + file.string() + "'";
    if (std::system(command.c_str()) != 0 || !fs::exists(file)) return {};
    return file.string();
}

}  // namespace

TEST(KWeightingFilter, EnergyPiecesMakeEveryBlockEdgeExactWhereTheHopAllows) {
    // A block edge lies at a multiple of the hop from a part's first sample,
    // so inside a frame at a multiple of gcd(hop, frame): the pieces' length.
    struct Case {
        uint32_t rate;
        int32_t samplesPerFrame, pieces;
    };
    const Case cases[] = {
        {8000, 576, 18},  {12000, 576, 12}, {16000, 576, 9},   {22050, 576, 64},
        {24000, 576, 6},  {32000, 1152, 9}, {44100, 1152, 64}, {48000, 1152, 6},
        {11025, 576, 64},  // hop 1103: edges anywhere, pieces of 9 samples
        {0, 1152, 1},     {44100, 0, 1},    {44100, 1151, 1},  // a prime frame has no pieces
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.samplesPerFrame));
        EXPECT_EQ(EnergyPieces(c.rate, c.samplesPerFrame), c.pieces);
    }

    // The shares are those of the samples' own energies: a frame whose second
    // half is silent has all its energy in the first half, whatever the
    // filter's ringing leaves (little at 8 kHz after 36 ms).
    std::mt19937 random(5);
    std::uniform_int_distribution<int> sample(-20000, 20000);
    std::vector<int16_t> pcm(2 * 576);
    for (size_t i = 0; i < 576; ++i) pcm[i] = static_cast<int16_t>(sample(random));
    KWeightingFilter filter(8000);
    std::vector<uint16_t> shares(static_cast<size_t>(EnergyPieces(8000, 576) - 1));
    const auto e = filter.FilterFrame(reinterpret_cast<const uint8_t*>(pcm.data()), 2, 576, shares);
    EXPECT_GT(e[0] + e[1], 0.0);
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_GT(shares[8], 0.99 * EnergyShareUnit);  // the first nine pieces: the first half
    EXPECT_LT(shares[0], 0.2 * EnergyShareUnit);
    // A silent frame: evenly spread.
    filter.Reset();
    std::fill(pcm.begin(), pcm.end(), int16_t{0});
    filter.FilterFrame(reinterpret_cast<const uint8_t*>(pcm.data()), 2, 576, shares);
    EXPECT_EQ(shares[8], std::lround(0.5 * EnergyShareUnit));
}

TEST(KWeightingFilter, OneBlockOfNoiseMatchesLibebur128AtEveryRate) {
    // A block of exactly 400 ms is one gating block for libebur128, so its
    // loudness is the filter's energy alone.
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> sample(-20000, 20000);
    for (uint32_t rate : {8000u, 11025u, 16000u, 22050u, 24000u, 32000u, 44100u, 48000u}) {
        for (int channels : {1, 2}) {
            SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(channels) + " channels");
            const int32_t samples = 4 * static_cast<int32_t>((rate + 5) / 10);
            std::vector<int16_t> pcm(static_cast<size_t>(samples * channels));
            for (auto& s : pcm) s = static_cast<int16_t>(sample(random));
            Ebur128 meter = Meter(static_cast<unsigned>(channels), rate);
            ebur128_add_frames_short(meter.get(), pcm.data(), static_cast<size_t>(samples));
            double expected = 0.0;
            ASSERT_EQ(ebur128_loudness_global(meter.get(), &expected), EBUR128_SUCCESS);

            KWeightingFilter filter(rate);
            const auto energy = filter.FilterFrame(reinterpret_cast<const uint8_t*>(pcm.data()), channels, samples);
            const double lufs = 10.0 * std::log10((energy[0] + energy[1]) / samples) - 0.691;
            EXPECT_NEAR(lufs, expected, 1e-9);
        }
    }
}

TEST(KWeightingFilter, FramesFilteredTogetherMatchTheFramesOneByOne) {
    // Loud noise, then a stretch 50 dB quieter around where a batch is cut in
    // two, then loud again: the second half's filter starts from silence in
    // the loud part, and its first frames are measured in the quiet one.
    struct Case {
        uint32_t rate;
        int channels;
        int32_t samplesPerFrame;
        size_t frames;  // in the one batch, then a few more frame by frame
    };
    const Case cases[] = {
        {44100, 2, 1152, KWeightingBatchFrames}, {48000, 2, 1152, 301}, {8000, 2, 576, 90},
        {22050, 2, 576, 7},  // too short to cut
        {44100, 1, 1152, KWeightingBatchFrames},
    };
    std::mt19937 random(99);
    std::normal_distribution<double> noise(0.0, 6000.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels, " +
                     std::to_string(c.frames) + " frames");
        const size_t total = c.frames + 5;
        const size_t frameValues = static_cast<size_t>(c.samplesPerFrame * c.channels);
        std::vector<int16_t> pcm(total * frameValues);
        for (size_t i = 0; i < pcm.size(); ++i) {
            const size_t frame = i / frameValues;
            const bool quiet = frame >= c.frames * 2 / 5 && frame < c.frames * 3 / 4;
            pcm[i] = static_cast<int16_t>(std::lround(std::clamp(noise(random), -32768.0, 32767.0) * (quiet ? 0.003 : 1.0)));
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(pcm.data());
        KWeightingFilter one(c.rate), together(c.rate);
        std::vector<float> left(total), right(total);
        const int32_t pieces = EnergyPieces(c.rate, c.samplesPerFrame);
        const auto perFrame = static_cast<size_t>(pieces - 1);
        std::vector<uint16_t> shares(perFrame * total), oneShares(perFrame);
        together.FilterFrames(bytes, c.channels, c.samplesPerFrame, c.frames, left.data(), right.data(),
                              shares.data(), pieces);
        // The state carries on into the frames after the batch.
        together.FilterFrames(bytes + 2 * frameValues * c.frames, c.channels, c.samplesPerFrame, 5,
                              left.data() + c.frames, right.data() + c.frames, shares.data() + perFrame * c.frames,
                              pieces);
        for (size_t f = 0; f < total; ++f) {
            const auto e = one.FilterFrame(bytes + 2 * frameValues * f, c.channels, c.samplesPerFrame, oneShares);
            for (size_t j = 0; j < perFrame; ++j)
                EXPECT_LE(std::abs(shares[perFrame * f + j] - oneShares[j]), 1) << "frame " << f << ", piece " << j;
            const auto close = [](double got, double expected) {
                return std::abs(got - expected) <= 1e-6 * std::abs(expected) + 1e-9;
            };
            EXPECT_TRUE(close(left[f], e[0])) << "frame " << f << ": " << left[f] << " instead of " << e[0];
            EXPECT_TRUE(close(right[f], e[1])) << "frame " << f << ": " << right[f] << " instead of " << e[1];
        }
    }
}

TEST(Loudness, PartsOfSpeechMusicAndSilenceMatchLibebur128OnTheirSamples) {
    const auto st = Open(fixtures::Path("loudness.mp3"));
    const std::vector<int16_t> pcm = DecodeAll(*st);
    // The three pieces of the fixture, spans across their borders, and a
    // part whose cut lines moved by a frame.
    const std::pair<double, double> parts[] = {{0, 12}, {12, 12}, {24, 11.9}, {0, 36}, {5, 14},
                                               {17.5, 10}, {12.024, 12}, {20, 15.9}};
    std::vector<Ebur128> meters;
    std::vector<FrameSpan> spans;
    for (const auto& [at, seconds] : parts) {
        const FrameSpan span = SpanOf(*st, at, seconds);
        SCOPED_TRACE("frames " + std::to_string(span.First) + " to " + std::to_string(span.Last));
        Ebur128 meter = MeterOfFrames(*st, pcm, span);
        double expected = 0.0;
        ASSERT_EQ(ebur128_loudness_global(meter.get(), &expected), EBUR128_SUCCESS);
        const LoudnessResult got = MeasureLoudness(st->Peaks, st->Stream, {span});
        ASSERT_TRUE(got.IntegratedLufs.has_value());
        EXPECT_NEAR(*got.IntegratedLufs, expected, 0.1);
        EXPECT_EQ(got.SamplePeak, SamplePeakOf(meter.get(), 2));
        if (spans.size() < 3) {
            spans.push_back(span);
            meters.push_back(std::move(meter));
        }
    }
    // The album: the three pieces' blocks together.
    const LoudnessResult got = MeasureLoudness(st->Peaks, st->Stream, spans);
    ASSERT_TRUE(got.IntegratedLufs.has_value());
    EXPECT_NEAR(*got.IntegratedLufs, AlbumLoudness(meters), 0.1);
}

TEST(Loudness, TonesOfEveryStreamKindMatchLibebur128) {
    // Whole short files: mono, MPEG-2 and 2.5, 32 and 48 kHz, CRC frames.
    for (const char* name : {"mono.mp3", "mpeg2_22k.mp3", "mpeg25_8k.mp3", "mpeg1_32k.mp3", "mpeg1_48k.mp3",
                             "crc.mp3", "sample.mp3"}) {
        SCOPED_TRACE(name);
        const auto st = Open(fixtures::Path(name));
        const auto last = static_cast<int32_t>(st->Stream.FrameCount) - 1;
        Ebur128 meter = MeterOfFrames(*st, DecodeAll(*st), {0, last});
        double expected = 0.0;
        ASSERT_EQ(ebur128_loudness_global(meter.get(), &expected), EBUR128_SUCCESS);
        const LoudnessResult got = MeasureLoudness(st->Peaks, st->Stream, {{0, last}});
        ASSERT_TRUE(got.IntegratedLufs.has_value());
        EXPECT_NEAR(*got.IntegratedLufs, expected, 0.1);
        EXPECT_EQ(got.SamplePeak, SamplePeakOf(meter.get(), static_cast<unsigned>(st->Stream.Channels)));
    }
}

TEST(Loudness, PartsAtLowAndHighRatesMatchLibebur128OnTheirSamples) {
    // Noise under a tremolo, quiet notes and 400 ms bursts between silences:
    // many blocks near the gates, and frames of 72 ms at 8 kHz whose energy
    // lies far from evenly in them. Parts of 10 s from many starts, so that
    // the block edges fall at every place in the frames. Every block's
    // energy is exact but at 11.025 kHz, where an edge lies within a piece of
    // 9 samples: a block that close to a gate may pass it on one side and not
    // on the other, which on this material of blocks near the gates moves the
    // odd part by a tenth of a LU (whole frames alone moved a tenth to a half
    // of the parts by more than 0.05 LU, up to 0.84, at every rate).
    for (uint32_t rate : {8000u, 11025u, 16000u, 22050u, 32000u, 48000u}) {
        SCOPED_TRACE(std::to_string(rate) + " Hz");
        const std::string path = FileAtRate(rate);
        if (path.empty()) GTEST_SKIP() << "sox or lame is missing";
        const auto st = Open(path);
        ASSERT_EQ(st->Stream.SampleRate, rate);
        const std::vector<int16_t> pcm = DecodeAll(*st);
        const bool exact = rate != 11025;
        int near = 0, parts = 0;
        const auto frames = static_cast<int64_t>(std::ceil(10.0 / st->Stream.FrameDuration));
        std::vector<Ebur128> meters;
        std::vector<FrameSpan> spans;
        for (int64_t first = 0; first + frames < int64_t{st->Stream.FrameCount}; first += 5) {
            const FrameSpan span{first, first + frames - 1};
            SCOPED_TRACE("frames " + std::to_string(span.First) + " to " + std::to_string(span.Last));
            Ebur128 meter = MeterOfFrames(*st, pcm, span);
            double expected = 0.0;
            ASSERT_EQ(ebur128_loudness_global(meter.get(), &expected), EBUR128_SUCCESS);
            const LoudnessResult got = MeasureLoudness(st->Peaks, st->Stream, {span});
            ASSERT_TRUE(got.IntegratedLufs.has_value());
            EXPECT_NEAR(*got.IntegratedLufs, expected, exact ? 0.005 : 0.2);
            ++parts;
            if (std::abs(*got.IntegratedLufs - expected) <= 0.01) ++near;
            EXPECT_EQ(got.SamplePeak, SamplePeakOf(meter.get(), 2));
            // ReplayGain follows the same loudness.
            EXPECT_NEAR(ReplayGainDb(*got.IntegratedLufs), -18.0 - expected, exact ? 0.005 : 0.2);
            if (first % 40 == 0) {
                spans.push_back(span);
                meters.push_back(std::move(meter));
            }
        }
        EXPECT_GE(near * 20, parts * 19) << near << " of " << parts << " parts within 0.01 LU";
        const LoudnessResult got = MeasureLoudness(st->Peaks, st->Stream, spans);
        ASSERT_TRUE(got.IntegratedLufs.has_value());
        EXPECT_NEAR(*got.IntegratedLufs, AlbumLoudness(meters), exact ? 0.005 : 0.1);
    }
}
