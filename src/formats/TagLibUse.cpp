#include "formats/TagLibUse.h"

#include <taglib/id3v2frame.h>

#include "formats/Id3v2Layout.h"

namespace sarvello {

namespace {

// TagLib keeps a frame's header accessor protected; a class derived from
// Frame may name it, and the member pointer then reaches any frame.
struct FrameHeaderAccess : TagLib::ID3v2::Frame {
    static TagLib::ID3v2::Frame::Header* Of(TagLib::ID3v2::Frame* frame) {
        return (frame->*(&FrameHeaderAccess::header))();
    }
};

}  // namespace

std::mutex& TagLibUse() {
    static std::mutex use;
    return use;
}

TagOfBytes::TagOfBytes(std::span<const uint8_t> bytes)
    : data_(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned int>(bytes.size())) {
    CheckTagLibLoad(bytes);
    stream_ = std::make_unique<TagLib::ByteVectorStream>(data_);
    if (!data_.isEmpty()) {
        file_ = std::make_unique<TagLib::MPEG::File>(stream_.get(), TagLib::ID3v2::FrameFactory::instance(), false);
    }
}

void LeaveOutOfRender(TagLib::ID3v2::Frame* frame) { FrameHeaderAccess::Of(frame)->setTagAlterPreservation(true); }

std::vector<uint8_t> RenderFrameAs(TagLib::ID3v2::Frame& frame, int major) {
    FrameHeaderAccess::Of(&frame)->setVersion(major == 4 ? 4 : 3);
    const TagLib::ByteVector bytes = frame.render();
    return {bytes.begin(), bytes.end()};
}

}  // namespace sarvello
