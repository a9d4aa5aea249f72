// "Загрузить звук в декодер" on the main window against the simulated sound decoder, in
// virtual time: what it compiles and sends from the window's project and controls, the message
// of each outcome, and the decoder's data read again afterwards.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <cstdlib>
#include <cstring>

#include "app/file_helpers.h"
#include "session/session.h"
#include "app/ui/main_form.h"
#include "devsim/decoder_presets.h"
#include "link/prog.h"
#include "platform/ui/widgets/string_grid.h"
#include "sound/project_cv_set.h"
#include "sound/sound_project.h"
#include "sound/sound_table.h"
#include "support/sim_window_fixture.h"

using devsim::ResidentDecoder;
using platform::dialogs::Shown;
using testsupport::Bytes;

namespace {

class SoundUploadButtonTest : public testsupport::SimWindowTest {
protected:
    void SetUp() override
    {
        SimWindowTest::SetUp();
        project().DecoderVersion = 2;
    }
    SoundProject& project() { return env.session->Project(); }

    // One sound of size bytes in slot 0, as the sound list shows it.
    void addSound(int size)
    {
        auto* data = static_cast<uint8_t*>(std::malloc(size_t(size)));
        for (int k = 0; k < size; ++k)
            data[k] = uint8_t(k * 5);
        XorWithKey(data, size, SoundDataKey);
        project().StoreSound(0, data, size, QStringLiteral("s.wav"));
    }
    ResidentDecoder& connectSound()
    {
        ResidentDecoder& d = sim().putOnTrack<ResidentDecoder>(devsim::soundDecoderConfig(16));
        Form1->SCI_BR_57600_RadioButton->setChecked(true);
        Form1->ConnectToDecoder_Button->click();
        EXPECT_EQ(env.session->Prog().DecoderLinked, 1);
        dialogs().shown.clear();
        programmer().clearLogs();
        return d;
    }
    std::vector<std::pair<QString, QString>> boxes()
    {
        std::vector<std::pair<QString, QString>> out;
        for (const Shown& s : dialogs().shown)
            if (s.kind == Shown::MessageBox)
                out.emplace_back(s.caption, s.text);
        return out;
    }
    using Boxes = std::vector<std::pair<QString, QString>>;
};

} // namespace

TEST_F(SoundUploadButtonTest, TheProjectAndTheChosenSettingsGoUpAndThePageShowsTheDecoderAgain)
{
    addSound(3000);
    ResidentDecoder& d = connectSound();
    // "Только настройки относящиеся к звуку": only the CVs the project carries.
    Form1->LoadSound_RadioButton1->setChecked(true);
    env.session->CVs().Cv[0].SetValue(9);
    env.session->CVs().Cv[30].SetValue(77);
    env.session->CVs().Cv[30].InProject = 1;
    project().SetKeyTable(40, 7);       // STOP forward
    project().SetKeyTable(1, 0x105);    // F1 reverse: the low byte goes
    project().SetKeyTable(38, 12);      // F20 forward
    Form1->LoadedProject_Label->setText(QString());

    Form1->ProgrammSND_Button->click();

    EXPECT_EQ(boxes(), (Boxes{{"Programmer", "Загрузка звукового файла успешно завершена."}}));
    const int n = 0x10000 + 3000;
    EXPECT_EQ(d.flash(0x10000, 3000), Bytes(project().DecoderImage + 0x10000, project().DecoderImage + n));
    EXPECT_EQ(d.cv(31), 77);
    EXPECT_EQ(d.cv(1), 3);
    Bytes keys(100, 0xFF);
    std::fill(keys.begin(), keys.begin() + 6, 0);
    std::fill(keys.begin() + 20, keys.begin() + 60, 0);
    keys[0] = 7;
    keys[21] = 5;
    keys[58] = 12;
    EXPECT_EQ(d.memory(0xDA00, 100), keys);
    EXPECT_EQ(Form1->Bytes_Label->text(), QString::number(n));
    EXPECT_EQ(Form1->Loaded_Label->text(), QString::number(n));
    EXPECT_EQ(Form1->Prog2_ProgressBar->maximum(), n);
    EXPECT_EQ(Form1->Prog2_ProgressBar->value(), n);
    EXPECT_EQ(Form1->Prog1_ProgressBar->value(), Form1->Prog1_ProgressBar->maximum());
    // Read again from the decoder: the project it now holds.
    EXPECT_EQ(Form1->LoadedProject_Label->text(), QStringLiteral("no name (new project)"));
    EXPECT_TRUE(Form1->ProgrammSND_Button->isEnabled());
}

TEST_F(SoundUploadButtonTest, EachOutcomeHasItsMessage)
{
    struct Case {
        const char* what;
        std::function<void(ResidentDecoder&)> prepare;
        Boxes shown;
        bool sends;          // anything reaches the decoder
        QString line = {};   // the page's decoder line afterwards; empty: as the connection showed it
    };
    const Case cases[] = {
        {"an empty project", [](ResidentDecoder&) {}, {{"Compile Project", "Проект пуст. Нечего загружать"}}, false},
        {"a missing sound file",
         [this](ResidentDecoder&) {
             addSound(3000);
             env.session->SoundTable()[1].SlotNames[0] = QStringLiteral("нет.wav");
         },
         {{"Programmer", "Произошла ошибка компиляции проекта:\nФайл 'нет.wav' используется, но не загружен в проект"}},
         false},
        {"no decoder",
         [this](ResidentDecoder&) {
             addSound(3000);
             sim().clearTrack();
         },
         {{"Programmer", "Потеряна связь с декодером"}}, true, QStringLiteral("Нет связи")},
        // An update stopped right after the firmware's header, of the project's generation: the
        // decoder sits in its loader, which the upload's read of the mark finds. Its one box
        // sends the user to the firmware update; the page, not read again, keeps saying why.
        {"the loader's mark standing",
         [this](ResidentDecoder& d) {
             addSound(3000);
             d.setMemory(0xF000, {0xFC});
         },
         {{"Programmer", "Софт декодера загружен не полностью.\nНеобходимо повторить загрузку софта."}}, true,
         QStringLiteral("Софт загружен не полностью")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResidentDecoder& d = connectSound();
        const QString connected = Form1->Up_Info_Edit->text();
        project().RemoveSound(0);
        env.session->SoundTable()[1].SlotNames[0].clear();
        c.prepare(d);
        Form1->ProgrammSND_ButtonClick(Form1->ProgrammSND_Button);
        EXPECT_EQ(boxes(), c.shown);
        bool toDecoder = false;
        for (const auto& e : programmer().log())
            toDecoder = toDecoder || e.kind == devsim::LogEntry::Kind::ToDecoder;
        EXPECT_EQ(toDecoder, c.sends);
        EXPECT_EQ(Form1->Up_Info_Edit->text(), c.line.isEmpty() ? connected : c.line);
    }
}
