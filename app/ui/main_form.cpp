// The main window's frame: construction, the creation steps, the page buttons, options,
// about, help, exit, the project popup, closing, the end-of-play event and the pumps.
#include "app/ui/main_form.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QUrl>
#include <vector>

#include "app/ui/about.h"
#include "app/config.h"
#include "app/file_helpers.h"
#include "app/ui/opened_window.h"
#include "session/session.h"
#include "app/ui/options.h"
#include "link/prog.h"
#include "platform/clock.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/pump.h"
#include "platform/ui/widgets/tag.h"
#include "sound/project_cv_set.h"
#include "sound/sound_player.h"
#include "sound/sound_project.h"

TForm1* Form1 = nullptr;

std::function<bool(const QString& path)> TForm1::openDocument = [](const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
};

namespace {

// A status bitmap is a few kilobytes; anything far larger in its place is not one.
constexpr uint64_t kMaxStatusBitmapSize = 16u << 20;

void setHeaders(StringGrid* grid, const QStringList& headers)
{
    for (int c = 0; c < headers.size(); ++c)
        grid->setCell(c, 0, headers[c]);
}

} // namespace

TForm1::TForm1(Session& session, QWidget* parent) : QWidget(parent), session_(session)
{
    setupForms();

    // The original's minimum of 600 x 746 is the outer size; its caption and borders (28 pixels
    // high) belong to the window manager here, so the client keeps the same room.
    setMinimumSize(600, 746 - 28);
    resize(1012, 718);

    // What follows the window besides the frame (layOutFrame): the sound notebook keeps to
    // the bottom of its page, the two scheme boxes fill theirs.
    vcl::setAlign(Sound_TabbedNotebook, vcl::Align::Bottom);
    vcl::setAlign(SSheme_ScrollBox, vcl::Align::Client);
    vcl::setAlign(FenScrollBox, vcl::Align::Client);
    // The programmer's status line is longer than the tool bar has room for: it stands in
    // the notebook's tab row, right of the page tabs, at its full width.
    auto* statusCorner = new QWidget(this);
    statusCorner->setObjectName(QStringLiteral("Programmer_Corner"));
    auto* statusLayout = new QHBoxLayout(statusCorner);
    statusLayout->setContentsMargins(4, 1, 2, 1);
    statusLayout->addWidget(Programmer_Edit);
    Main_TabbedNotebook->setCornerWidget(statusCorner, Qt::TopRightCorner);

    // Light-output tabs, one per output (no empty tab after the last: it chose no output).
    for (const char* t : {"Свет вперед", "Свет назад", "Выход FL1", "Выход FL2", "Выход FL3", "Выход FL4"})
        Fn_TabControl->addTab(QString::fromUtf8(t));

    // Non-visual components.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto addItem = [this](QAction*& a, const char* name, const char* text) {
        a = PopupMenu1->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromUtf8(name));
    };
    addItem(CreateNew, "CreateNew", "Создать новый проект");
    addItem(OpenProject, "OpenProject", "Открыть проект");
    addItem(SaveProject, "SaveProject", "Сохранить");
    addItem(SaveAsProject, "SaveAsProject", "Сохранить как");
    addItem(CloseProject, "CloseProject", "Закрыть");
    PopupMenu1->addSeparator();
    addItem(ExitProgramm, "ExitProgramm", "Выход");
    ToolButton1->setMenu(PopupMenu1);

    OpenDialog1 = new platform::FileDialog(platform::FileDialog::Open);
    SaveDialog1 = new platform::FileDialog(platform::FileDialog::Save);

    // 1. Slots, paths and the image pointer start empty (member initialisers).
    // 2. The function-key edits in their fixed order.
    QLineEdit* const fwd[20] = {F1_F_Edit, F2_F_Edit, F3_F_Edit, F4_F_Edit, F5_F_Edit, F6_F_Edit, F7_F_Edit,
                                F8_F_Edit, F9_F_Edit, F10_F_Edit, F11_F_Edit, F12_F_Edit, F13_F_Edit,
                                F14_F_Edit, F15_F_Edit, F16_F_Edit, F17_F_Edit, F18_F_Edit, F19_F_Edit,
                                F20_F_Edit};
    QLineEdit* const rev[20] = {F1_R_Edit, F2_R_Edit, F3_R_Edit, F4_R_Edit, F5_R_Edit, F6_R_Edit, F7_R_Edit,
                                F8_R_Edit, F9_R_Edit, F10_R_Edit, F11_R_Edit, F12_R_Edit, F13_R_Edit,
                                F14_R_Edit, F15_R_Edit, F16_R_Edit, F17_R_Edit, F18_R_Edit, F19_R_Edit,
                                F20_R_Edit};
    NumKeyEdits = 0;
    for (int k = 0; k < 20; ++k) {
        KeyEdits[NumKeyEdits++] = fwd[k];
        KeyEdits[NumKeyEdits++] = rev[k];
    }
    for (QLineEdit* e : {STOP_F_Edit, STOP_R_Edit, DRIVE_F_Edit, DRIVE_R_Edit, HL_F_Edit, HL_R_Edit})
        KeyEdits[NumKeyEdits++] = e;

    // 3. The current folder is the executable's; the one it was started from is kept for the
    // command line.
    StartFolder = QDir::currentPath();
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    // 4. No project, no saved image (member initialisers).

    connectFrameHandlers();
    connectSoundHandlers();
    connectLinkHandlers();
    connectDecoderHandlers();
    connectStationHandlers();
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
    delete SchemeBitmap;
    delete ExtraSchemeBitmap;
    delete ExtraSchemeBackground;
    delete SchemeBackground;
    delete OnBitmap;
    delete OffBitmap;
    delete GreenBitmap;
    delete RedBitmap;
    delete OpenDialog1;
    delete SaveDialog1;
}

QToolButton* TForm1::pageButton(int page) const
{
    QToolButton* const buttons[5] = {SoundKey, Decoder, Decoder2, StationAndCV, Programming};
    return page >= 0 && page < 5 ? buttons[page] : nullptr;
}

void TForm1::connectFrameHandlers()
{
    using platform::connectGuarded;
    connectGuarded(ToolButton2, &QToolButton::clicked, this, [this] { ToolButton2Click(ToolButton2); });
    connectGuarded(About_ToolButton, &QToolButton::clicked, this, [this] { About_ToolButtonClick(About_ToolButton); });
    connectGuarded(Help_ToolButton, &QToolButton::clicked, this, [this] { Help_ToolButtonClick(Help_ToolButton); });
    connectGuarded(SoundKey, &QToolButton::clicked, this, [this] { SoundKeyClick(SoundKey); });
    connectGuarded(Decoder, &QToolButton::clicked, this, [this] { DecoderClick(Decoder); });
    connectGuarded(Decoder2, &QToolButton::clicked, this, [this] { Decoder2Click(Decoder2); });
    connectGuarded(StationAndCV, &QToolButton::clicked, this, [this] { StationAndCVClick(StationAndCV); });
    connectGuarded(Programming, &QToolButton::clicked, this, [this] { ProgrammingClick(Programming); });
    connect(Main_TabbedNotebook, &QTabWidget::currentChanged, this, &TForm1::showPageButtons);
    connectGuarded(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(PopupMenu1); });
    connectGuarded(ExitProgramm, &QAction::triggered, this, [this] { ExitProgrammClick(ExitProgramm); });
}

void TForm1::connectButtons(std::initializer_list<ButtonHandler> buttons)
{
    for (const ButtonHandler& b : buttons) {
        QAbstractButton* sender = b.button;
        auto handler = b.handler;
        platform::connectGuarded(sender, &QAbstractButton::clicked, this,
                                 [this, sender, handler] { (this->*handler)(sender); });
    }
}

// ------------------------------------------------------------------------------ FormCreate

void TForm1::FormCreate(QObject* /*Sender*/)
{
    SoundProject& project = session_.Project();
    // 1. (The project numbers its slots itself.)
    SkipNextDrag = 0;
    // 2.
    FxxMb_RadioButtonClick(nullptr);
    // 3.
    ShowCVSetOnGrid();
    // 4.
    FnTabIndex = 0;
    Fn_TabControl->setCurrentIndex(0);
    // 5. The session's link opens the configured port (nothing for COM number 0).
    session_.OpenConfiguredPort();
    // 6.
    SchemeBitmap = ExtraSchemeBitmap = ExtraSchemeBackground = SchemeBackground = nullptr;
    CurDiagramBitmap = nullptr;
    project.TotalWavBytes = 0;
    PanelColor = clPanel3DLight;
    SelPanelColor = clLime;
    // 7.
    project.NumFiles = 0;
    NumFiles_Label->setText(QStringLiteral("0"));
    project.NumSoundTables = 0;
    NumST_Label->setText(QStringLiteral("0"));
    project.SchemeType = -1;
    project.NumSpeedSteps = 1;
    project.ProjectPath.clear();
    // 8.
    SSheme_ScrollBox->horizontalScrollBar()->setValue(0);
    SSheme_ScrollBox->verticalScrollBar()->setValue(0);
    // 9.
    project.InitSoundScheme();
    // 10. 200 CVs, all reset.
    project.PrepareProjectCVs();
    // 11. Speed step 1's panels (top, left; width where given).
    struct Place {
        Panel* panel;
        int top, left, width;
    };
    const Place step1[] = {
        {MS_Panel, 135, 30, 0},       {SM_Panel, 165, 30, 0},         {Stop_Panel, 135, 160, 0},
        {CX1toS_Panel, 265, 160, 0},  {StoD_Panel, 135, 310, 0},      {DtoS_Panel, 165, 310, 0},
        {D1_Panel, 135, 440, 0},      {D1toA1_Panel, 85, 440, 0},     {A1toD1_Panel, 85, 560, 100},
        {A1_Panel, 5, 440, 0},        {D1toCX1_Panel, 215, 560, 100}, {CX1toD1_Panel, 215, 440, 0},
        {CX1_Panel, 265, 440, 0},
    };
    for (const Place& p : step1)
        p.panel->setGeometry(p.left, p.top, p.width > 0 ? p.width : p.panel->width(), p.panel->height());
    // 12.
    CreateDiagramBitmaps();
    // 13.
    setHeaders(ListFiles_StringGrid, {QStringLiteral("Файл"), QStringLiteral("Байт"), QStringLiteral("Время"),
                                      QStringLiteral("Vol")});
    setHeaders(ListFiles2_StringGrid, {QStringLiteral("Файл"), QStringLiteral("Байт"), QStringLiteral("Время")});
    // 14.
    ProgrammSND_Button->setEnabled(false);
    UpdateDecoderSoft_Button->setEnabled(false);
    OpenBIM_Button->setEnabled(false);
    // 15. The sound output is opened by the first playback: probing the sound systems costs
    // time and, on a machine without a sound card, fills the terminal with their complaints.
    // 16.
    NumST_Label->setText(QString::number(project.NumSoundTables));
    // 17.
    session_.Prog().ShowConnected(session_.Prog().Connected != 0);
    // 18.
    session_.CVs().SetBasicDescriptions();
    // 19. The notebook's page lies below its tab row and frame (28 pixels): the sound
    // notebook stands at the page's bottom.
    layOutFrame();
    Sound_TabbedNotebook->setGeometry(Sound_TabbedNotebook->x(), Main_TabbedNotebook->height() - 380 - 28,
                                      Sound_TabbedNotebook->width(), 380);
    // 20.
    Project2_Panel->hide();
    // 21. From here on the end-of-play event is the frame's (see event()).
    wndProcInstalled_ = true;
    // 22. The status bitmaps; a missing file is reported and the program runs on without it.
    loadStatusBitmap(OnBitmap, QStringLiteral("On.bmp"));
    loadStatusBitmap(OffBitmap, QStringLiteral("Off.bmp"));
    loadStatusBitmap(GreenBitmap, QStringLiteral("Green_20x20.bmp"));
    loadStatusBitmap(RedBitmap, QStringLiteral("Red_20x20.bmp"));
    PowerState_Image->setPixmap(QPixmap::fromImage(*OffBitmap));
    // 23.
    AddFile_Button->hide();
    STDebug_Panel->hide();
    Debug_Panel->hide();
    DCC_Memo->hide();
    Station_Panel->resize(Station_Panel->width(), StationCV_Panel->height());
    TestConnect_Panel->hide();
    // 24. Start page "Станция и CVs".
    selectPage(3);
    Sound_TabbedNotebook->setCurrentIndex(0);
    move(0, 0);
}

void TForm1::loadStatusBitmap(QImage*& bitmap, const QString& fileName)
{
    delete bitmap;
    bitmap = new QImage();
    const QString dir = session_.AppConfig().ProgramDir;
    const QString path = dir + QStringLiteral("/Imgs/") + fileName;
    // Read as every file of the program is (only a regular file, so nothing in the folder can
    // hold up the start), then decoded from memory.
    const std::vector<uint8_t> bytes = ReadFileToVector(path, kMaxStatusBitmapSize);
    if (!bitmap->loadFromData(bytes.data(), qsizetype(bytes.size()), "BMP"))
        platform::dialogs::messageBox(QStringLiteral("Не найден файл ") + path, QStringLiteral("ОШИБКА"));
}

void TForm1::layOutFrame()
{
    Connect_Panel->setGeometry(Connect_Panel->x(), Connect_Panel->y(), width() - Connect_Panel->x(), 26);
    Main_TabbedNotebook->setGeometry(Main_TabbedNotebook->x(), 30, width() - Main_TabbedNotebook->x(), height() - 30);
}

void TForm1::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layOutFrame();
}

// ------------------------------------------------------------------------------ pages

void TForm1::selectPage(int page)
{
    Main_TabbedNotebook->setCurrentIndex(page);
    // Also when the page was the current one already: the click released its own button.
    showPageButtons(page);
}

void TForm1::showPageButtons(int page)
{
    for (int i = 0; i < 5; ++i)
        pageButton(i)->setChecked(i == page);
}

void TForm1::SoundKeyClick(QObject*) { selectPage(0); }
void TForm1::DecoderClick(QObject*) { selectPage(1); }
void TForm1::Decoder2Click(QObject*) { selectPage(2); }
void TForm1::StationAndCVClick(QObject*) { selectPage(3); }
void TForm1::ProgrammingClick(QObject*) { selectPage(4); }

// ------------------------------------------------------------------------------ tool bar

void TForm1::ToolButton2Click(QObject*)
{
    if (Options)
        platform::dialogs::showModal(Options);
}

void TForm1::About_ToolButtonClick(QObject*)
{
    platform::dialogs::showModal(&OpenedWindow(Form_About));
}

void TForm1::Help_ToolButtonClick(QObject*)
{
    // The manual: the first file the folder yields for the pattern; none is not an error.
    const QDir dir(session_.AppConfig().ProgramDir);
    const QStringList found = dir.entryList({QStringLiteral("Описание KT prog*.pdf")},
                                            QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    if (found.isEmpty())
        return;
    if (openDocument)
        openDocument(session_.AppConfig().ProgramDir + QLatin1Char('/') + found.first());
}

void TForm1::ExitProgrammClick(QObject*)
{
    close();
}

void TForm1::PopupMenu1Popup(QObject*)
{
    // Commit the CV grid row being edited before a project command can read the set.
    SetCVGridRow(Tag(CVs_StringGrid));
}

// ------------------------------------------------------------------------------ closing

void TForm1::FormClose(QObject*, int& Action)
{
    // 1.
    SetCVGridRow(Tag(CVs_StringGrid));
    // 2. Cancelled, or the project image could not be built: the window stays.
    if (AskSaveChanges() != 0) {
        Action = 0;
        return;
    }
    // 3.
    wndProcInstalled_ = false;
    // 4.
    session_.SoundPlayer().Stop();
    platform::clock().sleepMs(100);
    // 5.
    if (session_.Prog().Connected)
        session_.Prog().ClosePort();
    // 6.
    CloseTableEditor();
}

void TForm1::closeEvent(QCloseEvent* e)
{
    int action = 2;  // free: the window closes
    platform::guarded([&] { FormClose(this, action); });
    if (action == 0)
        e->ignore();
    else
        e->accept();
}

// ------------------------------------------------------------------------------ events, pumps

bool TForm1::event(QEvent* e)
{
    if (wndProcInstalled_ && e->type() == QEvent::Type(WM_SOUND_PLAY_FINISHED)) {
        platform::guarded([this] { OnPlayFinished(); });
        return true;
    }
    return QWidget::event(e);
}

int TForm1::PumpMessages(int mode)
{
    PumpMsg = platform::pumpMessages(mode);
    return PumpMsg;
}

void TForm1::PumpAllMessages()
{
    platform::pumpAllMessages();
}
