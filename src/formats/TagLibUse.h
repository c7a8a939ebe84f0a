#pragma once
// What every use of TagLib here shares.
// TagLib fills some of its tables (frame ids to property names) on first use
// without a lock, so no two threads may read or render tags at the same time:
// every use of TagLib holds this lock.

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace sarvello {

std::mutex& TagLibUse();

// A tag read by TagLib out of bytes (TagLib reads tags only out of a file:
// the bytes serve as one, copied). Throws SarvelloError when the bytes hold
// more frames than TagLib is given (CheckTagLibLoad, Id3v2Layout.h).
class TagOfBytes {
public:
    explicit TagOfBytes(std::span<const uint8_t> bytes);
    // The tag, or nothing when the bytes hold none TagLib reads.
    TagLib::ID3v2::Tag* Read() { return file_ && file_->hasID3v2Tag() ? file_->ID3v2Tag(false) : nullptr; }
    // The tag, a new empty one when the bytes hold none.
    TagLib::ID3v2::Tag& ReadOrEmpty() { return file_ ? *file_->ID3v2Tag(true) : empty_; }

private:
    TagLib::ByteVector data_;
    std::unique_ptr<TagLib::ByteVectorStream> stream_;
    std::unique_ptr<TagLib::MPEG::File> file_;
    TagLib::ID3v2::Tag empty_;
};

// Leaves a frame out of what its tag renders: TagLib renders no frame whose
// tag-alter-preservation flag is set. Removing frames one by one instead
// searches the whole frame list for each, which for tags of thousands of
// chapters is quadratic.
void LeaveOutOfRender(TagLib::ID3v2::Frame* frame);

// The frame's bytes (header and body) as a tag of ID3v2.`major` (3 or 4)
// holds it, rendered as TagLib renders each frame of such a tag.
std::vector<uint8_t> RenderFrameAs(TagLib::ID3v2::Frame& frame, int major);

}  // namespace sarvello
