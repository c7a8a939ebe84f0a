#pragma once
// Small MP3 fixtures made on first use with the public encoders (sox, lame)
// into the build tree, plus helpers to read them.

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

// Path of a generated fixture: "stereo.wav", "stereo128.mp3", "mono64.mp3",
// "mpeg2_22k.mp3", "mpeg25_8k.mp3", "vbr.mp3", "noinfo.mp3", "crc.mp3",
// "id3v2.mp3", "id3v1.mp3". Fails the calling test when the tools fail.
std::string Path(const std::string& name);

std::vector<uint8_t> ReadAll(const std::string& path);
inline std::vector<uint8_t> Bytes(const std::string& name) { return ReadAll(Path(name)); }

// Writes bytes to a file in the fixture folder and returns its path.
std::string WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes);

// Counts the MPEG Layer III frames by walking their headers from the end of
// a leading ID3v2 tag; an Info/Xing frame (no audio) is not counted.
struct FrameWalk {
    int audioFrames = 0;
    int samplesPerFrame = 0;
    int channels = 0;
    long rate = 0;
};
FrameWalk WalkLayer3(const std::vector<uint8_t>& data);

// Byte length of the Layer III frame whose header is at `pos`; 0 if none.
size_t Layer3FrameLength(const std::vector<uint8_t>& data, size_t pos);

}  // namespace fixtures
