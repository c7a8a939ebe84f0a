// The frame index against the decoder: every frame the walk records must be a
// frame that libmpg123 decodes, at the byte position libmpg123 reports.

#include <gtest/gtest.h>
#include <mpg123.h>

#include <memory>
#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "core/SourceAnalysis.h"

using namespace sarvello;

namespace {

struct HandleDeleter {
    void operator()(mpg123_handle* h) const {
        mpg123_close(h);
        mpg123_delete(h);
    }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

struct DecodedFrames {
    std::vector<int64_t> positions;  // byte offset of each decoded frame's header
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
    for (;;) {
        const int r = mpg123_framebyframe_next(h.get());
        if (r == MPG123_DONE) break;
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT) {
            ADD_FAILURE() << path << ": " << mpg123_strerror(h.get());
            break;
        }
        out.positions.push_back(static_cast<int64_t>(mpg123_framepos(h.get())));
        unsigned char* audio = nullptr;
        size_t bytes = 0;
        off_t num = 0;
        mpg123_framebyframe_decode(h.get(), &num, &audio, &bytes);
        out.pcmBytes += bytes;
    }
    return out;
}

}  // namespace

TEST(FrameIndexAgainstDecoder, EveryAcceptedFixture) {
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

        State s;
        s.SourcePath = path;
        LoadSourceFile(s);
        FindFirstFrame(s);
        s.DecodedLength = static_cast<uint32_t>(decoded.pcmBytes);
        ComputeTotals(s);
        AllocateFrameTables(s);
        WalkFrames(s);

        EXPECT_EQ(s.FrameCount, decoded.positions.size());
        EXPECT_EQ(static_cast<size_t>(s.IndexedFrameCount), decoded.positions.size());
        EXPECT_EQ(s.FirstFrameOffset, decoded.positions.front());
        size_t mismatches = 0;
        for (size_t i = 0; i < decoded.positions.size() && i < s.FrameOffsets.size(); ++i) {
            if (s.FrameOffsets[i] != decoded.positions[i] && ++mismatches <= 3) {
                ADD_FAILURE() << "frame " << i << ": walk " << s.FrameOffsets[i] << ", decoder "
                              << decoded.positions[i];
            }
        }
        EXPECT_EQ(mismatches, 0u);
    }
}
