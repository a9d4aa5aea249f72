// The main window's link handlers (connect, link test, service-mode test, sound upload) and the
// wiring of every link button; the firmware buttons are in main_form_firmware.cpp, the debug
// panel's in main_form_debug_panel.cpp.
#include "app/ui/main_form.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <cstdlib>

#include "session/session.h"
#include "app/ui/options.h"
#include "link/prog.h"
#include "link/ui/prog_form.h"
#include "link/sound_upload.h"
#include "platform/convert.h"
#include "platform/ui/dialogs.h"
#include "platform/pump.h"
#include "platform/ui/widgets/tag.h"
#include "session/session.h"
#include "sound/project_cv_set.h"
#include "sound/project_cv_upload.h"
#include "sound/project_file.h"
#include "sound/sound_project.h"

void TForm1::connectLinkHandlers()
{
    connectButtons({
        {ConnectToDecoder_Button, &TForm1::ConnectToDecoder_ButtonClick},
        {Test_Button, &TForm1::Test_ButtonClick},
        {StopTest_Button, &TForm1::StopTest_ButtonClick},
        {SM_test_Button, &TForm1::SM_test_ButtonClick},
        {Read_1b_Button, &TForm1::Read_1b_ButtonClick},
        {Write_1B_Button, &TForm1::Write_1B_ButtonClick},
        {WriteBlock_Button, &TForm1::WriteBlock_ButtonClick},
        {EraseButton, &TForm1::EraseButtonClick},
        {EraseAll_Button, &TForm1::EraseAll_ButtonClick},
        {Read_MC_Button, &TForm1::Read_MC_ButtonClick},
        {MC_LoadData_Button1, &TForm1::MC_LoadData_Button1Click},
        {Prog_RAM_Button, &TForm1::Prog_RAM_ButtonClick},
        {Erase_Loader_Button, &TForm1::Erase_Loader_ButtonClick},
        {WriteDnHeader_Button, &TForm1::WriteDnHeader_ButtonClick},
        {OpenBIM_Button, &TForm1::OpenBIM_ButtonClick},
        {UpdateDecoderSoft_Button, &TForm1::UpdateDecoderSoft_ButtonClick},
        {OpenBIMorBIL_Button, &TForm1::OpenBIMorBIL_ButtonClick},
        {Prog_BIM_Button, &TForm1::Prog_BIM_ButtonClick},
        {ProgrammSND_Button, &TForm1::ProgrammSND_ButtonClick},
    });
    ConnectLinkToWindow(session_.Prog(), *this);
}

// ------------------------------------------------------------------------------ the decoder link

// "Установить связь". A press that a running link command's pump delivered is ignored: the
// command holds the port, and its flags are not this press's.
void TForm1::ConnectToDecoder_ButtonClick(QObject*)
{
    if (platform::portBusy())
        return;
    PROG& prog = session_.Prog();
    prog.LoopRunning = 0;
    prog.StopRequest = 0;
    // Without an open port the user may choose one; the connection is tried in any case.
    if (!prog.Connected && Options)
        platform::dialogs::showModal(Options);
    // The station's stop resets the link, which ends a decoder link and says so: the new
    // connection's text comes after it.
    StationOff();
    Up_Info_Edit->setText(QStringLiteral("Коннектимся."));
    Up_Info_Edit->repaint();
    prog.Purge();
    // Its texts tell the outcome.
    prog.ConnectAtChosenBaud(session_.ChosenLinkSettings());
}

void TForm1::Test_ButtonClick(QObject*)
{
    if (!platform::portBusy())
        session_.Prog().TestLink(session_.ChosenLinkSettings());
}

// The one button the link test's pump lets act: it ends the test, and nothing after it.
void TForm1::StopTest_ButtonClick(QObject*)
{
    if (session_.Prog().LoopRunning)
        session_.Prog().StopRequest = 1;
}

// A bit verification of CV29 sent as a plain DCC packet, for watching the programming track.
// A linked decoder is left first, and the programmer's service mode checked on CV2.
void TForm1::SM_test_ButtonClick(QObject*)
{
    if (platform::portBusy())
        return;
    PROG& prog = session_.Prog();
    prog.Purge();
    if (prog.DecoderLinked) {
        prog.SendDccTimeOut(session_.ChosenLinkSettings().dccTimeOut);
        if (prog.IdentifyProgrammer(&prog.ProgrammerName, &prog.ProgrammerVerMajor, &prog.ProgrammerVerMinor,
                                    QStringLiteral("57600"))
            != 0) {
            OpModeGo_Button->setEnabled(true);
            return;
        }
        uint8_t bit = 0;
        if (prog.VerifyCVBit(1, 0, &bit) != 0)
            return;
    }
    const unsigned v = unsigned(platform::StrToIntDef(SM_test_Edit->text(), 0));
    const uint8_t packet[] = {0x78, 0x1C, uint8_t((0xE0 | (v << 3)) & 0xFF)};
    prog.SendDCCPacket(packet, sizeof packet);
}

// ------------------------------------------------------------------------------ sound upload

namespace {

// The sound tables bound to the function keys and running states, as the decoder keeps them
// (the project file's layout of the same bytes); the low byte of each key's table number.
std::array<uint8_t, SoundUploadSettings::kFunctionKeyBytes> functionKeyBlock(const SoundProject& project)
{
    std::array<uint8_t, SoundUploadSettings::kFunctionKeyBytes> block;
    block.fill(0xFF);
    // The project's key order: F1 forward, F1 reverse, ... F20 reverse, then the running states.
    for (int i = 0; i < 6; ++i)
        block[size_t(projectfile::kStateKeys + i)] = uint8_t(project.KeyTable(40 + i) & 0xFF);
    for (int k = 1; k <= 20; ++k) {
        block[size_t(projectfile::forwardKeyByte(k))] = uint8_t(project.KeyTable(2 * (k - 1)) & 0xFF);
        block[size_t(projectfile::reverseKeyByte(k))] = uint8_t(project.KeyTable(2 * (k - 1) + 1) & 0xFF);
    }
    return block;
}

// The CV set's write mode of the "Параметры загрузки" choice.
int chosenCvMode(const TForm1& f)
{
    if (f.LoadSound_RadioButton1->isChecked())
        return 2;   // only the settings that belong to the sound
    if (f.LoadSound_RadioButton3->isChecked())
        return 1;   // every setting
    return 3;       // every setting but the address
}

} // namespace

// "Загрузить звук в декодер": compiles the open project and writes it into the linked decoder.
void TForm1::ProgrammSND_ButtonClick(QObject*)
{
    if (platform::portBusy())
        return;
    const QScopedValueRollback<bool> running(UploadRunning, true);
    // Without the image's two megabytes the program could not go on anyway.
    SoundProject& project = session_.Project();
    if (!project.AllocDecoderImage())
        std::exit(1);
    QString error;
    const int n = project.CompileProject(&error);
    const QString programmer = QStringLiteral("Programmer");
    if (n == -2) {
        platform::dialogs::messageBox(QStringLiteral("Проект пуст. Нечего загружать"), QStringLiteral("Compile Project"));
        return;
    }
    if (n < 4096) {
        platform::dialogs::messageBox(QStringLiteral("Произошла ошибка компиляции проекта:\n") + error, programmer);
        return;
    }
    PROG& prog = session_.Prog();
    SoundUploadSettings settings;
    T_CVs& cvs = session_.CVs();
    const LinkSettings link = session_.ChosenLinkSettings();
    const int cvMode = chosenCvMode(*this);
    settings.writeCVSet = [&cvs, link, cvMode](PROG& p) { return WriteCVSetForUpload(cvs, p, link, cvMode); };
    settings.generation = project.DecoderVersion;
    settings.onlyHeaders = OnlyHeaders->isChecked();
    settings.imageSize = project.DecoderImageSize;
    settings.functionKeys = functionKeyBlock(project);
    const int r = ProgramSoundDecoder(&prog, project.DecoderImage, n, settings);
    // A decoder whose firmware is not whole was left as it is, and the user sent to the
    // firmware update: reading it again would only forget the loader's mark it was found with.
    if (r == kSoundUploadFirmwareIncomplete)
        return;
    platform::dialogs::messageBox(SoundUploadMessage(r), programmer);
    // The page shows what the decoder holds now, whatever became of the upload.
    if (prog.SyncDecoder() == 1)
        prog.ConnectSoundDecoder();
}
