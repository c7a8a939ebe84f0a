// The frame index and the peak table against the decoder: every frame the walk
// records must be a frame that libmpg123 decodes, at the byte position
// libmpg123 reports, and every entry of the peak table must hold the extremes
// of that frame's samples as libmpg123 decodes them, one frame at a time.

#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "audio/ParallelPeakPass.h"
#include "core/mpeg/SourceAnalysis.h"

using namespace sarvello;

namespace {

struct HandleDeleter {
    void operator()(mpg123_handle* h) const {
        mpg123_close(h);
        mpg123_delete(h);
    }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

// Largest and smallest sample of each channel of one frame. The maxima start
// at -32767 (first channel) and -32768 (second), the minima at 32767; a mono
// frame's second channel is silence.
struct Extremes {
    int16_t maxLeft = -32767, minLeft = 32767, maxRight = -32768, minRight = 32767;
    bool operator==(const Extremes&) const = default;
};

Extremes ExtremesOf(const unsigned char* pcm, size_t bytes, int channels) {
    Extremes e;
    const size_t step = static_cast<size_t>(channels) * 2;
    for (size_t at = 0; at + step <= bytes; at += step) {
        int16_t left = 0, right = 0;
        std::memcpy(&left, pcm + at, 2);
        if (channels == 2) std::memcpy(&right, pcm + at + 2, 2);
        e.maxLeft = std::max(e.maxLeft, left);
        e.minLeft = std::min(e.minLeft, left);
        e.maxRight = std::max(e.maxRight, right);
        e.minRight = std::min(e.minRight, right);
    }
    return e;
}

struct DecodedFrames {
    std::vector<int64_t> positions;  // byte offset of each decoded frame's header
    std::vector<Extremes> extremes;  // of each decoded frame
    uint64_t pcmBytes = 0;           // 16-bit PCM of the whole file
};

// Lists the frames as the decoder sees them, without gapless trimming, with
// 16-bit output at the stream's own rate and channel count.
DecodedFrames DecodeFrames(const std::string& path) {
    DecodedFrames out;
    int err = MPG123_OK;
    Handle h(mpg123_new(nullptr, &err));
    if (!h) {
        ADD_FAILURE() << "mpg123_new: " << mpg123_plain_strerror(err);
        return out;
    }
    mpg123_param(h.get(), MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    mpg123_param(h.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_format_none(h.get());
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i) {
        mpg123_format(h.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    if (mpg123_open(h.get(), path.c_str()) != MPG123_OK) {
        ADD_FAILURE() << "mpg123_open " << path << ": " << mpg123_strerror(h.get());
        return out;
    }
    int channels = 0;
    for (;;) {
        const int r = mpg123_framebyframe_next(h.get());
        if (r == MPG123_DONE) break;
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT) {
            ADD_FAILURE() << path << ": " << mpg123_strerror(h.get());
            break;
        }
        out.positions.push_back(static_cast<int64_t>(mpg123_framepos(h.get())));
        if (channels == 0) {
            // Known once the first frame is read (asking earlier reads it).
            long rate = 0;
            int encoding = 0;
            mpg123_getformat(h.get(), &rate, &channels, &encoding);
        }
        unsigned char* audio = nullptr;
        size_t bytes = 0;
        off_t num = 0;
        mpg123_framebyframe_decode(h.get(), &num, &audio, &bytes);
        out.pcmBytes += bytes;
        out.extremes.push_back(ExtremesOf(audio, audio != nullptr ? bytes : 0, channels));
    }
    return out;
}

}  // namespace

TEST(FrameIndexAgainstDecoder, EveryAcceptedFixture) {
    // A one-frame shift of the index or of the peak table shows up here: both
    // are compared with what libmpg123 reports frame by frame.
    const char* fixtures[] = {
        "sample.mp3",     "cbr_info.mp3",  "cbr_noinfo.mp3", "vbr.mp3",       "abr.mp3",
        "crc.mp3",        "mono.mp3",      "dual.mp3",       "mpeg1_32k.mp3", "mpeg1_48k.mp3",
        "mpeg2_22k.mp3",  "mpeg25_8k.mp3", "freeformat.mp3", "id3v2.mp3",     "id3v2_big.mp3",
        "id3v1_0.mp3",    "id3v1_1.mp3",   "junk_head.mp3",  "junk_mid.mp3",  "truncated.mp3",
        "vbri.mp3",
        // Other encoders and taggers.
        "speech_8k.mp3",  "ffmpeg_xing.mp3", "ffmpeg_noxing.mp3", "flags_mid.mp3", "ape_id3v1.mp3",
        "id3v24_picture.mp3", "joined.mp3",
    };
    for (const char* name : fixtures) {
        SCOPED_TRACE(name);
        const std::string path = fixtures::Path(name);
        const DecodedFrames decoded = DecodeFrames(path);
        ASSERT_FALSE(decoded.positions.empty());
        ASSERT_LT(decoded.pcmBytes, uint64_t{1} << 32);

        SourceFile source;
        StreamInfo s;
        FrameIndex frames;
        PeakTable peaks;
        ProgressState progress;
        source.SourcePath = path;
        LoadSourceFile(source);
        FindFirstFrame(source, s);
        s.DecodedLength = static_cast<uint32_t>(decoded.pcmBytes);
        ComputeTotals(s);
        AllocateFrameTables(s.FrameCount, frames, peaks);
        WalkFrames(source, s, frames);

        EXPECT_EQ(s.FrameCount, decoded.positions.size());
        EXPECT_EQ(static_cast<size_t>(frames.IndexedFrameCount), decoded.positions.size());
        EXPECT_EQ(s.FirstFrameOffset, decoded.positions.front());
        size_t mismatches = 0;
        for (size_t i = 0; i < decoded.positions.size() && i < frames.FrameOffsets.size(); ++i) {
            if (frames.FrameOffsets[i] != decoded.positions[i] && ++mismatches <= 3) {
                ADD_FAILURE() << "frame " << i << ": walk " << frames.FrameOffsets[i] << ", decoder "
                              << decoded.positions[i];
            }
        }
        EXPECT_EQ(mismatches, 0u);

        // The peak table as the program fills it, with runs decoded side by
        // side from the thirds of the file on (each from its own warm-up).
        ParallelPeakOptions runs;
        runs.Workers = 2;
        runs.RunStarts = {s.FrameCount / 3, s.FrameCount / 3 * 2};
        RunParallelPeakPass(source, s, frames, peaks, progress, {}, {}, runs);
        size_t peakMismatches = 0;
        for (size_t j = 0; j < decoded.extremes.size() && j < s.FrameCount; ++j) {
            const Extremes table{peaks.PeakMaxLeft[j], peaks.PeakMinLeft[j], peaks.PeakMaxRight[j],
                                 peaks.PeakMinRight[j]};
            const Extremes& want = decoded.extremes[j];
            if (!(table == want) && ++peakMismatches <= 3) {
                ADD_FAILURE() << "peaks of frame " << j << ": table " << table.maxLeft << "/" << table.minLeft << " "
                              << table.maxRight << "/" << table.minRight << ", decoder " << want.maxLeft << "/"
                              << want.minLeft << " " << want.maxRight << "/" << want.minRight;
            }
        }
        EXPECT_EQ(peakMismatches, 0u);
    }
}
