#include "decoders/ui/create_decoder_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <memory>
#include <utility>

#include "app/config.h"
#include "app/ui/my_dialog.h"
#include "app/ui/opened_window.h"
#include "decoders/basic_cvs.h"
#include "decoders/ui/create_cvs_help_form.h"
#include "decoders/ui/cvs_form_parts.h"
#include "decoders/ui/cvs_grid.h"
#include "decoders/ui/cvs_list_dialogs.h"
#include "link/prog.h"
#include "session/session.h"
#include "platform/clock.h"
#include "platform/convert.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/guard.h"
#include "platform/pump.h"
#include "platform/ui/widgets/string_grid.h"
#include "platform/ui/widgets/tag.h"
#include "session/session.h"

TForm_CreateDecoder* Form_CreateDecoder = nullptr;
bool TForm_CreateDecoder::ScanRunning = false;

namespace dlg = platform::dialogs;

namespace {

constexpr int kMemoLimit = 1000;
// Service mode addresses CVs with ten bits: a scan never goes past CV1024.
constexpr int kScanLastCV = 1024;
constexpr int kStopPauseMs = 1000;

// The text as a number, or -1 when it is none.
int numberOf(const QString& text)
{
    int n = 0;
    return platform::TryStrToInt(text, &n) ? n : -1;
}

// While a scan pumps between two CVs, the user's input goes nowhere, except that a left-button
// press on the scan button asks the scan to stop (and is swallowed, so it never clicks it).
// Close requests of the window system are dropped too: the editor must not go while it scans.
class ScanInputFilter : public QObject {
public:
    ScanInputFilter(QWidget* button, uint8_t* stop) : button_(button), stop_(stop) {}

    bool eventFilter(QObject* receiver, QEvent* e) override
    {
        if (e->type() == QEvent::Close)
            return e->spontaneous();
        if (!e->isInputEvent() && e->type() != QEvent::Shortcut && e->type() != QEvent::InputMethod)
            return false;
        if (e->type() == QEvent::MouseButtonPress && receiver == button_
            && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            *stop_ = 1;
        return true;
    }

private:
    QWidget* button_;
    uint8_t* stop_;
};

// Clears the program's scan flag whichever way a scan ends.
class ScanScope {
public:
    ScanScope() { TForm_CreateDecoder::ScanRunning = true; }
    ~ScanScope() { TForm_CreateDecoder::ScanRunning = false; }
    ScanScope(const ScanScope&) = delete;
    ScanScope& operator=(const ScanScope&) = delete;
};

// The memo takes at most maxChars characters: what the user types or pastes beyond them is cut
// off the end of the insertion, wherever it was made.
void limitMemoLength(QPlainTextEdit* memo, int maxChars)
{
    auto inserted = std::make_shared<std::pair<int, int>>(0, 0);   // position, length
    QObject::connect(memo->document(), &QTextDocument::contentsChange, memo,
                     [inserted](int position, int, int added) { *inserted = {position, added}; });
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxChars, inserted] {
        const int excess = memo->document()->characterCount() - 1 - maxChars;
        const auto [position, added] = *inserted;
        if (excess <= 0 || added <= 0)
            return;
        *inserted = {0, 0};
        QTextCursor cut(memo->document());
        cut.setPosition(position + added - std::min(excess, added));
        cut.setPosition(position + added, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
    });
}

} // namespace

TForm_CreateDecoder::TForm_CreateDecoder(Session& session, QWidget* parent)
    : QDialog(parent), CVs(&session.DecoderEditorCVs()), session_(session)
{
    setupUi(this);

    PopupMenu1 = CVs_MakeFileMenu(this, ToolButton1, {
        {&New, "New", "Создать новый", [this] { NewClick(); }},
        {&Open, "Open", "Открыть", [this] { OpenClick(); }},
        {&Save, "Save", "Сохранить", [this] { SaveClick(); }},
        {&SaveAs, "SaveAs", "Сохранить как", [this] { SaveAsClick(); }},
        {&CloseFile, "CloseFile", "Закрыть", [this] { CloseFileClick(); }},
        {&Exit, "Exit", "Выход", [this] { ExitClick(); }, true},
    });
    CVs_SetUpGrid(this, gridControls(), PopupMenu1, [this] { return CVs; });
    gridView_ = std::make_unique<T_CVsGridAdapter>(StringGrid, *CVs);
    CVs_NoDefaultButton(this);

    using platform::connectGuarded;
    connectGuarded(Help, &QToolButton::clicked, this, [this] { HelpClick(); });
    const struct {
        QPushButton* button;
        void (TForm_CreateDecoder::*handler)();
    } buttons[] = {
        {AddCV_Button, &TForm_CreateDecoder::AddCV_ButtonClick},
        {SetUndefCV_Button, &TForm_CreateDecoder::SetUndefCV_ButtonClick},
        {AddRangeCVs_Button, &TForm_CreateDecoder::AddRangeCVs_ButtonClick},
        {DelRangeCVs_Button, &TForm_CreateDecoder::DelRangeCVs_ButtonClick},
        {FindReadedCVs_Button, &TForm_CreateDecoder::FindReadedCVs_ButtonClick},
        {SaveCVDescription_Button, &TForm_CreateDecoder::SaveCVDescription_ButtonClick},
    };
    for (const auto& b : buttons)
        connectGuarded(b.button, &QPushButton::clicked, this, [this, h = b.handler] { (this->*h)(); });
    connectGuarded(DecName_Edit, &QLineEdit::textChanged, this, [this] { DecName_EditChange(); });
    connectGuarded(DecManufacturer_Edit, &QLineEdit::textChanged, this,
                   [this] { DecManufacturer_EditChange(); });
    connectGuarded(DecAutor_Edit, &QLineEdit::textChanged, this, [this] { DecAutor_EditChange(); });

    // The mark follows the box whenever the user changes it, by mouse or by the space key.
    connectGuarded(ReadOnly_CheckBox, &QCheckBox::clicked, this,
                   [this] { CVs_ReadOnlyCheckBoxMouseUp(CV_Memo, ReadOnly_CheckBox, CVs); });

    FormCreate();
}

TForm_CreateDecoder::~TForm_CreateDecoder()
{
    if (Form_CreateDecoder == this)
        Form_CreateDecoder = nullptr;
    // The grid's handlers take nothing into the list while the window goes.
    gridView_.reset();
    CVs = nullptr;
}

void TForm_CreateDecoder::FormCreate()
{
    move(200, 100);
    FileName.clear();
    Opened = 0;
    IsNew = 0;
    SavedImage.clear();
    StopScan = 0;
    limitMemoLength(CV_Memo, kMemoLimit);
    // The folder as configured when the window is made.
    const QString folder = session_.AppConfig().DecodersCVsDir;
    CVs_SetUpFileDialogs(OpenDialog1, folder, SaveDialog1, folder);
    NewClick();
    ScanCaption = FindReadedCVs_Button->text();
}

// ------------------------------------------------------------------------------ the list

void TForm_CreateDecoder::NewCVs()
{
    CVs_RenewList(*CVs, gridControls());
    SavedImage.clear();
    Opened = 0;
    IsNew = 1;
    DecName_Edit->setText(CVs->DecoderName);
    DecManufacturer_Edit->setText(CVs->Manufacturer);
    DecAutor_Edit->setText(CVs->Author);
    setWindowTitle(QStringLiteral("Файл : новый (без имени)"));
    FileName.clear();
}

void TForm_CreateDecoder::showFileCaption(const QString& prefix)
{
    setWindowTitle(prefix + QLatin1Char('"') + FileName + QLatin1Char('"'));
}

bool TForm_CreateDecoder::refusedTemplatePath(const QString& path) const
{
    QString proposal;
    return CVs_RefuseTemplatePath(path, session_.AppConfig(), proposal);
}

int TForm_CreateDecoder::Write_File(const QString& path, T_BASIC_CVs* list)
{
    if (!list || list->Count == 0)
        return ::Write_File(path, list);   // says there is nothing to save
    if (::Write_File(path, list) != 0)
        return -1;
    QByteArray image;
    const int length = SaveCVsToBuff(image, list);
    if (length < 0)
        return -1;
    SavedImage = image;
    return length;
}

int TForm_CreateDecoder::saveListAs(const QString& captionPrefix)
{
    SaveDialog1.FileName.clear();
    // The editor's own name changes only with a file written: a refused or failed save leaves
    // the list, its name and its watch as they were.
    QString proposal = FileName;
    const QString path = CVs_ChooseSaveAsPath(SaveDialog1, session_.AppConfig(), proposal);
    if (path.isEmpty() || Write_File(path, CVs) <= 0)
        return -1;
    FileName = path;
    showFileCaption(captionPrefix);
    // Saved under a name, the list is watched for changes as an opened file is.
    Opened = 1;
    IsNew = 0;
    return 0;
}

int TForm_CreateDecoder::AskSaveChanges()
{
    if (!CVs || CVs->Count == 0)
        return 0;
    if (!Opened && !IsNew)
        return 0;
    QByteArray image;
    if (SaveCVsToBuff(image, CVs) < 0)
        return -2;
    if (image == SavedImage)
        return 0;

    TMyDialog* dialog = &OpenedWindow(MyDialog);
    dialog->StaticText->setText(IsNew ? QStringLiteral("Новый CV-файл не сохранен.\nСохранить изменения ?")
                                      : QStringLiteral("Открытый файл \n") + FileName
                                            + QStringLiteral("\nбыл изменен.\nСохранить ?"));
    const int answer = dlg::showModal(dialog);
    if (answer == 3)
        return 0;
    if (answer == 1 && !IsNew && !FileName.isEmpty()) {
        // A list that was not written must not be discarded.
        if (refusedTemplatePath(FileName) || Write_File(FileName, CVs) <= 0)
            return -1;
        return 0;
    }
    if (answer == 1 || answer == 2)
        return saveListAs(QStringLiteral("Файл  "));
    return -1;   // "Отмена", or no answer at all: keep the list
}

// ------------------------------------------------------------------------------ file menu

void TForm_CreateDecoder::NewClick()
{
    if (AskSaveChanges() == 0)
        NewCVs();
}

void TForm_CreateDecoder::CloseFileClick()
{
    NewClick();
}

void TForm_CreateDecoder::OpenClick()
{
    if (AskSaveChanges() != 0)
        return;
    if (!OpenDialog1.Execute() || OpenDialog1.FileName.isEmpty())
        return;
    const QString path = OpenDialog1.FileName;
    NewCVs();
    if (::Read_File(path, CVs) != 0)
        return;
    FileName = path;
    Opened = 1;
    IsNew = 0;
    {
        // The edits show the texts as read; a text longer than an edit takes stays whole in
        // the list until the user edits it.
        const QSignalBlocker b1(DecName_Edit), b2(DecManufacturer_Edit), b3(DecAutor_Edit);
        DecName_Edit->setText(CVs->DecoderName);
        DecManufacturer_Edit->setText(CVs->Manufacturer);
        DecAutor_Edit->setText(CVs->Author);
    }
    SaveCVsToBuff(SavedImage, CVs);
    showFileCaption(QStringLiteral("Файл  "));
}

void TForm_CreateDecoder::SaveClick()
{
    if (FileName.isEmpty()) {
        SaveAsClick();
        return;
    }
    if (!refusedTemplatePath(FileName))
        Write_File(FileName, CVs);
}

void TForm_CreateDecoder::SaveAsClick()
{
    saveListAs(QStringLiteral("Файл :"));
}

void TForm_CreateDecoder::ExitClick()
{
    close();
}

void TForm_CreateDecoder::HelpClick()
{
    dlg::showModal(&OpenedWindow(Form_CreateCVsHelp));
}

bool TForm_CreateDecoder::FormClose()
{
    if (ScanRunning)
        return false;
    takeTypedValue();
    if (AskSaveChanges() != 0)
        return false;
    NewCVs();
    return true;
}

void TForm_CreateDecoder::closeEvent(QCloseEvent* event)
{
    bool mayClose = false;
    platform::guarded([&] { mayClose = FormClose(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

void TForm_CreateDecoder::reject()
{
    close();   // Esc closes the editor the way its close box does, question included
}

// ------------------------------------------------------------------------------ CVs

int TForm_CreateDecoder::addCVs(int from, int to)
{
    takeTypedValue();
    from = std::max(from, 1);
    to = std::min(to, T_BASIC_CVs::kMaxCVs);
    int added = 0, last = 0;
    bool runGrows = false;
    for (int n = from; n <= to; ++n) {
        T_BASIC_CV& cv = CVs->Cv[n - 1];
        if (cv.Defined)
            continue;
        cv.SetValue(0);
        runGrows = runGrows || cv.Row < 1;
        last = n;
        ++added;
    }
    if (added == 0)
        return 0;
    // One redisplay for the whole range: the run and its rows change only here.
    if (runGrows)
        CVs->ShowInGrid();
    // The CV added is the one on show, also when its row was selected already (the grid asks
    // nothing then), so that a comment typed next goes to it.
    const int row = CVs->Cv[last - 1].Row;
    StringGrid->setRow(row);
    CVs_GridSelectCell(row, gridControls(), CVs);
    return added;
}

int TForm_CreateDecoder::AddCV(const QString& text)
{
    const int n = numberOf(text);
    if (n < 1 || n > T_BASIC_CVs::kMaxCVs)
        return -1;
    if (CVs->Cv[n - 1].Defined) {
        dlg::messageBox(QStringLiteral("CV") + QString::number(n) + QStringLiteral(" уже есть"),
                        QStringLiteral("Напоминание"));
        return 0;
    }
    addCVs(n, n);
    return 0;
}

void TForm_CreateDecoder::SetUndefCV(const QString& text)
{
    const int n = numberOf(text);
    if (n < 1 || n > T_BASIC_CVs::kMaxCVs)
        return;
    takeTypedValue();
    CVs->Cv[n - 1].SetUndef();
    if (Tag(CV_Memo) == n)
        CV_Memo->clear();
    CVs->ShowInGrid();
}

void TForm_CreateDecoder::AddCV_ButtonClick()
{
    AddCV(CV_Edit->text());
}

void TForm_CreateDecoder::SetUndefCV_ButtonClick()
{
    SetUndefCV(CV_Edit->text());
}

void TForm_CreateDecoder::AddRangeCVs_ButtonClick()
{
    const int from = numberOf(From_Edit->text());
    const int to = numberOf(To_Edit->text());
    if (from < 0 || from > T_BASIC_CVs::kMaxCVs || to < 0 || from > to)
        return;
    addCVs(from, to);
}

void TForm_CreateDecoder::DelRangeCVs_ButtonClick()
{
    const int from = numberOf(From_Edit->text());
    const int to = numberOf(To_Edit->text());
    if (from < 0 || from > T_BASIC_CVs::kMaxCVs || to < 0)
        return;
    takeTypedValue();
    for (int n = std::max(from, 1); n <= std::min(to, T_BASIC_CVs::kMaxCVs); ++n)
        CVs->Cv[n - 1].SetUndef();
    CVs->ShowInGrid();
}

void TForm_CreateDecoder::SaveCVDescription_ButtonClick()
{
    T_BASIC_CV* cv = CVs ? CVs->CV(Tag(CV_Memo)) : nullptr;
    if (!cv || cv->Row < 1)
        return;
    cv->Description = CVs_DescriptionFromMemo(CV_Memo);
    // Only the row is shown again: a comment never gives a CV a value, which a later list
    // write would send to the decoder.
    cv->ShowInGrid();
}

void TForm_CreateDecoder::DecName_EditChange()
{
    if (CVs)
        CVs->DecoderName = DecName_Edit->text();
}

void TForm_CreateDecoder::DecManufacturer_EditChange()
{
    if (CVs)
        CVs->Manufacturer = DecManufacturer_Edit->text();
}

void TForm_CreateDecoder::DecAutor_EditChange()
{
    if (CVs)
        CVs->Author = DecAutor_Edit->text();
}

void TForm_CreateDecoder::takeTypedValue()
{
    CVs_ApplyGridCell(StringGrid->Tag(), StringGrid, CVs);
}

T_CVsGridControls TForm_CreateDecoder::gridControls() const
{
    return {StringGrid, CV_Memo, Description_GroupBox, ReadOnly_CheckBox};
}

// ------------------------------------------------------------------------------ the scan

int TForm_CreateDecoder::readDecoderCV(int number)
{
    return session_.Prog().ReadCV(number - 1);
}

void TForm_CreateDecoder::PumpStopClick()
{
    repaint();
    ScanInputFilter filter(FindReadedCVs_Button, &StopScan);
    qApp->installEventFilter(&filter);
    platform::pumpMessages(0);
    qApp->removeEventFilter(&filter);
}

void TForm_CreateDecoder::FindReadedCVs_ButtonClick()
{
    if (ScanRunning)
        return;
    scanReadableCVs();
}

void TForm_CreateDecoder::scanReadableCVs()
{
    StopScan = 0;
    const int from = numberOf(From_Edit->text());
    int to = numberOf(To_Edit->text());
    if (from < 1 || from > kScanLastCV || to < 0)
        return;
    to = std::min(to, kScanLastCV);
    const ScanScope scanning;
    takeTypedValue();

    PROG* prog = &session_.Prog();
    // A decoder link ends first, and the programmer gets its station time-out word back. The
    // programming track is the station's track: the station goes off before the first packet,
    // or its packets would wait for the scan while the programmer's watchdog runs out. A
    // programmer that cannot start service mode (none answers, the port is closed) would only
    // make every CV look missing: then nothing is read, the list stays as it is, and the user
    // is told why.
    if ((prog->DecoderLinked && prog->SendDccTimeOut(session_.AppConfig().DccTimeOut) != 0)
        || prog->EnterServiceMode() != 0) {
        dlg::messageBox(QStringLiteral("Нет связи с программатором"), QStringLiteral("Ошибка"));
        return;
    }

    const QString prefix = QStringLiteral("Остановить чтение:   CV");
    for (int n = from; n <= to; ++n) {
        T_BASIC_CV& cv = CVs->Cv[n - 1];
        const int value = readDecoderCV(n);
        if (value < 0) {
            FindReadedCVs_Button->setText(prefix + QString::number(n) + QStringLiteral(" = --"));
            if (cv.Defined) {
                cv.SetUndef();
                CVs->ShowInGrid();
            }
        } else {
            FindReadedCVs_Button->setText(prefix + QString::number(n) + QStringLiteral(" = ")
                                          + QString::number(value));
            if (!cv.Defined)
                addCVs(n, n);
            cv.SetValue(value);
        }
        PumpStopClick();
        if (StopScan) {
            FindReadedCVs_Button->setText(QStringLiteral("Отменено"));
            FindReadedCVs_Button->repaint();
            platform::clock().sleepMs(kStopPauseMs);
            // Clicks made during the pause do nothing.
            platform::pumpMessages(1);
            return;
        }
    }
    FindReadedCVs_Button->setText(ScanCaption);
}
