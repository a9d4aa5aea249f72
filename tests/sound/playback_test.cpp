// Playback over the test wave output: once, looped, stopped, refused while playing, and the
// end of play reaching the buttons only through the posted event.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "app/file_helpers.h"
#include "app/ui/main_form.h"
#include "platform/wave_out.h"
#include "platform/ui/widgets/string_grid.h"
#include "sound/sound_player.h"
#include "sound/sound_project.h"
#include "support/main_window_fixture.h"

namespace {

// Drives playback from the main form's buttons against a fake wave output that the test can finish
// on demand. SetUp installs a factory that the player calls to open its output, so the tests can
// count opens and supply a missing device. makeFormWithSound stores a scrambled copy of plain_ in
// slot 1, and the tests check that the output received the unscrambled bytes. When a sound ends,
// the form learns of it through a posted WM_SOUND_PLAY_FINISHED event. Until deliverEvents sends
// it, the buttons stay in their playing state, except after Stop, which restores them at once.
class PlaybackTest : public testsupport::MainWindowTest {
protected:
    void SetUp() override
    {
        testsupport::MainWindowTest::SetUp();
        // Returns a null output while noDevice_ is set, otherwise a fresh fake whose address is
        // kept in out_ for the checks; out_ stays null until the player first asks for an output.
        platform::setWaveOutFactory([this]() -> std::unique_ptr<platform::WaveOut> {
            if (noDevice_)
                return platform::makeNullWaveOut();
            auto fake = std::make_unique<platform::FakeWaveOut>();
            out_ = fake.get();
            return fake;
        });
    }
    void TearDown() override
    {
        testsupport::MainWindowTest::TearDown();
        // The factory is removed only after the base teardown, so the player is still served while
        // the session winds down.
        platform::setWaveOutFactory(nullptr);
    }

    // A project with one sound in slot 1 (row 2), selected.
    void makeFormWithSound()
    {
        makeForm();
        auto* data = static_cast<uint8_t*>(std::malloc(plain_.size()));
        std::memcpy(data, plain_.data(), plain_.size());
        // The slot holds the data scrambled with SoundDataKey, so the player must unscramble it
        // before play; the stored buffer itself is not what reaches the output.
        XorWithKey(data, int(plain_.size()), SoundDataKey);
        session().Project().StoreSound(1, data, int(plain_.size()), "s.wav");
        ASSERT_TRUE(Form1->ListFiles_StringGrid->setCurrent(0, 2));
    }

    T_SoundPlayer& player() { return session().SoundPlayer(); }

    // Delivers the posted end-of-play events.
    void deliverEvents() { QCoreApplication::sendPostedEvents(Form1, WM_SOUND_PLAY_FINISHED); }

    bool buttonsIdle() const
    {
        return Form1->Play_BitBtn->isEnabled() && Form1->PlayLoop_BitBtn->isEnabled() &&
               !Form1->StopPlay_BitBtn->isEnabled();
    }
    bool buttonsPlaying() const
    {
        return !Form1->Play_BitBtn->isEnabled() && !Form1->PlayLoop_BitBtn->isEnabled() &&
               Form1->StopPlay_BitBtn->isEnabled();
    }

    platform::FakeWaveOut* out_ = nullptr;
    bool noDevice_ = false;
    // Three hundred zero bytes unless a test fills in its own pattern before makeFormWithSound.
    std::vector<uint8_t> plain_ = std::vector<uint8_t>(300, 0);
};

} // namespace

TEST_F(PlaybackTest, PlayOnceUnscramblesACopyAndSecondPlayIsRefused)
{
    // i*13 wraps modulo 256, giving a pattern in which any byte that is left scrambled or out of
    // place shows up in the comparison.
    for (size_t i = 0; i < plain_.size(); ++i)
        plain_[i] = uint8_t(i * 13);
    makeFormWithSound();
    EXPECT_EQ(out_, nullptr) << "no sound output is opened at start-up";
    EXPECT_EQ(player().OpenCalls, 0);
    ASSERT_TRUE(buttonsIdle());

    Form1->Play_BitBtnClick(nullptr);
    ASSERT_NE(out_, nullptr) << "the first playback opens it";
    EXPECT_EQ(player().Result, 0);
    EXPECT_EQ(out_->plays, 1);
    EXPECT_EQ(out_->lastData, plain_);
    EXPECT_FALSE(out_->lastLoop);
    EXPECT_TRUE(buttonsPlaying());
    EXPECT_TRUE(player().Playing());

    Form1->Play_BitBtnClick(nullptr);
    Form1->PlayLoop_BitBtnClick(nullptr);
    // While one sound plays, both play buttons are ignored, and a direct Play call returns 0.
    EXPECT_EQ(out_->plays, 1) << "one sound at a time";
    EXPECT_EQ(player().Play(session().Project().Files[1].Data, session().Project().Files[1].Size, false), 0);

    // finish ends the sound in the fake: the player is idle at once, but the buttons change only
    // when the posted event arrives.
    out_->finish();
    EXPECT_FALSE(player().Playing());
    EXPECT_TRUE(buttonsPlaying()) << "the buttons wait for the event";
    deliverEvents();
    EXPECT_EQ(Form1->PlayFinishedCalls, 1);
    EXPECT_TRUE(buttonsIdle());

    Form1->Play_BitBtnClick(nullptr);
    EXPECT_EQ(out_->plays, 2) << "idle again: the next play starts";
    // The second play reuses the output opened by the first, so the factory was called once.
    EXPECT_EQ(player().OpenCalls, 1) << "on the output opened once";
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(PlaybackTest, StopDuringALoopEndsItAndRestoresTheButtons)
{
    makeFormWithSound();
    Form1->PlayLoop_BitBtnClick(nullptr);
    EXPECT_TRUE(out_->lastLoop);
    EXPECT_TRUE(buttonsPlaying());
    out_->finish();
    // A looped sound ignores finish and goes on playing.
    EXPECT_TRUE(out_->playing()) << "a loop never ends by itself";

    Form1->StopPlay_BitBtnClick(nullptr);
    EXPECT_FALSE(out_->playing());
    // Stopping resets the output, whose completion frees the unscrambled copy, so Playing is false
    // before any event arrives.
    EXPECT_FALSE(player().Playing()) << "the copy is released through the completion";
    EXPECT_TRUE(buttonsIdle()) << "at once, without waiting for the event";
    deliverEvents();
    EXPECT_TRUE(buttonsIdle());

    Form1->PlayLoop_BitBtnClick(nullptr);
    EXPECT_EQ(out_->plays, 2);
}

TEST_F(PlaybackTest, CompletionOnTheAudioThreadOnlyPostsTheEvent)
{
    makeFormWithSound();
    Form1->Play_BitBtnClick(nullptr);
    // finish is called from another thread; the form's handler does not run there and waits for
    // the posted event on the main thread.
    std::thread audio([this] { out_->finish(); });
    audio.join();
    EXPECT_EQ(Form1->PlayFinishedCalls, 0);
    EXPECT_TRUE(buttonsPlaying());
    deliverEvents();
    EXPECT_EQ(Form1->PlayFinishedCalls, 1);
    EXPECT_TRUE(buttonsIdle());
}

TEST_F(PlaybackTest, NothingToPlayOpensNothingAndLeavesTheButtons)
{
    makeFormWithSound();
    ASSERT_TRUE(Form1->ListFiles_StringGrid->setCurrent(0, 1));  // an empty slot
    Form1->Play_BitBtnClick(nullptr);
    EXPECT_EQ(out_, nullptr);
    EXPECT_TRUE(buttonsIdle());
    EXPECT_TRUE(dialogs().shown.empty());
    const uint8_t one = 1;
    // A null buffer or a zero size is refused with 0 and does not open the output.
    EXPECT_EQ(player().Play(nullptr, 10, false), 0);
    EXPECT_EQ(player().Play(&one, 0, false), 0);
    EXPECT_EQ(player().OpenCalls, 0);
    // Stop returns 0 when no output has been opened.
    EXPECT_EQ(player().Stop(), 0) << "no output yet: nothing to reset";

    ASSERT_TRUE(Form1->ListFiles_StringGrid->setCurrent(0, 2));
    Form1->Play_BitBtnClick(nullptr);
    out_->finish();
    // Once an output exists, Stop resets it and returns 1, even with nothing playing.
    EXPECT_EQ(player().Stop(), 1) << "an open output is reset even when idle";
}

TEST_F(PlaybackTest, PlayWithoutAnOutputDeviceSaysSoAndTriesAgainNextTime)
{
    noDevice_ = true;
    makeFormWithSound();
    Form1->Play_BitBtnClick(nullptr);
    // The null output makes playback fail with a non-zero Result, and one error dialog is shown.
    EXPECT_NE(player().Result, 0);
    EXPECT_TRUE(buttonsIdle());
    EXPECT_FALSE(player().Playing());
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(dialogs().shown[0].text,
              QStringLiteral("Устройство вывода звука недоступно.\nЗвук не может быть воспроизведен."));
    EXPECT_EQ(player().Stop(), 0);

    // A device plugged in since is found by the next playback.
    noDevice_ = false;
    Form1->PlayLoop_BitBtnClick(nullptr);
    ASSERT_NE(out_, nullptr);
    EXPECT_EQ(out_->plays, 1);
    EXPECT_TRUE(buttonsPlaying());
    // The failed open still counts, so the second attempt is the second open call.
    EXPECT_EQ(player().OpenCalls, 2);
    EXPECT_EQ(dialogs().shown.size(), 1u);
}
