#pragma once
// What every use of TagLib here shares.
// TagLib fills some of its tables (frame ids to property names) on first use
// without a lock, so no two threads may read or render tags at the same time:
// every use of TagLib holds this lock.

#include <mutex>

namespace TagLib::ID3v2 {
class Frame;
}

namespace sarvello {

std::mutex& TagLibUse();

// Leaves a frame out of what its tag renders: TagLib renders no frame whose
// tag-alter-preservation flag is set. Removing frames one by one instead
// searches the whole frame list for each, which for tags of thousands of
// chapters is quadratic.
void LeaveOutOfRender(TagLib::ID3v2::Frame* frame);

}  // namespace sarvello
