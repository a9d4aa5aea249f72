// "Читать все CVs" and "Записать все CVs" beside the CV grid, against the simulated sound
// decoder in virtual time: what a read shows and what it leaves of the project, the box of a
// value the decoder refuses, a write it takes, and an image erased mid-write given back.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "app/ui/main_form.h"
#include "devsim/decoder_presets.h"
#include "link/prog.h"
#include "platform/ui/widgets/string_grid.h"
#include "session/session.h"
#include "sound/project_cv_set.h"
#include "sound/sound_project.h"
#include "support/cv_image_copies.h"
#include "support/sim_window_fixture.h"

using devsim::FaultRule;
using devsim::ResidentDecoder;
using platform::dialogs::Shown;
using testsupport::Bytes;
namespace cmd = devsim::command;

namespace {

constexpr uint16_t kCvImage = 0xD800;   // the simulated sound decoder's CV image

class CVSetButtonsTest : public testsupport::SimWindowTest {
protected:
    // A sound decoder (CV-set generation 2) on the track, not linked yet: its CV8 is 145 and its
    // CV10 110.
    ResidentDecoder& onTrack()
    {
        devsim::ResidentDecoderConfig config = devsim::soundDecoderConfig(16);
        config.cvs[7] = 145;
        config.cvs[9] = 110;
        ResidentDecoder& d = sim().putOnTrack<ResidentDecoder>(std::move(config));
        Form1->SCI_BR_57600_RadioButton->setChecked(true);
        return d;
    }
    T_CVs& cvs() { return env.session->CVs(); }
    QStringList gridRow(int r) const
    {
        const StringGrid* g = Form1->CVs_StringGrid;
        return {g->Cell(1, r), g->Cell(2, r), g->Cell(3, r)};
    }
};

} // namespace

// The read links the decoder itself (then reads it linked) and shows its CVs; a project keeps
// its own decoder generation, and only a window without one takes the decoder's.
TEST_F(CVSetButtonsTest, ReadAllShowsTheDecodersCVsAndKeepsTheProjectsGeneration)
{
    const struct {
        uint8_t projectGeneration;
        uint8_t after;
    } cases[] = {{0, 2}, {1, 1}, {2, 2}};
    onTrack();
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.projectGeneration));
        cvs().Cv[9].Reset();
        env.session->Project().DecoderVersion = c.projectGeneration;
        Form1->All_CVs_Read_Button->click();
        EXPECT_EQ(Form1->CV_Read_Status_Label->text(), QStringLiteral("Готово"));
        EXPECT_EQ(env.session->Project().DecoderVersion, c.after);
        EXPECT_EQ(cvs().Cv[9].Value, 110);
        EXPECT_EQ(gridRow(10), QStringList({"110", "6E", "01101110"}));
        EXPECT_EQ(gridRow(8), QStringList({"145", "91", "10010001"}));
        EXPECT_EQ(dialogs().count(Shown::MessageBox), 0);
    }
}

TEST_F(CVSetButtonsTest, WriteAllNamesTheCVTheDecoderRefusesAndProgramsNothing)
{
    ResidentDecoder& d = onTrack();
    d.addFault(FaultRule::replace(cmd::CheckCvs, {0xFF, 0x07}, 1));
    cvs().Cv[30].SetValue(200);
    const Bytes before = d.memory(kCvImage, 256);
    Form1->All_CVs_Write_Button->click();

    const Shown* box = dialogs().last(Shown::MessageBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->caption, QStringLiteral("Ошибка"));
    // CV8 as the set holds it now: the decoder's own, taken before the values were checked.
    EXPECT_EQ(box->text, QStringLiteral("CV_8=145\nэто вне допустимых пределов\n"));
    EXPECT_EQ(Form1->CV_Write_Status_Label->text(), QStringLiteral("Ошибка диапазона"));
    EXPECT_TRUE(d.commands(cmd::ProgramBuffer).empty());
    EXPECT_EQ(d.memory(kCvImage, 256), before);

    // Accepted, the value is written and nothing is said beyond the status.
    dialogs().shown.clear();
    Form1->All_CVs_Write_Button->click();
    EXPECT_EQ(Form1->CV_Write_Status_Label->text(), QStringLiteral("Готово"));
    EXPECT_EQ(dialogs().count(Shown::MessageBox), 0);
    EXPECT_EQ(d.memory(kCvImage + 30, 1), Bytes{200});
}

// A decoder gone right after its CV page's erase: its image is on disk, and the next press, once
// "Установить связь" has linked the decoder again, offers it in the window's box and writes it
// back with the set's values.
TEST_F(CVSetButtonsTest, WriteAllGivesAnImageErasedMidWriteBackFromItsCopy)
{
    ResidentDecoder& d = onTrack();
    sim().clock().setLocalDateTime(QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)));
    const Bytes had = d.memory(kCvImage, 256);
    cvs().Cv[30].SetValue(200);
    d.addFault(FaultRule::reboot(cmd::ErasePage, 1));
    Form1->All_CVs_Write_Button->click();
    EXPECT_EQ(Form1->CV_Write_Status_Label->text(), QStringLiteral("Нет связи"));
    EXPECT_EQ(d.memory(kCvImage, 256), Bytes(256, 0xFF));
    const QDir folder(env.programDir());
    const QStringList copies = testsupport::cvImageCopies(folder.path());
    ASSERT_EQ(copies.size(), 1);

    d.clearFaults();
    Form1->ConnectToDecoder_ButtonClick(Form1->ConnectToDecoder_Button);
    ASSERT_EQ(env.session->Prog().DecoderLinked, 1);
    dialogs().shown.clear();
    dialogs().dlgAnswers = {platform::dialogs::mrYes};
    Form1->All_CVs_Write_Button->click();
    const Shown* question = dialogs().last(Shown::MessageDlg);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->caption, QStringLiteral("Внимание"));
    EXPECT_TRUE(question->text.startsWith(QStringLiteral("CV декодера стерты. Записать в декодер копию CV от 15.03.2024 ")));
    EXPECT_TRUE(question->text.endsWith(QStringLiteral("?\n") + folder.filePath(copies[0])
                                        + QStringLiteral("\nАдрес в копии: 3\nНет: CV, которых нет в проекте, останутся стертыми (255).")))
        << question->text.toStdString();
    // The decoder's own image with every CV the set knows (its CV6..CV8 the decoder's).
    Bytes merged = had;
    for (int i = 0; i < 256; ++i)
        if (cvs().Cv[i].Known)
            merged[size_t(i)] = cvs().Cv[i].Value;
    EXPECT_EQ(merged[30], 200);
    EXPECT_EQ(d.memory(kCvImage, 256), merged);
    EXPECT_EQ(Form1->CV_Write_Status_Label->text(), QStringLiteral("Готово"));
    EXPECT_TRUE(testsupport::cvImageCopies(folder.path()).isEmpty());
    EXPECT_EQ(dialogs().count(Shown::MessageBox), 0);
}
