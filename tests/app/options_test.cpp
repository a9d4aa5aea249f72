// The options dialog against the in-process simulator: port list, port choice acting at once,
// time-out items, folders and "Сохранить".
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/config.h"
#include "app/ui/options.h"
#include "link/prog.h"
#include "link/ui/prog_form.h"
#include "platform/port_list.h"
#include "support/sim_fixture.h"

namespace {

namespace dlg = platform::dialogs;

class OptionsTest : public ::testing::Test {
protected:
    // The machine offers COM3 and COM10 (COM3 configured); COM7 is listed but held elsewhere.
    OptionsTest() : env(3)
    {
        // Port 7 is offered but marked busy, so it appears in the list yet fails to open; the COM7
        // test relies on exactly this.
        env.sim.setAvailable({3, 7, 10});
        env.sim.setBusy(7, true);
        // Without this, the ports the list shows could come from somewhere other than the ports
        // folder built below, and the counts the tests expect would no longer hold.
        platform::setSystemPortFallback(false);
        QDir dir(env.programDir());
        dir.mkpath(QStringLiteral("ports"));
        dir.mkpath(QStringLiteral("dev"));
        // Each number gets an empty file dev/ttyN and a link ports/COMN pointing at it. The
        // tool-tip check expects that file's path, and the COM5 test adds one more pair the same
        // way.
        for (int n : {3, 7, 10}) {
            const QString dev = dir.filePath(QStringLiteral("dev/tty%1").arg(n));
            QFile(dev).open(QIODevice::WriteOnly);
            QFile::link(dev, dir.filePath(QStringLiteral("ports/COM%1").arg(n)));
        }
        // The program folder is used as the ports folder, so the links made in its ports subfolder
        // make up the list.
        platform::setPortsFolder(env.programDir());
        prog = &env.session->Prog();
        ShowLinkMessages(*prog, prog);
        // Every test starts with COM3 open and connected. Tests that need no open port close it
        // themselves.
        prog->OpenPort(3);
    }

    QString devPath(int n) const { return QDir(env.programDir()).filePath(QStringLiteral("dev/tty%1").arg(n)); }

    // Setting the index alone does nothing, because a change made by the program is ignored. The
    // handler is therefore called directly, just as a user's choice would trigger it.
    void choosePort(const QString& text)
    {
        const int i = options.COMn_ComboBox->findText(text);
        // A failed ASSERT in this void helper returns only from the helper; the calling test
        // carries on.
        ASSERT_GE(i, 0) << text.toStdString();
        options.COMn_ComboBox->setCurrentIndex(i);
        options.COMn_ComboBoxChange();
    }

    QByteArray configFile() const
    {
        QFile f(QDir(env.programDir()).filePath(QStringLiteral("config.cfg")));
        // A config file that is missing or unreadable gives an empty array, not a failure.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Members are initialised in declaration order, so options is built only after env exists and
    // can take its session.
    testsupport::SimEnvironment env;
    PROG* prog = nullptr;
    TOptions options{*env.session};
};

TEST_F(OptionsTest, ActivationListsThePortsAndShowsTheOpenPort)
{
    ASSERT_EQ(prog->Connected, 1);
    options.FormActivate();
    ComboBox* combo = options.COMn_ComboBox;
    // The count is four: item zero (the prompt) plus COM3, COM7 and COM10. The busy COM7 is still
    // listed.
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Выберите COM порт"));
    // Comparing as text puts "COM10" before "COM3", because '1' sorts before '3'.
    EXPECT_EQ(combo->itemText(1), QStringLiteral("COM10"));  // sorted as text
    EXPECT_EQ(combo->itemText(2), QStringLiteral("COM3"));
    EXPECT_EQ(combo->itemText(3), QStringLiteral("COM7"));
    EXPECT_EQ(combo->itemData(2, Qt::ToolTipRole).toString(), devPath(3));
    // Index 2 is COM3, the configured port that the fixture opened.
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(options.OpenCOM_Button->text(), QStringLiteral("порт открыт"));
    EXPECT_FALSE(options.OpenCOM_Button->isEnabled());
    EXPECT_EQ(options.ProjectFolder_Edit->text(), env.session->AppConfig().ProjectsDir);
    EXPECT_EQ(options.SoftFolder_Edit->text(), env.session->AppConfig().SoftDir);
    EXPECT_EQ(options.DecodersCVsFolder_Edit->text(), env.session->AppConfig().DecodersCVsDir);
    EXPECT_EQ(options.windowTitle(), QStringLiteral("Options"));
}

TEST_F(OptionsTest, ConfiguredPortMissingSelectsItemZero)
{
    // Port 42 matches no listed item, so activation falls back to the prompt.
    env.session->AppConfig().ComPort = 42;
    options.FormActivate();
    EXPECT_EQ(options.COMn_ComboBox->currentIndex(), 0);
}

TEST_F(OptionsTest, TimeOutItemsShowAndStoreTheTickCounts)
{
    // Each stored count is about 2.44 times the item's text (for example, 976 for "400"). Any
    // other value, including 0, shows item 2 and is rewritten to 976.
    const struct { int stored; int item; int after; } cases[] = {
        {244, 0, 244}, {488, 1, 488}, {976, 2, 976}, {2441, 3, 2441}, {12207, 4, 12207},
        {1234, 2, 976},  // an unknown value shows "400" and is replaced in memory only
        {0, 2, 976},
    };
    const QStringList texts = {"100", "200", "400", "1000", "5000"};
    for (int i = 0; i < texts.size(); ++i) EXPECT_EQ(options.DCCTimeOut_ComboBox->itemText(i), texts[i]);

    // Activating again reloads the combo from whatever was just stored, so every case is checked
    // the same way.
    for (const auto& c : cases) {
        env.session->AppConfig().DccTimeOut = static_cast<uint16_t>(c.stored);
        options.FormActivate();
        EXPECT_EQ(options.DCCTimeOut_ComboBox->currentIndex(), c.item) << c.stored;
        EXPECT_EQ(env.session->AppConfig().DccTimeOut, c.after) << c.stored;
    }
    // 0xD0 is the low byte of 976 (0x03D0), while 1234 is 0x04D2. The byte in the file therefore
    // still matches 976.
    EXPECT_EQ(static_cast<uint8_t>(configFile()[1]), 0xD0);  // 1234 never reached the file

    const int values[] = {244, 488, 976, 2441, 12207};
    // Going down from item 4 means the first choice differs from item 2, the one left selected
    // above, and every item is stored once.
    for (int item = 4; item >= 0; --item) {
        options.DCCTimeOut_ComboBox->setCurrentIndex(item);
        options.DCCTimeOut_ComboBoxChange();
        EXPECT_EQ(env.session->AppConfig().DccTimeOut, values[item]);
    }
    // With no item chosen (index -1), the setting falls back to 976 and the combo is set back to
    // item 2.
    options.DCCTimeOut_ComboBox->setCurrentIndex(-1);
    options.DCCTimeOut_ComboBoxChange();
    EXPECT_EQ(env.session->AppConfig().DccTimeOut, 976);
    EXPECT_EQ(options.DCCTimeOut_ComboBox->currentIndex(), 2);
}

TEST_F(OptionsTest, ItemZeroClosesThePortAndShowsDisconnected)
{
    options.FormActivate();
    // DecoderLinked is set to 1 first, so that its return to 0 shows the disconnected state was
    // really displayed.
    prog->DecoderLinked = 1;
    choosePort(QStringLiteral("Выберите COM порт"));
    EXPECT_EQ(prog->Connected, 0);
    EXPECT_FALSE(prog->hPort && prog->hPort->isOpen());
    EXPECT_EQ(prog->DecoderLinked, 0);  // the disconnected state was shown
    EXPECT_EQ(env.session->AppConfig().ComPort, 0);
    EXPECT_EQ(options.OpenCOM_Button->text(), QStringLiteral("открыть порт"));
    EXPECT_TRUE(options.OpenCOM_Button->isEnabled());

    options.OK_ButtonClick();
    // Byte 0 of config.cfg holds the port number, which is 0 once the prompt item has been chosen
    // and saved.
    EXPECT_EQ(configFile()[0], '\0');
    // The next start opens no port and shows the dialog.
    T_Config next(env.programDir());
    EXPECT_EQ(next.ComPort, 0);
}

TEST_F(OptionsTest, ChoosingAnotherPortClosesTheOldAndOpensTheNew)
{
    options.FormActivate();
    // The open count is taken before the choice, so exactly one new open can be checked
    // afterwards.
    const int opensBefore = env.sim.ports().opens;
    choosePort(QStringLiteral("COM10"));
    EXPECT_EQ(prog->Connected, 1);
    EXPECT_EQ(env.session->AppConfig().ComPort, 10);
    EXPECT_EQ(env.sim.ports().opens, opensBefore + 1);
    // Only port 10 is left open, which shows that COM3 was closed before COM10 was opened.
    EXPECT_EQ(env.sim.ports().openNumbers, std::set<int>{10});
    EXPECT_EQ(options.OpenCOM_Button->text(), QStringLiteral("порт открыт"));
    EXPECT_EQ(env.dialogs.count(dlg::Shown::MessageBox), 0);
}

TEST_F(OptionsTest, PortThatCannotBeOpenedLeavesTheButtonReady)
{
    options.FormActivate();
    prog->DecoderLinked = 1;
    choosePort(QStringLiteral("COM7"));
    EXPECT_EQ(prog->Connected, 0);
    EXPECT_EQ(prog->DecoderLinked, 0);
    // The chosen number is stored even though the open failed, so the button can retry it later.
    EXPECT_EQ(env.session->AppConfig().ComPort, 7);
    EXPECT_EQ(options.OpenCOM_Button->text(), QStringLiteral("открыть порт"));
    EXPECT_TRUE(options.OpenCOM_Button->isEnabled());
    const dlg::Shown* box = env.dialogs.last(dlg::Shown::MessageBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->caption, QStringLiteral("ОШИБКА"));

    // Once the port is no longer busy, the button opens the port number that was stored.
    env.sim.setBusy(7, false);
    options.OpenCOM_ButtonClick();
    EXPECT_EQ(prog->Connected, 1);
    EXPECT_FALSE(options.OpenCOM_Button->isEnabled());
}

TEST_F(OptionsTest, OpenSelectedPortTakesOnlyNumbersThatFit)
{
    // The text must be "COM" followed by a number from 1 to 255. COM0 is accepted and stores 0 yet
    // returns -1. Every other unfit case leaves the stored 3 in place.
    const struct { const char* text; int result; int comPort; } cases[] = {
        {"COM256", -1, 3},  // does not fit the byte: refused, not wrapped to 0
        {"COM300", -1, 3},
        {"COMx", -1, 3},
        {"COM-1", -1, 3},
        {"COM", -1, 3},
        {"COM0", -1, 0},    // taken: port 0 means "none", nothing opens
        {"COM10", 0, 10},
    };
    for (const auto& c : cases) {
        // Each case starts closed with 3 stored, so a refused case shows the stored value
        // unchanged.
        prog->ClosePort();
        env.session->AppConfig().ComPort = 3;
        EXPECT_EQ(options.OpenSelectedPort(QString::fromLatin1(c.text)), c.result) << c.text;
        EXPECT_EQ(env.session->AppConfig().ComPort, c.comPort) << c.text;
    }
}

TEST_F(OptionsTest, SaveStoresPortAndFoldersButNotTheTypedCVsFolder)
{
    // The dialog is shown here, not activated by a direct call, so the edits and the combo hold
    // the current settings before they are changed.
    options.show();  // activation fills the controls from the settings
    const QString cvsBefore = env.session->AppConfig().DecodersCVsDir;
    EXPECT_TRUE(options.DecodersCVsFolder_Edit->isReadOnly());
    options.ProjectFolder_Edit->setText(QStringLiteral("/home/u/Проекты"));
    options.SoftFolder_Edit->setText(QStringLiteral("/home/u/soft"));
    options.DecodersCVsFolder_Edit->setText(QStringLiteral("/typed"));
    // The handler is not called here, so the port is not switched. Only OK is left to store 10.
    options.COMn_ComboBox->setCurrentIndex(options.COMn_ComboBox->findText(QStringLiteral("COM10")));
    options.OK_ButtonClick();
    EXPECT_FALSE(options.isVisible());
    EXPECT_EQ(prog->Connected, 1);  // OK never touches the port
    // COM3 stays the only open port even though COM10 was saved.
    EXPECT_EQ(env.sim.ports().openNumbers, std::set<int>{3});

    T_Config saved(env.programDir());
    EXPECT_EQ(saved.ComPort, 10);
    EXPECT_EQ(saved.ProjectsDir, QStringLiteral("/home/u/Проекты"));
    EXPECT_EQ(saved.SoftDir, QStringLiteral("/home/u/soft"));
    EXPECT_EQ(saved.DecodersCVsDir, cvsBefore);
}

TEST_F(OptionsTest, AFailedSaveSaysWhyAndKeepsTheDialogOpen)
{
    options.show();
    const QString cfg = QDir(env.programDir()).filePath(QStringLiteral("config.cfg"));
    // A folder takes the config file's place, so OK cannot write the file and must report why.
    ASSERT_TRUE(QFile::remove(cfg));
    ASSERT_TRUE(QDir().mkdir(cfg));
    options.ProjectFolder_Edit->setText(QStringLiteral("/home/u/Проекты"));
    options.OK_ButtonClick();
    EXPECT_TRUE(options.isVisible()) << "the setting has not reached the file";
    ASSERT_EQ(env.dialogs.count(dlg::Shown::MessageBox), 1);
    EXPECT_EQ(env.dialogs.last(dlg::Shown::MessageBox)->caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(env.dialogs.last(dlg::Shown::MessageBox)->text,
              QStringLiteral("Настройки не сохранены в ") + cfg + QStringLiteral(": это папка"));

    // Once it can be written, the same button saves and closes.
    ASSERT_TRUE(QDir().rmdir(cfg));
    // The folder is gone now, so the same press writes the file and hides the dialog.
    options.OK_ButtonClick();
    EXPECT_FALSE(options.isVisible());
    EXPECT_EQ(T_Config(env.programDir()).ProjectsDir, QStringLiteral("/home/u/Проекты"));
}

TEST_F(OptionsTest, SaveWithUnfitItemsStoresNoPort)
{
    for (const char* item : {"COM0", "COM300", "COMx"}) {
        // The list is filled by hand with a single unfit item, which skips the port scan.
        options.COMn_ComboBox->clear();
        options.COMn_ComboBox->addItems({QStringLiteral("Выберите COM порт"), QString::fromLatin1(item)});
        options.COMn_ComboBox->setCurrentIndex(1);
        env.session->AppConfig().ComPort = 3;
        options.OK_ButtonClick();
        // Each unfit item stores 0, both in memory and in byte 0 of the file.
        EXPECT_EQ(env.session->AppConfig().ComPort, 0) << item;
        EXPECT_EQ(configFile()[0], '\0') << item;
    }
}

TEST_F(OptionsTest, FolderButtonsStoreTheChosenFolderAtOnce)
{
    options.FormActivate();
    // Member pointers let one loop cover all three button, edit and setting triples.
    const struct {
        QPushButton* TOptions::*button;
        QLineEdit* TOptions::*edit;
        QString T_Config::*value;
    } cases[] = {
        {&TOptions::OpenProjectFolder_Button, &TOptions::ProjectFolder_Edit, &T_Config::ProjectsDir},
        {&TOptions::OpenSoftFolder_Button, &TOptions::SoftFolder_Edit, &T_Config::SoftDir},
        {&TOptions::OpenDecodersCVsFolder_Button, &TOptions::DecodersCVsFolder_Edit, &T_Config::DecodersCVsDir},
    };
    for (const auto& c : cases) {
        const QString before = env.session->AppConfig().*(c.value);
        // The dialog recorder hands out the queued answers in order. The empty one leaves the
        // setting as it was.
        env.dialogs.folders.push_back(QString());  // cancelled: nothing changes
        (options.*(c.button))->click();
        EXPECT_EQ(env.session->AppConfig().*(c.value), before);
        const dlg::Shown* shown = env.dialogs.last(dlg::Shown::SelectDirectory);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->caption, QStringLiteral("Выберите папку"));

        env.dialogs.folders.push_back(QStringLiteral("/chosen/Папка"));
        (options.*(c.button))->click();
        EXPECT_EQ(env.session->AppConfig().*(c.value), QStringLiteral("/chosen/Папка"));
        EXPECT_EQ((options.*(c.edit))->text(), QStringLiteral("/chosen/Папка"));
    }
    // Cancel keeps the changes in memory but writes nothing.
    options.show();
    options.Cancel_Button->click();
    EXPECT_FALSE(options.isVisible());
    EXPECT_EQ(env.session->AppConfig().SoftDir, QStringLiteral("/chosen/Папка"));
    // Cancel wrote nothing, so the file still holds the default Soft folder, even though memory
    // holds the chosen one.
    EXPECT_EQ(T_Config(env.programDir()).SoftDir, QDir(env.programDir()).filePath(QStringLiteral("Soft")));
}

TEST_F(OptionsTest, CreationShowsTheDialogOnlyWhileNoPortIsOpen)
{
    // Port 3 is open, so creating the dialog shows no modal window.
    options.FormCreate();
    EXPECT_EQ(env.dialogs.count(dlg::Shown::Modal), 0);

    prog->ClosePort();
    // With no port open, creating the dialog shows the Options dialog once, as a modal window.
    options.FormCreate();
    ASSERT_EQ(env.dialogs.count(dlg::Shown::Modal), 1);
    EXPECT_EQ(env.dialogs.last(dlg::Shown::Modal)->caption, QStringLiteral("Options"));
}

TEST_F(OptionsTest, OpeningTheListRefreshesItAndOnlyTheUsersChoiceActs)
{
    options.FormActivate();
    ASSERT_EQ(options.COMn_ComboBox->count(), 4);
    QDir dir(env.programDir());
    // COM5 is added only after activation, so it can appear only if opening the popup rescans the
    // ports.
    QFile(dir.filePath(QStringLiteral("dev/tty5"))).open(QIODevice::WriteOnly);
    QFile::link(dir.filePath(QStringLiteral("dev/tty5")), dir.filePath(QStringLiteral("ports/COM5")));
    options.show();
    options.COMn_ComboBox->showPopup();
    options.COMn_ComboBox->hidePopup();
    EXPECT_EQ(options.COMn_ComboBox->count(), 5);
    EXPECT_GE(options.COMn_ComboBox->findText(QStringLiteral("COM5")), 0);

    // A change made by the program does not act, so the port stays open.
    options.COMn_ComboBox->setCurrentIndex(0);  // the program's own change: nothing happens
    EXPECT_EQ(prog->Connected, 1);
    // Only the activated signal, which a user's pick emits, closes the port and stores 0.
    emit options.COMn_ComboBox->activated(0);   // the user's choice
    EXPECT_EQ(prog->Connected, 0);
    EXPECT_EQ(env.session->AppConfig().ComPort, 0);
}

} // namespace
