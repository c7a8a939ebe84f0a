#include "audio/Mpg123Decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/types.h>
#include <vector>

#include "core/mpeg/MpegHeader.h"

namespace sarvello {

namespace {

// Frames that must follow one another without a gap before a stream counts as
// MP3. libmpg123 resyncs into almost any data; a short run of contiguous,
// matching Layer III frames is what real files have and junk does not.
constexpr int RunLength = 4;
// Frames libmpg123 may decode between a cut-short first frame and the run
// (false syncs in the frame it read past).
constexpr int MaxFramesBeforeRun = 4;
// The longest Layer III frame: 320 kbit/s at 32 kHz, padded.
constexpr int64_t MaxLayer3Frame = 1441;

// stdio buffer of a decoder reading a file.
constexpr size_t FileBufferBytes = size_t{256} << 10;

void InitLibraryOnce() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

// libmpg123's numbering of the versions: 0 = 1.0, 1 = 2.0, 2 = 2.5.
int Mpg123Version(MpegVersionId v) {
    switch (v) {
        case MpegVersionId::Mpeg1: return MPG123_1_0;
        case MpegVersionId::Mpeg2: return MPG123_2_0;
        case MpegVersionId::Mpeg25: return MPG123_2_5;
        case MpegVersionId::None: break;
    }
    return -1;
}

}  // namespace

// Where libmpg123 reads from: a buffer read in place, or an open file.
struct Mpg123Decoder::Source {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    std::FILE* file = nullptr;
    // The file's stdio buffer (glibc takes a size only with a buffer given).
    std::unique_ptr<char[]> fileBuffer;

    ~Source() {
        if (file) std::fclose(file);
    }

    static mpg123_ssize_t ReadCb(void* self, void* buf, size_t n) {
        auto* s = static_cast<Source*>(self);
        if (s->file) {
            size_t got = std::fread(buf, 1, n, s->file);
            if (got < n && std::ferror(s->file)) return -1;
            return static_cast<mpg123_ssize_t>(got);
        }
        size_t got = std::min(n, s->size - s->pos);
        if (got > 0) std::memcpy(buf, s->data + s->pos, got);
        s->pos += got;
        return static_cast<mpg123_ssize_t>(got);
    }

    static off_t SeekCb(void* self, off_t offset, int whence) {
        auto* s = static_cast<Source*>(self);
        if (s->file) {
            if (fseeko(s->file, offset, whence) != 0) return -1;
            return ftello(s->file);
        }
        off_t base = whence == SEEK_SET ? 0
                     : whence == SEEK_CUR ? static_cast<off_t>(s->pos)
                     : whence == SEEK_END ? static_cast<off_t>(s->size)
                                          : -1;
        if (base < 0) return -1;
        off_t target = base + offset;
        if (target < 0 || target > static_cast<off_t>(s->size)) return -1;
        s->pos = static_cast<size_t>(target);
        return target;
    }
};

void Mpg123Decoder::HandleDeleter::operator()(mpg123_handle_struct* h) const {
    mpg123_close(h);
    mpg123_delete(h);
}

Mpg123Decoder::Mpg123Decoder(Key) : source_(std::make_unique<Source>()) {}
Mpg123Decoder::~Mpg123Decoder() = default;

std::unique_ptr<Mpg123Decoder> Mpg123Decoder::OpenFile(const std::string& path,
                                                       DecoderOpenError* error) {
    auto d = std::make_unique<Mpg123Decoder>(Key{});
    d->source_->file = std::fopen(path.c_str(), "rb");
    if (!d->source_->file) {
        if (error) *error = DecoderOpenError::FileOpen;
        return nullptr;
    }
    // The length scan reads the whole file in small requests; a large buffer
    // turns them into a few hundred system calls instead of one per 4 KiB.
    d->source_->fileBuffer = std::make_unique<char[]>(FileBufferBytes);
    std::setvbuf(d->source_->file, d->source_->fileBuffer.get(), _IOFBF, FileBufferBytes);
    if (!d->Start(error)) return nullptr;
    return d;
}

std::unique_ptr<Mpg123Decoder> Mpg123Decoder::OpenMemory(const uint8_t* data, size_t size,
                                                         DecoderOpenError* error) {
    auto d = std::make_unique<Mpg123Decoder>(Key{});
    d->source_->data = data;
    d->source_->size = data ? size : 0;
    if (!d->Start(error)) return nullptr;
    return d;
}

bool Mpg123Decoder::Start(DecoderOpenError* error) {
    if (error) *error = DecoderOpenError::Format;
    InitLibraryOnce();
    int err = MPG123_OK;
    handle_.reset(mpg123_new(nullptr, &err));
    if (!handle_) return false;
    mpg123_handle* mh = handle_.get();
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_param(mh, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    // The tags are read elsewhere; parsing them here would hold a copy of a
    // tag of any size (cover art of many megabytes) while the file opens.
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_SKIP_ID3V2, 0.0);
    // After a seek, decode enough earlier frames to refill the largest bit
    // reservoir (511 bytes back, up to 7 of the smallest frames), so that the
    // samples equal those of a decode from the start.
    mpg123_param(mh, MPG123_PREFRAMES, 8, 0.0);
    // Any native rate, mono or stereo, always 16-bit signed: the stream keeps
    // its own rate and channel count.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    if (mpg123_replace_reader_handle(mh, &Source::ReadCb, &Source::SeekCb, nullptr) != MPG123_OK)
        return false;
    if (mpg123_open_handle(mh, source_.get()) != MPG123_OK) return false;

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK) return false;
    if (rate <= 0 || channels < 1 || channels > 2 || encoding != MPG123_ENC_SIGNED_16) return false;
    sampleRate_ = static_cast<uint32_t>(rate);
    channels_ = channels;
    // Keep this format for the whole stream, so that a later frame with
    // another channel mode cannot change the interleaving mid-stream.
    mpg123_format_none(mh);
    mpg123_format(mh, rate, channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_SIGNED_16);

    isMp3_ = Classify();
    if (mpg123_seek(mh, 0, SEEK_SET) < 0) return false;
    position_ = 0;
    ended_ = false;
    if (error) *error = DecoderOpenError::None;
    return true;
}

bool Mpg123Decoder::Peek(uint64_t at, uint8_t* out, size_t n) const {
    Source& s = *source_;
    if (s.file) {
        off_t saved = ftello(s.file);
        if (saved < 0) return false;
        bool ok = fseeko(s.file, static_cast<off_t>(at), SEEK_SET) == 0 &&
                  std::fread(out, 1, n, s.file) == n;
        return fseeko(s.file, saved, SEEK_SET) == 0 && ok;
    }
    if (at > s.size || n > s.size - at) return false;
    std::memcpy(out, s.data + at, n);
    return true;
}

size_t Mpg123Decoder::PeekSome(uint64_t at, uint8_t* out, size_t n) const {
    Source& s = *source_;
    if (s.file) {
        off_t saved = ftello(s.file);
        if (saved < 0) return 0;
        size_t got = fseeko(s.file, static_cast<off_t>(at), SEEK_SET) == 0 ? std::fread(out, 1, n, s.file) : 0;
        return fseeko(s.file, saved, SEEK_SET) == 0 ? got : 0;
    }
    if (at >= s.size) return 0;
    n = std::min(n, s.size - static_cast<size_t>(at));
    std::memcpy(out, s.data + at, n);
    return n;
}

bool Mpg123Decoder::CutShort(uint64_t pos, int64_t length, const MpegHeader& first) const {
    // Another frame of the stream starts inside this one and is followed by
    // a third right where it ends: libmpg123 reads the first frame whole, over
    // the start of the second, and resyncs after it.
    std::vector<uint8_t> window(static_cast<size_t>(length + MaxLayer3Frame + 4));
    window.resize(PeekSome(pos, window.data(), window.size()));
    const auto sameStream = [&](int64_t q) -> int64_t {
        const auto h = ParseMpegHeaderAt(window, q);
        if (!h || h->Layer != MpegLayerId::Layer3 || h->FreeFormat() || h->Version != first.Version ||
            h->SampleRate != first.SampleRate || (h->Mode == ChannelMode::Mono) != (first.Mode == ChannelMode::Mono))
            return 0;
        return h->FrameLength;
    };
    for (int64_t q = 1; q < length; ++q) {
        const int64_t inner = sameStream(q);
        if (inner > 0 && sameStream(q + inner) > 0) return true;
    }
    return false;
}

bool Mpg123Decoder::Classify() {
    mpg123_handle* mh = handle_.get();
    std::array<uint8_t, 10> head{};
    const uint64_t tagEnd =
        Peek(0, head.data(), head.size()) ? static_cast<uint64_t>(Id3v2TagSize(head).value_or(0)) : 0;

    std::optional<MpegHeader> first;
    uint64_t firstPos = 0;
    int64_t firstLength = 0;
    uint64_t expectedPos = 0;
    int run = 0;                           // contiguous frames so far
    std::optional<bool> firstCutShort;     // looked at when the first break comes
    int beforeRun = 0;                     // frames let through after a cut-short first frame
    for (int k = 0; run < RunLength; ++k) {
        if (k > 0) {
            int r = mpg123_framebyframe_next(mh);
            // A stream shorter than the run still needs two contiguous
            // frames, as the first-frame search does.
            if (r == MPG123_DONE) return run >= 2;
            if (r != MPG123_OK && r != MPG123_NEW_FORMAT) return false;
        }
        mpg123_frameinfo2 info{};
        if (mpg123_info2(mh, &info) != MPG123_OK) return false;
        off_t pos = mpg123_framepos(mh);
        if (pos < 0 || static_cast<uint64_t>(pos) < tagEnd) return false;
        std::array<uint8_t, 4> bytes{};
        if (!Peek(static_cast<uint64_t>(pos), bytes.data(), bytes.size())) return false;
        const auto h = ParseMpegHeader(bytes);
        const bool layer3 = info.layer == 3 && h && h->Layer == MpegLayerId::Layer3 &&
                            Mpg123Version(h->Version) == info.version && h->SampleRate == info.rate &&
                            (h->Mode == ChannelMode::Mono) == (info.mode == MPG123_M_MONO);
        if (k == 0) {
            if (!layer3) return false;
            first = h;
        } else {
            const bool sameStream = layer3 && h->Version == first->Version && h->SampleRate == first->SampleRate &&
                                    (h->Mode == ChannelMode::Mono) == (first->Mode == ChannelMode::Mono);
            const bool contiguous = sameStream && static_cast<uint64_t>(pos) == expectedPos;
            if (!contiguous && run == 1 && !firstCutShort) {
                firstCutShort = !first->FreeFormat() && CutShort(firstPos, firstLength, *first);
            }
            if (contiguous) {
                ++run;
            } else if (run == 1 && *firstCutShort && beforeRun < MaxFramesBeforeRun) {
                // After a cut-short first frame the run starts anew with the
                // next frame of the stream libmpg123 decodes.
                ++beforeRun;
                if (!sameStream) continue;
            } else {
                return false;
            }
        }
        // Free format: the length libmpg123 measured.
        int64_t bytesInFrame = h->FreeFormat() ? std::max(info.framesize, 0) : h->FrameLength;
        if (bytesInFrame < 4) return false;
        expectedPos = static_cast<uint64_t>(pos) + static_cast<uint64_t>(bytesInFrame);
        if (k == 0) {
            run = 1;
            firstPos = static_cast<uint64_t>(pos);
            firstLength = bytesInFrame;
        }
    }
    return true;
}

uint64_t Mpg123Decoder::LengthBytes() {
    if (!lengthKnown_) {
        mpg123_handle* mh = handle_.get();
        mpg123_scan(mh);  // restores the read position itself
        off_t samples = mpg123_length(mh);
        lengthBytes_ = samples > 0 ? static_cast<uint64_t>(samples) * BlockAlign() : 0;
        lengthKnown_ = true;
    }
    return lengthBytes_;
}

size_t Mpg123Decoder::Read(uint8_t* out, size_t bytes) {
    size_t total = 0;
    mpg123_handle* mh = handle_.get();
    int idle = 0;  // calls in a row that delivered nothing
    while (total < bytes && !ended_) {
        size_t got = 0;
        int r = mpg123_read(mh, out + total, bytes - total, &got);
        total += got;
        idle = got > 0 ? 0 : idle + 1;
        bool goOn = r == MPG123_OK || r == MPG123_NEW_FORMAT;
        if (!goOn || idle > 64) ended_ = true;
    }
    position_ += total;
    return total;
}

FrameStatus Mpg123Decoder::DecodeFrame(DecodedFrame& out) {
    mpg123_handle* mh = handle_.get();
    out = DecodedFrame{};
    for (int formats = 0; formats < 4; ++formats) {
        off_t num = 0;
        unsigned char* audio = nullptr;
        size_t bytes = 0;
        const int r = mpg123_decode_frame(mh, &num, &audio, &bytes);
        // A new format is announced before its first frame is decoded.
        if (r == MPG123_NEW_FORMAT) continue;
        if (r == MPG123_DONE) return FrameStatus::End;
        if (r != MPG123_OK) return FrameStatus::Failure;
        out.Pcm = audio;
        out.Bytes = audio ? bytes : 0;
        out.Position = static_cast<int64_t>(mpg123_framepos(mh));
        position_ += out.Bytes;
        return FrameStatus::Frame;
    }
    return FrameStatus::Failure;
}

bool Mpg123Decoder::SeekBytes(uint64_t pcmBytePos) {
    uint64_t align = BlockAlign();
    if (pcmBytePos > LengthBytes()) return false;
    uint64_t sample = pcmBytePos / align;
    off_t r = mpg123_seek(handle_.get(), static_cast<off_t>(sample), SEEK_SET);
    if (r < 0 || static_cast<uint64_t>(r) != sample) return false;
    ended_ = false;
    position_ = sample * align;
    // A position inside a sample frame: drop its leading bytes.
    std::array<uint8_t, 4> skip{};
    size_t partial = static_cast<size_t>(pcmBytePos - position_);
    return partial == 0 || Read(skip.data(), partial) == partial;
}

}  // namespace sarvello
