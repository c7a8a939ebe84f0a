#pragma once
// Synthetic Layer III streams indexed as the walk leaves them, for the tests of
// the reservoir walk, the peak runs and the gapless warm-up.

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "StreamBytes.h"

namespace sarvello::test {

// `n` frames of one header and length, indexed like the walk does, with the
// main_data_begin of each frame set from `begins` (0 where not given).
inline FileParts IndexedStream(std::initializer_list<uint8_t> header, int length, uint32_t n,
                               const std::vector<std::pair<uint32_t, int>>& begins = {}) {
    StreamBytes bytes;
    for (uint32_t i = 0; i < n; ++i) bytes.Frame(header, length, 0x00);
    FileParts st;
    st.Source = SourceWith(bytes.bytes);
    std::vector<uint8_t>& data = st.Source.FileData;
    const bool mpeg1 = ((data[1] >> 3) & 3) == 3;
    const size_t field = (data[1] & 1) == 0 ? 6 : 4;
    for (const auto& [frame, begin] : begins) {
        const size_t at = size_t{frame} * static_cast<size_t>(length) + field;
        if (mpeg1) {
            data[at] = static_cast<uint8_t>(begin >> 1);
            data[at + 1] = static_cast<uint8_t>((begin & 1) << 7);
        } else {
            data[at] = static_cast<uint8_t>(begin);
        }
    }
    st.Stream.FrameCount = n;
    st.Frames.IndexedFrameCount = static_cast<int32_t>(n);
    for (uint32_t i = 0; i < n; ++i) st.Frames.FrameOffsets.push_back(static_cast<int32_t>(i) * length);
    return st;
}

// A stream as IndexedStream makes it, with the version and channels the
// header says, as the open sequence leaves them.
inline FileParts DescribedStream(std::initializer_list<uint8_t> header, int length, uint32_t n,
                                 const std::vector<std::pair<uint32_t, int>>& begins = {}) {
    FileParts st = IndexedStream(header, length, n, begins);
    const std::vector<uint8_t>& data = st.Source.FileData;
    st.Stream.Decoder.MpegVersion = ((data[1] >> 3) & 3) == 3 ? MpegVersionId::Mpeg1 : MpegVersionId::Mpeg2;
    st.Stream.Channels = (data[3] >> 6) == 3 ? 1 : 2;
    return st;
}

using HeaderBytes = std::initializer_list<uint8_t>;
constexpr HeaderBytes Mpeg1Joint = {0xFF, 0xFB, 0x90, 0x64};     // 128 kbit/s, 417 bytes
constexpr HeaderBytes Mpeg1JointCrc = {0xFF, 0xFA, 0x90, 0x64};  // the same with CRC
constexpr HeaderBytes Mpeg25Stereo = {0xFF, 0xE3, 0x28, 0x04};   // 16 kbit/s 8 kHz, 144 bytes
constexpr HeaderBytes Mpeg1Mono = {0xFF, 0xFB, 0x90, 0xC4};      // 417 bytes
constexpr HeaderBytes Mpeg2Stereo = {0xFF, 0xF3, 0x80, 0x44};    // 64 kbit/s 22.05 kHz, 208 bytes
constexpr HeaderBytes Mpeg2Mono = {0xFF, 0xF3, 0x80, 0xC4};

}  // namespace sarvello::test
