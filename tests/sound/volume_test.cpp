// Volume scaling of the samples and the volume proposed from a sound's peak, and the
// sound-parameters dialog that shows the proposal.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <cstdint>
#include <vector>

#include "app/file_helpers.h"
#include "platform/ui/dialogs.h"
#include "sound/ui/pcmfile_params_form.h"
#include "sound/sound_volume.h"

namespace {

struct VolumeCase {
    int volume;
    int sample;
    int expected;
};

TEST(ApplyVolume, ScalesAroundSilenceWithSinglePrecisionRounding)
{
    const VolumeCase cases[] = {
        // 100 is the identity, whatever the sample.
        {100, 0, 0}, {100, 127, 127}, {100, 255, 255},
        // Half volume: 191.5 rounds up; silence stays silence.
        {50, 0, 64}, {50, 128, 128}, {50, 255, 192}, {50, 1, 65}, {50, 64, 96},
        // Double volume: clipped at both ends.
        {200, 64, 0}, {200, 160, 192}, {200, 255, 255}, {200, 0, 0}, {200, 130, 132},
        // 0.01 held in single precision is a hair below 0.01; 50 * f rounds back up to 0.5 only
        // when the product is rounded to single precision too (in double it gives 128).
        {1, 178, 129}, {1, 78, 128}, {1, 0, 127}, {1, 255, 129}, {5, 18, 123},
        // And here single precision at every step differs from double arithmetic throughout.
        {110, 43, 35}, {135, 38, 7}, {115, 18, 2},
        // Volume 0 silences; the largest byte volume still clips.
        {0, 0, 128}, {0, 255, 128}, {255, 200, 255}, {255, 100, 57},
        // 0.07 * 50 = 3.5 in single precision rounds half up (131.5 + 0.5 -> 132).
        {7, 178, 132},
    };
    for (const VolumeCase& c : cases) {
        uint8_t s = static_cast<uint8_t>(c.sample);
        ApplyVolume(&s, 1, c.volume);
        EXPECT_EQ(s, c.expected) << "volume " << c.volume << ", sample " << c.sample;
    }
}

TEST(ApplyVolume, WorksInPlaceOverTheGivenLengthOnly)
{
    uint8_t buf[5] = {0, 255, 128, 64, 0};
    ApplyVolume(buf, 4, 50);
    EXPECT_EQ(buf[0], 64);
    EXPECT_EQ(buf[1], 192);
    EXPECT_EQ(buf[2], 128);
    EXPECT_EQ(buf[3], 96);
    EXPECT_EQ(buf[4], 0);  // beyond the length
    ApplyVolume(buf, 0, 50);
    ApplyVolume(nullptr, 5, 50);
    EXPECT_EQ(buf[0], 64);
}

TEST(VolumeForPeak, ProposesFullScaleCappedAt255)
{
    const struct { int peak; int expected; } cases[] = {
        {64, 200}, {100, 127}, {128, 100}, {127, 100}, {51, 250}, {50, 255},
        {1, 255}, {0, 255}, {96, 133}, {120, 106},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VolumeForPeak(c.peak), c.expected) << "peak " << c.peak;
}

TEST(SamplePeak, IsTheLargestDistanceFromSilence)
{
    const uint8_t quiet[] = {128, 130, 120, 128};
    const uint8_t low[] = {128, 0, 200};
    const uint8_t high[] = {255, 1};
    EXPECT_EQ(SamplePeak(quiet, 4), 8);
    EXPECT_EQ(SamplePeak(low, 3), 128);
    EXPECT_EQ(SamplePeak(high, 2), 127);
    EXPECT_EQ(SamplePeak(quiet, 0), 0);
}

std::vector<uint8_t> scrambled(std::vector<uint8_t> plain)
{
    XorWithKey(plain.data(), static_cast<int>(plain.size()), SoundDataKey);
    return plain;
}

TEST(ProposeVolume, UnscramblesACopyAndLeavesTheSoundAlone)
{
    // Peak 64 in the plain samples; scrambled bytes would give other peaks.
    const std::vector<uint8_t> sound = scrambled({128, 150, 64, 190, 128, 100, 128, 128, 129, 127, 128});
    const std::vector<uint8_t> before = sound;
    EXPECT_EQ(ProposeVolume(sound.data(), static_cast<int>(sound.size())), 200);
    EXPECT_EQ(sound, before);
    EXPECT_EQ(ProposeVolume(nullptr, 0), 255);
}

// The dialog, offscreen, through the dialog seam.
class PcmParamsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::dialogs::setScript(&script);
        form = new TForm_PCMFILE_params;
    }
    void TearDown() override
    {
        delete form;
        platform::dialogs::setScript(nullptr);
    }
    platform::dialogs::Script script;
    TForm_PCMFILE_params* form = nullptr;
};

TEST_F(PcmParamsDialog, LayoutTextsAndLimits)
{
    EXPECT_EQ(form->Normalize_Button->text(), QStringLiteral("Найти макс."));
    EXPECT_EQ(form->Ok_Button->text(), QStringLiteral("Сохранить"));
    EXPECT_EQ(form->Cancel_Button->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(form->Label2->text(), QStringLiteral("Volume"));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("%"));
    EXPECT_EQ(form->Volume_Edit->maxLength(), 3);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form->Result, -1);
}

TEST_F(PcmParamsDialog, ModalResultFollowsTheWayOut)
{
    using Fn = std::function<int(QDialog*)>;
    const struct { const char* what; Fn press; int expected; } cases[] = {
        {"save", [this](QDialog*) { form->Ok_Button->click(); return 0; }, 1},
        {"cancel", [this](QDialog*) { form->Cancel_Button->click(); return 0; }, -1},
        {"close box", [this](QDialog*) { form->close(); return 0; }, -1},
        {"Esc", [this](QDialog*) { form->reject(); return 0; }, -1},
    };
    for (const auto& c : cases) {
        script.modal.push_back(c.press);
        EXPECT_EQ(platform::dialogs::showModal(form), c.expected) << c.what;
        EXPECT_FALSE(form->isVisible()) << c.what;
    }
}

TEST_F(PcmParamsDialog, ActivationResetsAnEarlierSave)
{
    form->Result = 1;  // left from a previous "Сохранить"
    script.modal.push_back([this](QDialog*) {
        EXPECT_EQ(form->Result, -1);
        form->close();
        return 0;
    });
    EXPECT_EQ(platform::dialogs::showModal(form), -1);
}

TEST_F(PcmParamsDialog, FindMaxProposesAVolumeWithoutTouchingTheSound)
{
    std::vector<uint8_t> sound = scrambled({128, 28, 228, 128, 180});  // peak 100
    const std::vector<uint8_t> before = sound;
    form->PCMData = sound.data();
    form->PCMSize = static_cast<int>(sound.size());
    form->Volume_Edit->setText(QStringLiteral("100"));
    form->Normalize_Button->click();
    EXPECT_EQ(form->Volume_Edit->text(), QStringLiteral("127"));
    EXPECT_EQ(sound, before);
    EXPECT_EQ(form->Result, -1);  // a proposal is not a save

    std::vector<uint8_t> silent = scrambled(std::vector<uint8_t>(50, 128));
    form->PCMData = silent.data();
    form->PCMSize = static_cast<int>(silent.size());
    form->Normalize_Button->click();
    EXPECT_EQ(form->Volume_Edit->text(), QStringLiteral("255"));
}

} // namespace
