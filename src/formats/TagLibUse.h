#pragma once
// TagLib fills some of its tables (frame ids to property names) on first use
// without a lock, so no two threads may read or render tags at the same time:
// every use of TagLib holds this lock.

#include <mutex>

namespace sarvello {

std::mutex& TagLibUse();

}  // namespace sarvello
