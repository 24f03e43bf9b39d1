// Pictures made to be painted later: painted once, when first read or on an
// idle frame, oldest first; one dropped before that is never painted.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "engine/render/Texture.h"

using namespace engine;

namespace {

// Counts a run before building the bytes, so the tests can tell how often a painter ran. A pixel
// takes four bytes, all set to the same value: 4 by 2 gives 32.
std::vector<uint8_t> Filled(int width, int height, uint8_t value, int* calls) {
    ++*calls;
    return std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, value);
}

TEST(DeferredTextureTest, PaintsOnceWhenFirstRead) {
    int calls = 0;
    auto t = Texture::Deferred(4, 2, [&calls] { return Filled(4, 2, 200, &calls); });
    EXPECT_EQ(t->width(), 4);
    EXPECT_EQ(t->height(), 2);
    EXPECT_FALSE(t->painted());
    EXPECT_EQ(calls, 0) << "a texture nobody reads is never painted";
    // This first read runs the painter. Byte 200 comes back as 200/255, about 0.784, and the
    // pixels() call after it finds the picture already there, so the count stays at 1.
    EXPECT_NEAR(t->GetPixel(3, 1).r, 200.0f / 255.0f, 1e-6f);
    EXPECT_EQ(t->pixels().size(), 32u);
    EXPECT_TRUE(t->painted());
    EXPECT_EQ(calls, 1);
}

TEST(DeferredTextureTest, AShortPictureIsPaddedWithClearPixels) {
    // The painter gives 4 bytes, one pixel, where 2 by 2 needs 16. Pixel (1, 1) is among the
    // twelve bytes filled in, so its alpha reads 0.
    auto t = Texture::Deferred(2, 2, [] { return std::vector<uint8_t>(4, 255); });
    ASSERT_EQ(t->pixels().size(), 16u);
    EXPECT_EQ(t->GetPixel(1, 1).a, 0.0f);
}

TEST(DeferredTextureTest, IdleFramesPaintOldestFirstAndSkipDroppedOnes) {
    Texture::PaintDeferred(std::chrono::seconds(10));  // whatever earlier tests left
    int calls = 0;
    auto first = Texture::Deferred(1, 1, [&calls] { return Filled(1, 1, 1, &calls); });
    auto dropped = Texture::Deferred(1, 1, [&calls] { return Filled(1, 1, 2, &calls); });
    auto third = Texture::Deferred(1, 1, [&calls] { return Filled(1, 1, 3, &calls); });
    auto fourth = Texture::Deferred(1, 1, [&calls] { return Filled(1, 1, 4, &calls); });
    dropped.reset();
    // Reading paints it at once and brings the count to 1, but its place in the list stays.
    fourth->pixels();  // drawn before its idle frame came

    // No time to spare still paints one picture a frame.
    EXPECT_EQ(Texture::PaintDeferred(std::chrono::microseconds(0)), 3u);
    // The 3 just returned counts the entries still listed: dropped, third and fourth. Only third
    // among them still needs painting.
    EXPECT_TRUE(first->painted());
    EXPECT_FALSE(third->painted());
    EXPECT_EQ(Texture::PaintDeferred(std::chrono::seconds(10)), 0u);
    EXPECT_TRUE(third->painted());
    EXPECT_EQ(calls, 3) << "the dropped one is never painted, none twice";
}

TEST(DeferredTextureTest, OneMadeToWaitIsPaintedAheadOnlyWhenAsked) {
    Texture::PaintDeferred(std::chrono::seconds(10));  // whatever earlier tests left
    int calls = 0;
    // The last argument, false, keeps the texture off the idle list until PaintAhead puts it
    // there.
    auto t = Texture::Deferred(1, 1, [&calls] { return Filled(1, 1, 5, &calls); }, false);
    EXPECT_EQ(Texture::PaintDeferred(std::chrono::seconds(10)), 0u);
    EXPECT_EQ(calls, 0) << "not listed until asked";
    Texture::PaintAhead(t);
    Texture::PaintAhead(t);  // listed once
    EXPECT_EQ(Texture::PaintDeferred(std::chrono::seconds(10)), 0u);
    EXPECT_TRUE(t->painted());
    EXPECT_EQ(calls, 1);

    // Let go after an upload: asking again paints nothing ahead, reading paints it again.
    t->ReleasePixels();
    // After a release painted() stays true, so it does not tell whether the bytes are in memory
    // now.
    EXPECT_TRUE(t->painted());
    EXPECT_FALSE(t->released()) << "a deferred texture can make its picture again";
    Texture::PaintAhead(t);
    Texture::PaintDeferred(std::chrono::seconds(10));
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(t->GetPixel(0, 0).r, 5.0f / 255.0f, 1e-6f);
    EXPECT_EQ(calls, 2);
}

TEST(DeferredTextureTest, APlainTextureLetGoHasNoPictureLeft) {
    // A solid texture has no painter to run again, so after the release its picture is gone and
    // reads give no bytes or a clear pixel.
    auto t = Texture::Solid(2, 2, Color::White());
    t->ReleasePixels();
    EXPECT_TRUE(t->released());
    EXPECT_TRUE(t->pixels().empty());
    EXPECT_EQ(t->GetPixel(0, 0).a, 0.0f);
}

TEST(DeferredTextureTest, SetPixelsReplacesAPictureNotPaintedYet) {
    int calls = 0;
    auto t = Texture::Deferred(1, 1, [&calls] { return Filled(1, 1, 9, &calls); });
    // The new bytes take the painter's place before it has run, so the later release has nothing
    // to repaint from and the count stays 0.
    ASSERT_TRUE(t->SetPixels(1, 1, {10, 20, 30, 40}));
    EXPECT_EQ(t->pixels()[0], 10);
    t->ReleasePixels();
    EXPECT_TRUE(t->released()) << "the new picture replaced the painter";
    EXPECT_EQ(calls, 0);
}

}  // namespace
