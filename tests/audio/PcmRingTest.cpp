/*
 * Checks PcmRing's sizing, bounded partial transfers and Reset. Capacity rounds a request up to a
 * power of two, with at least 2. Writes and reads of mixed sizes are traced against running
 * counters to confirm the ring keeps order.
 */
#include "audio/PcmRing.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace sarvello {
namespace {

TEST(PcmRing, CapacityIsAPowerOfTwo) {
    EXPECT_EQ(PcmRing(1000).Capacity(), 1024u);
    EXPECT_EQ(PcmRing(1024).Capacity(), 1024u);
    // Even a zero request gets a usable ring of 2.
    EXPECT_EQ(PcmRing(0).Capacity(), 2u);
}

// Writes and reads of uneven sizes across many wrap-arounds keep the order and
// never take more than there is room for, nor return more than was written.
TEST(PcmRing, KeepsOrderAcrossWrapsAndPartialTransfers) {
    PcmRing ring(16);
    std::vector<int16_t> src(40);
    std::vector<int16_t> dst(40);
    int16_t nextWrite = 0;
    int16_t nextRead = 0;
    // There are 6 write sizes and 7 read sizes, so their pairing shifts from round to round. Sizes
    // of 40 go past the capacity of 16 and force partial transfers, and a read of 0 is also tried.
    const size_t writeSizes[] = {5, 13, 1, 16, 40, 7};
    const size_t readSizes[] = {3, 11, 16, 2, 40, 9, 0};
    for (int round = 0; round < 50; ++round) {
        const size_t ws = writeSizes[static_cast<size_t>(round) % std::size(writeSizes)];
        std::iota(src.begin(), src.begin() + static_cast<std::ptrdiff_t>(ws), nextWrite);
        const size_t space = ring.Space();
        const size_t wrote = ring.Write(src.data(), ws);
        ASSERT_EQ(wrote, std::min(ws, space));
        // The counter moves only by what was accepted, so the values that did not fit are
        // generated again next round and the sequence has no gaps.
        nextWrite = static_cast<int16_t>(nextWrite + static_cast<int16_t>(wrote));
        ASSERT_LE(ring.Available(), ring.Capacity());

        const size_t rs = readSizes[static_cast<size_t>(round) % std::size(readSizes)];
        const size_t avail = ring.Available();
        const size_t got = ring.Read(dst.data(), rs);
        ASSERT_EQ(got, std::min(rs, avail));
        for (size_t i = 0; i < got; ++i) {
            ASSERT_EQ(dst[i], nextRead) << "round " << round;
            ++nextRead;
        }
    }
    ring.Reset();
    EXPECT_EQ(ring.Available(), 0u);
    EXPECT_EQ(ring.Space(), ring.Capacity());
}

}  // namespace
}  // namespace sarvello
