#include "platform/gdi/PixelStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// Small stores come from the heap, large ones are mapped on their own: both
// must start zero, keep what is written, and move without a double free.
TEST(PixelStore, StartsZeroAndKeepsPixelsAtEverySize) {
  for (std::size_t words : {std::size_t{2}, std::size_t{35 * 35}, std::size_t{(1u << 18) - 1}, std::size_t{1u << 18},
                            std::size_t{800 * 600}, std::size_t{1920 * 1080}}) {
    SCOPED_TRACE(words);
    gdi::TPixelStore store(words);
    ASSERT_NE(store.data(), nullptr);
    ASSERT_EQ(store.size(), words);
    EXPECT_TRUE(std::all_of(store.begin(), store.end(), [](std::uint32_t w) { return w == 0; }));
    store.data()[0] = 0x123456;
    store.data()[words - 1] = 0xABCDEF;

    gdi::TPixelStore moved(std::move(store));
    // The store moved from is what is checked here: empty, and safe to destroy.
    EXPECT_EQ(store.data(), nullptr);  // NOLINT(bugprone-use-after-move,clang-analyzer-cplusplus.Move)
    EXPECT_EQ(store.size(), 0u);       // NOLINT(bugprone-use-after-move,clang-analyzer-cplusplus.Move)
    EXPECT_EQ(moved.data()[0], 0x123456u);
    EXPECT_EQ(moved.data()[words - 1], 0xABCDEFu);

    gdi::TPixelStore other(7);
    std::swap(moved, other);
    EXPECT_EQ(other.data()[words - 1], 0xABCDEFu);
    EXPECT_EQ(moved.size(), 7u);

    other.Clear();
    EXPECT_TRUE(std::all_of(other.begin(), other.end(), [](std::uint32_t w) { return w == 0; }));
  }
}

TEST(PixelStore, EmptyStoreHoldsNothing) {
  gdi::TPixelStore empty(0);
  EXPECT_EQ(empty.data(), nullptr);
  EXPECT_EQ(empty.begin(), empty.end());
  empty.Clear();
  gdi::TPixelStore assigned(100);
  assigned = std::move(empty);
  EXPECT_EQ(assigned.size(), 0u);
}

}  // namespace
