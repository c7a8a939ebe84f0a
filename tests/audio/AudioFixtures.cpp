/*
 * Gives the audio tests fixture paths, whole-file reads, temporary files that delete themselves,
 * and a small MPEG Layer III header parser. ParseLayer3 turns one four-byte header into a frame
 * length, rate, channel count and samples per frame. Layer3FrameLength returns only that length,
 * and WalkLayer3 steps from header to header by those lengths, starting after any leading ID3v2
 * tag.
 */
#include "AudioFixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

namespace fs = std::filesystem;

namespace fixtures {

namespace {

fs::path Dir() {
    fs::path dir = fs::path(SARVELLO_BINARY_DIR) / "audio-test-files";
    // This overload throws std::filesystem::error if the directory cannot be made, so a TempFile
    // that cannot be placed fails loudly.
    fs::create_directories(dir);
    return dir;
}

}  // namespace

std::string Path(const std::string& name) { return (fs::path(SARVELLO_TEST_DATA) / name).string(); }

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    // A path that cannot be opened gives an empty vector, because the stream iterator starts at
    // its end.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

TempFile::TempFile(const std::string& name, const std::vector<uint8_t>& bytes)
    : path_((Dir() / ("tmp-" + std::to_string(getpid()) + "-" + name)).string()) {
    std::ofstream f(path_, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TempFile::~TempFile() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when the file is already gone.
    fs::remove(path_, ignored);
}

namespace {

struct Header {
    size_t length = 0;
    long rate = 0;
    int channels = 0;
    int samplesPerFrame = 0;
};

Header ParseLayer3(const std::vector<uint8_t>& d, size_t pos) {
    static const int Mpeg1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int Mpeg2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const long Rates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    Header h;
    // A length of 0 in the returned Header means no usable Layer III header at pos. Callers use
    // that value to stop.
    if (pos + 4 > d.size() || d[pos] != 0xFF || (d[pos + 1] & 0xE6) != 0xE2) return h;
    int v = (d[pos + 1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    int vi = v == 3 ? 0 : v == 2 ? 1 : 2;
    int br = d[pos + 2] >> 4, ri = (d[pos + 2] >> 2) & 3, pad = (d[pos + 2] >> 1) & 1;
    // The reserved version code (v == 1) and the invalid bitrate and rate indices are refused
    // before any of them is used to index a table.
    if (br == 0 || br == 15 || ri == 3 || v == 1) return h;
    h.rate = Rates[vi][ri];
    int kbps = vi == 0 ? Mpeg1[br] : Mpeg2[br];
    // Example: MPEG-1 at 128 kbps and 44100 Hz without padding gives 144000 * 128 / 44100 = 417
    // bytes after integer division.
    h.length = static_cast<size_t>((vi == 0 ? 144000 : 72000) * kbps / h.rate + pad);
    h.channels = (d[pos + 3] >> 6) == 3 ? 1 : 2;
    h.samplesPerFrame = vi == 0 ? 1152 : 576;
    return h;
}

}  // namespace

size_t Layer3FrameLength(const std::vector<uint8_t>& data, size_t pos) {
    return ParseLayer3(data, pos).length;
}

FrameWalk WalkLayer3(const std::vector<uint8_t>& d) {
    FrameWalk w;
    size_t pos = 0;
    // The ID3v2 size is syncsafe, seven bits per byte. For example, size bytes 0, 0, 2, 1 give 2
    // << 7 | 1 = 257, so audio starts at 267.
    if (d.size() >= 10 && d[0] == 'I' && d[1] == 'D' && d[2] == '3')
        pos = 10 + (size_t{d[6]} << 21 | size_t{d[7]} << 14 | size_t{d[8]} << 7 | size_t{d[9]});
    for (bool first = true;; first = false) {
        Header h = ParseLayer3(d, pos);
        // There is no resync. Junk, a trailing tag or a frame cut short ends the count at the last
        // whole frame before it.
        if (h.length == 0 || pos + h.length > d.size()) break;
        if (first) {
            w.rate = h.rate;
            w.channels = h.channels;
            w.samplesPerFrame = h.samplesPerFrame;
            // The encoder's Info/Xing frame carries no audio.
            std::string_view body(reinterpret_cast<const char*>(d.data() + pos), h.length);
            // Only the first frame is searched, and the whole frame body is searched for either
            // tag.
            if (body.find("Info") == std::string_view::npos &&
                body.find("Xing") == std::string_view::npos)
                ++w.audioFrames;
        } else {
            ++w.audioFrames;
        }
        pos += h.length;
    }
    return w;
}

}  // namespace fixtures
