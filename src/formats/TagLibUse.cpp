#include "formats/TagLibUse.h"

#include <taglib/id3v2frame.h>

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

void LeaveOutOfRender(TagLib::ID3v2::Frame* frame) { FrameHeaderAccess::Of(frame)->setTagAlterPreservation(true); }

}  // namespace sarvello
