#include <gtest/gtest.h>

#include "platform/wave_out.h"

using namespace platform;

TEST(WaveOut, FakePlaysOnceAndCompletesOnce)
{
    FakeWaveOut w;
    const uint8_t data[] = {1, 2, 3};
    int done = 0;
    EXPECT_FALSE(w.play(data, 3, false, [&] { ++done; })) << "not open";
    ASSERT_TRUE(w.open());
    EXPECT_FALSE(w.play(data, 0, false, [&] { ++done; })) << "nothing to play";
    ASSERT_TRUE(w.play(data, 3, false, [&] { ++done; }));
    EXPECT_TRUE(w.playing());
    EXPECT_FALSE(w.play(data, 3, true, [&] { done += 100; })) << "already playing";
    EXPECT_EQ(w.plays, 1);
    EXPECT_EQ(w.lastSize, 3u);
    EXPECT_EQ(w.lastData, std::vector<uint8_t>({1, 2, 3}));
    w.finish();
    w.finish();
    w.stop();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(w.playing());
}

TEST(WaveOut, FakeLoopEndsOnlyByStop)
{
    FakeWaveOut w;
    w.open();
    const uint8_t data[] = {9};
    int done = 0;
    ASSERT_TRUE(w.play(data, 1, true, [&] { ++done; }));
    EXPECT_TRUE(w.lastLoop);
    w.finish();
    EXPECT_TRUE(w.playing());
    EXPECT_EQ(done, 0);
    w.stop();
    w.stop();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(w.play(data, 1, false, [&] { ++done; })) << "free again after stop";
}

TEST(WaveOut, NullBackendNeverPlays)
{
    auto w = makeNullWaveOut();
    EXPECT_FALSE(w->open());
    EXPECT_FALSE(w->isOpen());
    const uint8_t data[] = {1};
    bool ran = false;
    EXPECT_FALSE(w->play(data, 1, false, [&] { ran = true; }));
    w->stop();
    w->close();
    EXPECT_FALSE(w->playing());
    EXPECT_FALSE(ran);
}

TEST(WaveOut, FactoryDecidesWhatMakeWaveOutGives)
{
    setWaveOutFactory([] { return makeNullWaveOut(); });
    EXPECT_FALSE(makeWaveOut()->open());
    setWaveOutFactory([] { return std::make_unique<FakeWaveOut>(); });
    EXPECT_NE(dynamic_cast<FakeWaveOut*>(makeWaveOut().get()), nullptr);
}
