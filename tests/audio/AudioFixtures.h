#pragma once
// Access to the MP3 fixtures of tests/data, and helpers to inspect them.

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

// Path of a fixture in tests/data.
std::string Path(const std::string& name);

std::vector<uint8_t> ReadAll(const std::string& path);
inline std::vector<uint8_t> Bytes(const std::string& name) { return ReadAll(Path(name)); }

// A file of given bytes in the build tree, removed again on destruction.
class TempFile {
public:
    TempFile(const std::string& name, const std::vector<uint8_t>& bytes);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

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
