#pragma once
// One MPEG audio decoder over a file or a memory buffer, producing signed
// 16-bit interleaved PCM (host byte order: little-endian on our platforms) at
// the stream's own rate and channel count.
// Gapless trimming is off: the decoded length is a whole number of frames and
// decoded frame j is the j-th audio frame of the data.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

struct mpg123_handle_struct;

namespace sarvello {

struct MpegHeader;

enum class DecoderOpenError { None, FileOpen, Format };

// One frame decoded by DecodeFrame, held by the decoder until its next call.
struct DecodedFrame {
    const uint8_t* Pcm = nullptr;
    size_t Bytes = 0;
    // Byte offset of the frame's header in the data the decoder reads.
    int64_t Position = -1;
};

enum class FrameStatus { Frame, End, Failure };

class Mpg123Decoder {
public:
    // nullptr when the file cannot be read or holds no MPEG audio at all;
    // the reason goes to *error when given.
    static std::unique_ptr<Mpg123Decoder> OpenFile(const std::string& path,
                                                   DecoderOpenError* error = nullptr);
    // Reads the buffer in place: the caller keeps it alive and unchanged for
    // the decoder's whole life.
    static std::unique_ptr<Mpg123Decoder> OpenMemory(const uint8_t* data, size_t size,
                                                     DecoderOpenError* error = nullptr);

    // Only the Open functions can build one (the key is private).
    class Key {
        friend class Mpg123Decoder;
        Key() = default;
    };
    explicit Mpg123Decoder(Key);
    ~Mpg123Decoder();
    Mpg123Decoder(const Mpg123Decoder&) = delete;
    Mpg123Decoder& operator=(const Mpg123Decoder&) = delete;

    // True only when the data starts (after an ID3v2 tag) with a consistent,
    // contiguous run of MPEG Layer III frames. The first frame libmpg123
    // decodes may be cut short (a whole frame of the stream starts inside it):
    // the run then starts with the next frame of the stream it decodes.
    bool IsMp3() const { return isMp3_; }
    uint32_t SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    // Bytes per sample frame (all channels), 2 or 4.
    uint32_t BlockAlign() const { return static_cast<uint32_t>(channels_) * 2u; }

    // Exact decoded length in bytes; the first call scans the whole stream.
    uint64_t LengthBytes();
    // Consecutive PCM; fills `out` fully except at the end of the stream.
    size_t Read(uint8_t* out, size_t bytes);
    // Moves the read position to a PCM byte position (sample-accurate).
    // False when the position lies beyond the end or the seek fails; the
    // read position is then unspecified but valid.
    bool SeekBytes(uint64_t pcmBytePos);
    // PCM bytes delivered since the start or the last seek target.
    uint64_t PositionBytes() const { return position_; }

    // Decodes the next frame into the decoder's own buffer, without a copy:
    // the same samples Read delivers, one whole frame at a time. End at the
    // end of the stream, Failure when decoding cannot go on. Not to be mixed
    // with Read or SeekBytes on the same decoder.
    FrameStatus DecodeFrame(DecodedFrame& out);

private:
    struct Source;
    struct HandleDeleter {
        void operator()(mpg123_handle_struct* h) const;
    };

    bool Start(DecoderOpenError* error);
    bool Classify();
    // True when a whole frame of `first`'s stream starts inside the frame of
    // `length` bytes at `pos`, which is then cut short.
    bool CutShort(uint64_t pos, int64_t length, const MpegHeader& first) const;
    bool Peek(uint64_t at, uint8_t* out, size_t n) const;
    // Up to n bytes at `at`: fewer at the end of the data.
    size_t PeekSome(uint64_t at, uint8_t* out, size_t n) const;

    std::unique_ptr<Source> source_;  // outlives handle_ (declared first)
    std::unique_ptr<mpg123_handle_struct, HandleDeleter> handle_;
    bool isMp3_ = false;
    uint32_t sampleRate_ = 0;
    int channels_ = 0;
    bool lengthKnown_ = false;
    uint64_t lengthBytes_ = 0;
    uint64_t position_ = 0;
    bool ended_ = false;
};

}  // namespace sarvello
