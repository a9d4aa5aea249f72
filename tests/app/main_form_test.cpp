// The main window's frame, offscreen: creation steps, start page, page buttons, the
// end-of-play event, the status bitmaps, help, and closing.
#include <memory>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "session/session.h"
#include "app/ui/main_form.h"
#include "link/prog.h"
#include "platform/clock.h"
#include "platform/ui/dialogs.h"
#include "sound/project_cv_set.h"
#include "sound/sound_player.h"
#include "station/station.h"
#include "sound/sound_project.h"
#include "support/fifo_guard.h"
#include "support/file_trouble.h"
#include "support/input_events.h"

namespace {

namespace dlg = platform::dialogs;

// Every test builds its own global Form1 over a session rooted in a temporary folder. Scripted
// dialogs and a virtual clock stand in for real message boxes and real time.
class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Installed before any form exists, so boxes shown during FormCreate are recorded in
        // script instead of being opened.
        dlg::setScript(&script);
        platform::setClock(&clock);
    }
    void TearDown() override
    {
        // Form1 is a global, so it is deleted and nulled here; otherwise the next test would find
        // a stale window.
        delete Form1;
        Form1 = nullptr;
        // The form keeps the session it was built over (one test checks that Prog() is the same
        // object), so the session goes only after the form.
        session.reset();
        platform::setClock(nullptr);
        dlg::setScript(nullptr);
        // A static hook. Clearing it keeps one test's lambda, which captures a local list, from
        // outliving that test.
        TForm1::openDocument = nullptr;
    }
    QString path(const QString& rel) const { return dir.path() + QLatin1Char('/') + rel; }
    void writeBitmaps(const QStringList& names)
    {
        // Bitmaps go under Imgs in the program folder, the path that the missing-file messages
        // name.
        QDir(dir.path()).mkpath(QStringLiteral("Imgs"));
        // All four files get the same 20x20 image; the tests only care whether each one loads.
        QImage img(20, 20, QImage::Format_RGB32);
        img.fill(Qt::green);
        for (const QString& n : names)
            ASSERT_TRUE(img.save(path(QStringLiteral("Imgs/") + n), "BMP"));
    }
    // A program folder with all four status bitmaps (minus those named), the session, and the
    // window made as main() makes it.
    void makeForm(const QStringList& missing = {})
    {
        QStringList all = {QStringLiteral("On.bmp"), QStringLiteral("Off.bmp"), QStringLiteral("Green_20x20.bmp"),
                           QStringLiteral("Red_20x20.bmp")};
        for (const QString& m : missing)
            all.removeAll(m);
        writeBitmaps(all);
        // The temporary folder acts as the program folder, so the bitmap and manual lookups
        // resolve inside it.
        session = std::make_unique<Session>(dir.path());
        Form1 = new TForm1(*session);
        // Creation is a separate step from construction, as in main(). One test sends an event in
        // the gap between the two.
        Form1->FormCreate(Form1);
    }
    int shown(dlg::Shown::Kind k) const { return script.count(k); }

    QTemporaryDir dir;
    std::unique_ptr<Session> session;
    dlg::Script script;
    platform::VirtualClock clock;
};

TEST_F(MainFormTest, StartsOnStationPageWithItsButtonDown)
{
    makeForm();
    // Index 3 is the station-and-CVs page, whose tab text is checked below.
    EXPECT_EQ(Form1->Main_TabbedNotebook->currentIndex(), 3);
    // Five page buttons, one per page; only the current page's button is down.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Form1->pageButton(i)->isChecked(), i == 3) << "page button " << i;
    EXPECT_EQ(Form1->Sound_TabbedNotebook->currentIndex(), 0);
    EXPECT_EQ(Form1->pos(), QPoint(0, 0));
    // The title with no project open; the double space is part of the expected text.
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Project  Not Open"));
    EXPECT_EQ(Form1->Main_TabbedNotebook->tabText(3), QStringLiteral("Станция и CVs"));
    EXPECT_EQ(shown(dlg::Shown::MessageBox), 0);
}

TEST_F(MainFormTest, PageButtonsSelectTheirPageAndReleaseTheOthers)
{
    makeForm();
    struct Case {
        // Each handler is called through a member pointer with a null sender.
        void (TForm1::*handler)(QObject*);
        int page;
        const char* title;
    };
    // The list ends back on the sound page, so leaving the last page must release its button too.
    const Case cases[] = {
        {&TForm1::SoundKeyClick, 0, "Звук"},
        {&TForm1::DecoderClick, 1, "Настройка декодера"},
        {&TForm1::Decoder2Click, 2, "Доп. настройки"},
        {&TForm1::StationAndCVClick, 3, "Станция и CVs"},
        {&TForm1::ProgrammingClick, 4, "Programming"},
        {&TForm1::SoundKeyClick, 0, "Звук"},
    };
    for (const Case& c : cases) {
        (Form1->*c.handler)(nullptr);
        EXPECT_EQ(Form1->Main_TabbedNotebook->currentIndex(), c.page);
        EXPECT_EQ(Form1->Main_TabbedNotebook->tabText(c.page), QString::fromUtf8(c.title));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Form1->pageButton(i)->isChecked(), i == c.page) << c.title << " button " << i;
    }
    // The buttons themselves are wired, and clicking the page's own button keeps it down.
    Form1->Programming->click();
    EXPECT_EQ(Form1->Main_TabbedNotebook->currentIndex(), 4);
    // A second click on a checked button would normally uncheck it. Here the button must stay down
    // and the page stay at 4.
    Form1->Programming->click();
    EXPECT_TRUE(Form1->Programming->isChecked());
    EXPECT_EQ(Form1->Main_TabbedNotebook->currentIndex(), 4);
}

TEST_F(MainFormTest, PlayFinishedEventReachesOnlyOnPlayFinished)
{
    // Built by hand instead of with makeForm, so an event can be sent before FormCreate runs.
    session = std::make_unique<Session>(dir.path());
    Form1 = new TForm1(*session);
    // Type 1025 is treated as the end-of-play event. Sent before creation, it must not reach the
    // handler.
    QEvent early(QEvent::Type(1025));
    QCoreApplication::sendEvent(Form1, &early);
    EXPECT_EQ(Form1->PlayFinishedCalls, 0) << "not the frame's before creation ends";

    Form1->FormCreate(Form1);
    // The buttons are put in the playing state so the handler's swap can be seen: afterwards Play
    // is enabled and Stop is not.
    Form1->StopPlay_BitBtn->setEnabled(true);
    Form1->Play_BitBtn->setEnabled(false);
    QEvent done(QEvent::Type(1025));
    // sendEvent returns true only when the form reports the event as handled.
    EXPECT_TRUE(QCoreApplication::sendEvent(Form1, &done));
    EXPECT_EQ(Form1->PlayFinishedCalls, 1);
    EXPECT_TRUE(Form1->Play_BitBtn->isEnabled());
    EXPECT_FALSE(Form1->StopPlay_BitBtn->isEnabled());

    // The next type up is not end-of-play and must leave the count at 1.
    QEvent other(QEvent::Type(1026));
    QCoreApplication::sendEvent(Form1, &other);
    EXPECT_EQ(Form1->PlayFinishedCalls, 1);

    // A posted one (how the audio thread delivers it) arrives through the event loop.
    QCoreApplication::postEvent(Form1, new QEvent(QEvent::Type(1025)));
    // Delivers the queued event without running an event loop.
    QCoreApplication::sendPostedEvents(Form1);
    EXPECT_EQ(Form1->PlayFinishedCalls, 2);
}

TEST_F(MainFormTest, StepOnePanelsArePlacedByCreation)
{
    makeForm();
    struct Case {
        // A member pointer for each panel, so one loop checks all thirteen.
        Panel* TForm1::*panel;
        int top, left, width;
    };
    // Widths not moved by creation keep the layout's (100 or 120; 49 and 64 become 100).
    const Case cases[] = {
        {&TForm1::MS_Panel, 135, 30, 100},      {&TForm1::SM_Panel, 165, 30, 100},
        {&TForm1::Stop_Panel, 135, 160, 120},   {&TForm1::CX1toS_Panel, 265, 160, 120},
        {&TForm1::StoD_Panel, 135, 310, 100},   {&TForm1::DtoS_Panel, 165, 310, 100},
        {&TForm1::D1_Panel, 135, 440, 120},     {&TForm1::D1toA1_Panel, 85, 440, 100},
        {&TForm1::A1toD1_Panel, 85, 560, 100},  {&TForm1::A1_Panel, 5, 440, 120},
        {&TForm1::D1toCX1_Panel, 215, 560, 100}, {&TForm1::CX1toD1_Panel, 215, 440, 100},
        {&TForm1::CX1_Panel, 265, 440, 120},
    };
    for (const Case& c : cases) {
        Panel* p = Form1->*c.panel;
        // Compared as (left, top), so the table's top and left swap places here.
        EXPECT_EQ(p->geometry().topLeft(), QPoint(c.left, c.top)) << p->objectName().toStdString();
        EXPECT_EQ(p->width(), c.width) << p->objectName().toStdString();
    }
}

TEST_F(MainFormTest, CreationPreparesGridsControlsAndTimer)
{
    makeForm();
    StringGrid* g = Form1->CVs_StringGrid;
    // A header row plus rows 1 to 200; row 201 exists but has no item.
    ASSERT_EQ(g->rowCount(), 202);
    const char* headers[] = {"CV #", "Dec", "Hex", "Bin", "Описание"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(g->item(0, c)->text(), QString::fromUtf8(headers[c]));
    EXPECT_EQ(g->item(1, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(g->item(200, 0)->text(), QStringLiteral("200"));
    EXPECT_EQ(g->item(201, 0), nullptr);
    // The project CV set holds 200 CVs, one per numbered grid row.
    EXPECT_EQ(session->CVs().Count, 200);
    EXPECT_EQ(g->Cell(1, 29), QStringLiteral("6")) << "the grid shows the project CV set";
    EXPECT_EQ(Form1->ListFiles_StringGrid->item(0, 3)->text(), QStringLiteral("Vol"));
    EXPECT_EQ(Form1->RND_StringGrid->columnWidth(0), 3);
    EXPECT_EQ(Form1->RND_StringGrid->columnWidth(1), 144);
    EXPECT_EQ(Form1->ListFiles2_StringGrid->item(0, 2)->text(), QStringLiteral("Время"));

    EXPECT_FALSE(Form1->ProgrammSND_Button->isEnabled());
    EXPECT_FALSE(Form1->UpdateDecoderSoft_Button->isEnabled());
    EXPECT_FALSE(Form1->OpenBIM_Button->isEnabled());
    // Cast to QWidget* so the braced list has a single element type.
    for (QWidget* w : {static_cast<QWidget*>(Form1->Project2_Panel), static_cast<QWidget*>(Form1->AddFile_Button),
                       static_cast<QWidget*>(Form1->STDebug_Panel), static_cast<QWidget*>(Form1->Debug_Panel),
                       static_cast<QWidget*>(Form1->DCC_Memo), static_cast<QWidget*>(Form1->TestConnect_Panel)})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(Form1->Station_Panel->height(), Form1->StationCV_Panel->height());
    EXPECT_EQ(Form1->Main_TabbedNotebook->y(), 30);
    // The notebook starts 30 pixels down, below the 26-pixel connect panel, and takes the rest of
    // the height.
    EXPECT_EQ(Form1->Main_TabbedNotebook->height(), Form1->height() - 30);
    EXPECT_EQ(Form1->Sound_TabbedNotebook->height(), 380);

    // The 50 ms precise timer is set up during creation but left stopped.
    EXPECT_EQ(session->Station().DCC_Timer().interval(), 50);
    EXPECT_FALSE(session->Station().DCC_Timer().isActive());
    EXPECT_EQ(session->Station().DCC_Timer().timerType(), Qt::PreciseTimer);
    EXPECT_EQ(session->SoundPlayer().OpenCalls, 0) << "the sound output waits for the first playback";
    // COM number 0: no port, the disconnected state is shown.
    ASSERT_EQ(&Form1->session().Prog(), &session->Prog());
    EXPECT_EQ(Form1->session().Prog().Connected, 0);
    EXPECT_FALSE(Form1->ConnectToDecoder_Button->isEnabled());

    // Indexes 0 to 39 run from F1_F_Edit to F20_R_Edit, and 40 to 45 from STOP_F_Edit to
    // HL_R_Edit; only the ends of each run are checked.
    ASSERT_EQ(Form1->NumKeyEdits, 46);
    EXPECT_EQ(Form1->KeyEdits[0], Form1->F1_F_Edit);
    EXPECT_EQ(Form1->KeyEdits[39], Form1->F20_R_Edit);
    EXPECT_EQ(Form1->KeyEdits[40], Form1->STOP_F_Edit);
    EXPECT_EQ(Form1->KeyEdits[45], Form1->HL_R_Edit);
    // Each of the first 100 project file slots carries its own position as its Index after
    // creation.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(session->Project().Files[i].Index, i);
}

TEST_F(MainFormTest, MissingStatusBitmapIsReportedAndStartUpRunsOn)
{
    // Two of the four are left out, so exactly two boxes are expected, with Off reported before
    // Red.
    makeForm({QStringLiteral("Off.bmp"), QStringLiteral("Red_20x20.bmp")});
    ASSERT_EQ(shown(dlg::Shown::MessageBox), 2);
    const std::vector<dlg::Shown> boxes = script.of(dlg::Shown::MessageBox);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("ОШИБКА"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Не найден файл ") + path(QStringLiteral("Imgs/Off.bmp")));
    EXPECT_EQ(boxes[1].text, QStringLiteral("Не найден файл ") + path(QStringLiteral("Imgs/Red_20x20.bmp")));
    // The rest of the creation ran: the bitmaps exist (empty where missing), the start page is set.
    ASSERT_NE(Form1->OffBitmap, nullptr);
    // A bitmap that is not there becomes a null image, not a null pointer, so code that uses these
    // pointers still gets an object.
    EXPECT_TRUE(Form1->OffBitmap->isNull());
    EXPECT_FALSE(Form1->OnBitmap->isNull());
    EXPECT_TRUE(Form1->TestConnect_Panel->isHidden());
    EXPECT_EQ(Form1->Main_TabbedNotebook->currentIndex(), 3);
}

TEST_F(MainFormTest, AStatusBitmapThatCannotBeReadIsTakenAsMissingAndNothingWaits)
{
    // Each of the four stands in the folder as something that is no bitmap file.
    QDir(dir.path()).mkpath(QStringLiteral("Imgs/Off.bmp"));
    // Opening a FIFO for reading blocks until a writer appears, so a loader that opens it would
    // hang the start.
    testsupport::FifoGuard fifo(path(QStringLiteral("Imgs/On.bmp")));
    ASSERT_TRUE(fifo.made());
    ASSERT_TRUE(testsupport::makeSocket(path(QStringLiteral("Imgs/Green_20x20.bmp"))));
    QFile garbage(path(QStringLiteral("Imgs/Red_20x20.bmp")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // Starts like a bitmap but is not a valid one.
    garbage.write("BM not a bitmap");
    garbage.close();

    // Naming all four as left out keeps writeBitmaps from overwriting the entries just prepared.
    makeForm({QStringLiteral("On.bmp"), QStringLiteral("Off.bmp"), QStringLiteral("Green_20x20.bmp"),
              QStringLiteral("Red_20x20.bmp")});
    fifo.release();
    EXPECT_FALSE(fifo.rescued()) << "the start waited in the FIFO's open";
    // A folder, FIFO, socket or broken file is each reported with the same not-found message as an
    // absent file, in the order On, Off, Green, Red.
    ASSERT_EQ(shown(dlg::Shown::MessageBox), 4);
    const std::vector<dlg::Shown> boxes = script.of(dlg::Shown::MessageBox);
    const char* names[] = {"On.bmp", "Off.bmp", "Green_20x20.bmp", "Red_20x20.bmp"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(boxes[size_t(i)].caption, QStringLiteral("ОШИБКА"));
        EXPECT_EQ(boxes[size_t(i)].text,
                  QStringLiteral("Не найден файл ") + path(QStringLiteral("Imgs/") + QLatin1String(names[i])));
    }
    for (QImage* bitmap : {Form1->OnBitmap, Form1->OffBitmap, Form1->GreenBitmap, Form1->RedBitmap}) {
        ASSERT_NE(bitmap, nullptr);
        EXPECT_TRUE(bitmap->isNull());
    }
    EXPECT_EQ(Form1->Main_TabbedNotebook->currentIndex(), 3) << "the start ran to its end";
}

TEST_F(MainFormTest, HelpOpensTheManualFromTheProgramFolderAndIsSilentWithoutOne)
{
    makeForm();
    QStringList opened;
    TForm1::openDocument = [&](const QString& p) { opened << p; return true; };

    // No manual in the program folder: nothing is opened and, as checked below, no box is shown.
    Form1->Help_ToolButtonClick(nullptr);
    EXPECT_TRUE(opened.isEmpty());
    // Same base name but a .txt extension, so it must not be taken as the manual.
    QFile(path(QStringLiteral("Описание KT prog.txt"))).open(QIODevice::WriteOnly);  // wrong extension
    Form1->Help_ToolButtonClick(nullptr);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(script.shown.size(), 0u);

    const QString manual = path(QStringLiteral("Описание KT prog 2.1.pdf"));
    ASSERT_TRUE(QFile(manual).open(QIODevice::WriteOnly));
    // Clicks the real button, which also checks the button is wired to the handler.
    Form1->Help_ToolButton->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], manual);
}

TEST_F(MainFormTest, ClosingStopsPlaybackWaitsAndReleasesTheEvent)
{
    makeForm();
    // Time is read from the virtual clock, so the wait during close is measured without sleeping.
    const int64_t before = clock.nowMs();
    Form1->show();
    Form1->ExitProgrammClick(nullptr);
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_EQ(session->SoundPlayer().StopCalls, 1);
    // Closing waits exactly 100 ms on the virtual clock after stopping playback.
    EXPECT_EQ(clock.nowMs() - before, 100);
    // After closing, the end-of-play event is no longer the frame's.
    QEvent done(QEvent::Type(1025));
    QCoreApplication::sendEvent(Form1, &done);
    // Zero also shows that no end-of-play arrived while closing.
    EXPECT_EQ(Form1->PlayFinishedCalls, 0);
}

TEST_F(MainFormTest, ProjectPopupCarriesTheProjectCommands)
{
    makeForm();
    QStringList texts;
    // Separators are skipped, so the list holds only command texts, in menu order.
    for (QAction* a : Form1->PopupMenu1->actions())
        if (!a->isSeparator())
            texts << a->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Создать новый проект"), QStringLiteral("Открыть проект"),
                                  QStringLiteral("Сохранить"), QStringLiteral("Сохранить как"),
                                  QStringLiteral("Закрыть"), QStringLiteral("Выход")}));
    // The popup is the menu of the file tool button, which the accessibility test reaches as its
    // only child.
    EXPECT_EQ(Form1->ToolButton1->menu(), Form1->PopupMenu1);
}

// A screen reader reaches the project commands under " Файл ", and switches pages as a click does.
TEST_F(MainFormTest, ProjectMenuAndPageButtonsWorkThroughAccessibility)
{
    makeForm();
    Form1->show();
    // The tool button must expose its menu as its single accessible child.
    QAccessibleInterface* file = QAccessible::queryAccessibleInterface(Form1->ToolButton1);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->childCount(), 1);
    QAccessibleInterface* menu = file->child(0);
    ASSERT_NE(menu, nullptr);
    QStringList commands;
    for (int i = 0; i < menu->childCount(); ++i)
        commands << menu->child(i)->text(QAccessible::Name);
    EXPECT_TRUE(commands.contains(QStringLiteral("Открыть проект"))) << commands.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(commands.contains(QStringLiteral("Выход")));

    QAccessibleInterface* decoder2 = QAccessible::queryAccessibleInterface(Form1->Decoder2);
    ASSERT_NE(decoder2, nullptr);
    // The toggle action has to switch pages the same way a click does, and release the previously
    // checked button.
    decoder2->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(Form1->Main_TabbedNotebook->currentIndex(), 2);
    EXPECT_TRUE(Form1->Decoder2->isChecked());
    EXPECT_FALSE(Form1->StationAndCV->isChecked());
    // Toggling the page's own button keeps it down, as a click does.
    decoder2->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(Form1->Decoder2->isChecked());
    EXPECT_EQ(Form1->Main_TabbedNotebook->currentIndex(), 2);

    // The main window is a window, named by its caption, not an anonymous part of one.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(Form1);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Project  Not Open"));
}

// A page chosen on the notebook's own tab row is the one whose button is down, for the eye and
// for a screen reader.
TEST_F(MainFormTest, PageButtonsFollowTheTabRow)
{
    makeForm();
    Form1->show();
    QTabBar* tabs = Form1->Main_TabbedNotebook->tabBar();
    for (int page : {1, 4, 0, 3}) {
        // Clicks are posted and then processed, so the tab bar's own change of page, not a handler
        // call, must move the buttons.
        testsupport::postClick(tabs, tabs->tabRect(page).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(Form1->Main_TabbedNotebook->currentIndex(), page);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(Form1->pageButton(i)->isChecked(), i == page) << "page " << page << ", button " << i;
            // The accessible checked state must agree with the widget's checked state.
            EXPECT_EQ(QAccessible::queryAccessibleInterface(Form1->pageButton(i))->state().checked, i == page);
        }
    }
}

// The frame's geometry follows the window: the notebook fills it below the tool bar and the
// sound notebook stays at the bottom of its page, whichever page was shown at the resize.
TEST_F(MainFormTest, ContentFollowsTheWindow)
{
    makeForm();
    Form1->show();
    auto soundNotebookAtBottom = [] {
        // Posted layout events are flushed first; otherwise the geometry would still show the
        // previous size.
        QCoreApplication::sendPostedEvents();
        const QWidget* page = Form1->Sound_Page;
        // The sound notebook keeps its 380-pixel height, sits at the bottom of its page and fills
        // its width, while the scheme scroll box fills its own page.
        EXPECT_EQ(Form1->Sound_TabbedNotebook->geometry(), QRect(0, page->height() - 380, page->width(), 380));
        EXPECT_EQ(Form1->SSheme_ScrollBox->geometry(), Form1->Scheme_Page->rect());
    };
    Form1->SoundKeyClick();
    soundNotebookAtBottom();
    // At the default size the sound page is 660 high, so the notebook starts at 280.
    EXPECT_EQ(Form1->Sound_TabbedNotebook->y(), 660 - 380) << "at the default size";

    Form1->StationAndCVClick();
    // Resized while the station page is shown, so the sound page must still be correct when it is
    // shown afterwards.
    Form1->resize(1280, 1000);
    EXPECT_EQ(Form1->Connect_Panel->geometry(), QRect(0, 0, 1280, 26));
    // The notebook spans the full 1280 width and takes 1000 - 30 = 970 pixels of height.
    EXPECT_EQ(Form1->Main_TabbedNotebook->geometry(), QRect(0, 30, 1280, 970));
    Form1->SoundKeyClick();
    soundNotebookAtBottom();
    EXPECT_GT(Form1->Sound_Page->width(), 1260);
    EXPECT_GT(Form1->Sound_Page->height(), 930);

    Form1->resize(Form1->minimumSize());
    // At the minimum size the notebook is 600 wide and 746 - 28 - 30 = 688 high.
    EXPECT_EQ(Form1->Main_TabbedNotebook->geometry(), QRect(0, 30, 600, 746 - 28 - 30));
    soundNotebookAtBottom();
}

} // namespace
