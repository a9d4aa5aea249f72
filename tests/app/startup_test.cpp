// Start-up as main() runs it: the windows in their order, the options dialog shown modally
// before the remaining windows when no port is open, and the options dialog acting on the
// session's link.
#include <memory>
#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <vector>

#include "app/ui/about.h"
#include "app/config.h"
#include "session/session.h"
#include "app/ui/main_form.h"
#include "app/ui/my_dialog.h"
#include "app/ui/options.h"
#include "app/main/startup.h"
#include "decoders/ui/all_decoders_form.h"
#include "decoders/ui/create_cvs_help_form.h"
#include "decoders/ui/create_decoder_form.h"
#include "decoders/ui/ptv2_form.h"
#include "decoders/ui/ptv_form.h"
#include "decoders/ui/qrm_form.h"
#include "link/prog.h"
#include "sound/ui/pcmfile_params_form.h"
#include "sound/ui/sound_table_form.h"
#include "sound/ui/sound_type_form.h"
#include "support/sim_fixture.h"

namespace {

namespace dlg = platform::dialogs;

// A program folder with its status bitmaps, the session and the simulator; comPort 0 = none.
class Startup {
public:
    // Hands the port number to the simulated environment, then puts a plain 20x20 grey image under
    // each of the four status-bitmap names in the program folder's Imgs folder, so the files exist
    // before any test calls createWindows.
    explicit Startup(int comPort) : env(comPort)
    {
        QDir dir(env.programDir());
        dir.mkpath(QStringLiteral("Imgs"));
        QImage img(20, 20, QImage::Format_RGB888);
        img.fill(Qt::gray);
        for (const char* name : {"On.bmp", "Off.bmp", "Green_20x20.bmp", "Red_20x20.bmp"})
            img.save(dir.filePath(QStringLiteral("Imgs/") + QLatin1String(name)), "BMP");
    }
    // destroyWindows runs whenever a test ends, a failed ASSERT included, so the windows one test
    // made are gone before the next test checks its window pointers.
    ~Startup() { destroyWindows(); }
    testsupport::SimEnvironment env;
};

TEST(Startup, WithoutPortTheOptionsDialogComesBeforeTheRemainingWindows)
{
    Startup s(0);
    bool mainVisible = false, optionsShown = false, restMissing = false;
    // The queued handler answers the first modal dialog shown. It records what exists at that
    // moment and returns mrCancel as the user's answer, so createWindows can go on past the
    // dialog.
    s.env.dialogs.modal.push_back([&](QDialog* form) {
        mainVisible = Form1 && Form1->isVisible();
        optionsShown = form == Options;
        restMissing = Form_QRM == nullptr && Form_PTV == nullptr && Form_PTV2 == nullptr;
        return int(dlg::mrCancel);
    });
    // With port 0 the options dialog comes up modally inside this call, so the flags read below
    // were set while it was on screen.
    createWindows(*s.env.session);

    EXPECT_TRUE(mainVisible);
    EXPECT_TRUE(optionsShown);
    EXPECT_TRUE(restMissing);
    // Exactly one modal dialog: the options dialog is the only one the start shows without a port.
    ASSERT_EQ(s.env.dialogs.count(dlg::Shown::Modal), 1);
    EXPECT_EQ(s.env.dialogs.last(dlg::Shown::Modal)->caption, QStringLiteral("Options"));
    EXPECT_EQ(Form1->session().Prog().Connected, 0);
    // The simulator counts port opens; zero means port 0 never reached the link.
    EXPECT_EQ(s.env.sim.ports().opens, 0);  // COM 0: no attempt to open a port

    // The windows the start makes, hidden; the others come when they are first opened.
    const struct { QDialog* window; const char* title; } made[] = {
        {Options, "Options"},
        {Form_QRM, "Файл : не открыт"},
        {Form_PTV, "Файл : не открыт"},
        {Form_PTV2, "Файл : не открыт"},
    };
    // Each window the start itself makes must exist, carry its title and still be hidden after
    // start-up.
    for (const auto& w : made) {
        ASSERT_NE(w.window, nullptr) << w.title;
        EXPECT_EQ(w.window->windowTitle(), QString::fromUtf8(w.title));
        EXPECT_FALSE(w.window->isVisible()) << w.title;
    }
    // Each of these windows is made only when something first opens it, so right after start-up
    // each pointer is still null.
    for (QDialog* later : std::initializer_list<QDialog*>{SoundTable_Form, SoundType_Form, MyDialog, Form_CreateDecoder,
                                                         Form_AllDecoders, Form_About, Form_PCMFILE_params,
                                                         Form_CreateCVsHelp})
        EXPECT_EQ(later, nullptr);
}

// Each window the start leaves out is made by what opens it, with its title, when first asked.
TEST(Startup, TheOtherWindowsAreMadeWhenFirstOpened)
{
    // Port 3 opens at start-up, so no options dialog appears and no modal answer needs to be
    // queued.
    Startup s(3);
    createWindows(*s.env.session);
    const struct {
        std::function<QDialog*()> window;
        const char* title;
        std::function<void()> open;
    } windows[] = {
        {[] { return static_cast<QDialog*>(SoundTable_Form); }, "Sound Table", [] { Form1->OpenTableEditor(21); }},
        {[] { return static_cast<QDialog*>(SoundType_Form); }, "Тип звуковой схемы", [] { Form1->CreateNewClick(Form1->CreateNew); }},
        {[] { return static_cast<QDialog*>(Form_About); }, "О программе", [] { Form1->About_ToolButtonClick(); }},
        {[] { return static_cast<QDialog*>(Form_AllDecoders); }, "Файл : не открыт", [] { Form1->AllDecoders_ButtonClick(); }},
        {[] { return static_cast<QDialog*>(Form_CreateDecoder); }, "Файл : новый (без имени)",
         [] { Form_AllDecoders->CreateNewClick(); }},
        {[] { return static_cast<QDialog*>(Form_CreateCVsHelp); }, "Help", [] { Form_CreateDecoder->HelpClick(); }},
    };
    // Order matters: the editor entry opens from Form_AllDecoders, made by the entry before it,
    // and the help entry opens from the editor. Each window must be null before its opener runs
    // and exist with its title after.
    for (const auto& w : windows) {
        SCOPED_TRACE(w.title);
        ASSERT_EQ(w.window(), nullptr);
        w.open();
        ASSERT_NE(w.window(), nullptr);
        EXPECT_EQ(w.window()->windowTitle(), QString::fromUtf8(w.title));
    }
}

TEST(Startup, SettingsThatCouldNotBeReadAreSaidOnceBeforeTheOptionsDialog)
{
    Startup s(0);
    const QString cfg = QDir(s.env.programDir()).filePath(QStringLiteral("config.cfg"));
    // The config file is replaced by a folder of the same name, so reading the settings fails.
    ASSERT_TRUE(QFile::remove(cfg));
    ASSERT_TRUE(QDir().mkdir(cfg));
    // The fixture's session read the settings before the file was replaced. It is rebuilt here so
    // the failed read happens inside this test.
    s.env.session.reset();
    s.env.session = std::make_unique<Session>(s.env.programDir());
    // Port 0 again, so the options dialog comes up and is cancelled.
    s.env.dialogs.modal.push_back([](QDialog*) { return int(dlg::mrCancel); });
    createWindows(*s.env.session);

    const QString text = QStringLiteral("Настройки не прочитаны из ") + cfg
                         + QStringLiteral(": это папка. Используются настройки по умолчанию.");
    std::vector<size_t> said;
    size_t options = 0;
    // Walks every shown dialog in the order shown, keeping the indexes of each matching error
    // message and of the options dialog, so the two can be compared.
    for (size_t i = 0; i < s.env.dialogs.shown.size(); ++i) {
        const dlg::Shown& shown = s.env.dialogs.shown[i];
        if (shown.kind == dlg::Shown::MessageBox && shown.text == text && shown.caption == QStringLiteral("Ошибка"))
            said.push_back(i);
        if (shown.kind == dlg::Shown::Modal && shown.caption == QStringLiteral("Options"))
            options = i;
    }
    ASSERT_EQ(said.size(), 1u) << "said once";
    EXPECT_LT(said[0], options) << "before the options dialog";
    // The settings path is still a folder: the failed read did not replace it with a file.
    EXPECT_TRUE(QFileInfo(cfg).isDir()) << "left as it was";
}

TEST(Startup, WithThePortOpenNoDialogIsShown)
{
    Startup s(3);
    createWindows(*s.env.session);
    EXPECT_EQ(Form1->session().Prog().Connected, 1);
    EXPECT_EQ(s.env.dialogs.count(dlg::Shown::Modal), 0);
    // With the port open the decoder windows are still made at start-up.
    EXPECT_NE(Form_PTV2, nullptr);
}

TEST(Startup, ClosingThePortInTheOptionsShowsTheMainWindowDisconnected)
{
    Startup s(3);
    createWindows(*s.env.session);
    ASSERT_EQ(Form1->session().Prog().Connected, 1);
    ASSERT_TRUE(Form1->Station_Panel->isEnabled());

    // FormActivate runs first, as when the dialog is activated, and only then is the port
    // selection changed.
    Options->FormActivate();
    Options->COMn_ComboBox->setCurrentIndex(0);
    // Choosing entry 0 and calling the change handler is expected to close the link, store port 0
    // in the configuration and disable the main window's station controls.
    Options->COMn_ComboBoxChange();

    EXPECT_EQ(Form1->session().Prog().Connected, 0);
    EXPECT_EQ(s.env.session->AppConfig().ComPort, 0);
    EXPECT_EQ(Form1->Programmer_Edit->text(),
              QStringLiteral("для оперций с декодерами необходимо открыть COM порт"));
    EXPECT_FALSE(Form1->Station_Panel->isEnabled());
    EXPECT_FALSE(Form1->ConnectToDecoder_Button->isEnabled());
}

} // namespace
