#include "decoders/all_decoders_form.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>

#include "app/config.h"
#include "app/globals.h"
#include "decoders/basic_cvs.h"
#include "decoders/create_decoder_form.h"
#include "decoders/cvs_grid.h"
#include "decoders/cvs_list_io.h"
#include "platform/file_dialog.h"
#include "platform/guard.h"
#include "platform/pump.h"
#include "platform/widgets/string_grid.h"

TForm_AllDecoders* Form_AllDecoders = nullptr;

namespace {
const QString kCvsFilter = QStringLiteral("CVS files|*.cvs");
} // namespace

TForm_AllDecoders::TForm_AllDecoders(QWidget* parent) : QDialog(parent)
{
    setupUi(this);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const struct {
        QAction* TForm_AllDecoders::*action;
        const char* name;
        const char* text;
        void (TForm_AllDecoders::*handler)();
    } items[] = {
        {&TForm_AllDecoders::Open, "Open", "Открыть", &TForm_AllDecoders::OpenClick},
        {&TForm_AllDecoders::SaveAs, "SaveAs", "Сохранить Как", &TForm_AllDecoders::SaveAsClick},
        {&TForm_AllDecoders::CreateNew, "CreateNew", "Редактировать", &TForm_AllDecoders::CreateNewClick},
        {&TForm_AllDecoders::Exit, "Exit", "Выход", &TForm_AllDecoders::ExitClick},
    };
    using platform::connectGuarded;
    for (const auto& item : items) {
        if (item.action == &TForm_AllDecoders::Exit)
            PopupMenu1->addSeparator();
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(item.text));
        a->setObjectName(QString::fromUtf8(item.name));
        this->*item.action = a;
        connectGuarded(a, &QAction::triggered, this, [this, h = item.handler] { (this->*h)(); });
    }
    ToolButton1->setMenu(PopupMenu1);
    OpenDialog1 = new platform::FileDialog(platform::FileDialog::Open);
    SaveDialog1 = new platform::FileDialog(platform::FileDialog::Save);

    connectGuarded(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
    connectGuarded(ReadListCV_Button, &QPushButton::clicked, this, [this] { ReadListCV_ButtonClick(); });
    connectGuarded(WriteListCV_Button, &QPushButton::clicked, this, [this] { WriteListCV_ButtonClick(); });
    connectGuarded(CVs_StringGrid, &StringGrid::OnSelectCell, this,
                   [this](int, int row, bool&) { StringGridSelectCell(row); });
    connectGuarded(CVs_StringGrid, &StringGrid::OnExit, this, [this] { StringGridExit(); });
    connectGuarded(CVs_StringGrid, &StringGrid::OnKeyPress, this,
                   [this](char& key) { CVs_StringGridKeyPress(CVs_StringGrid, key, CVs); });
    connectGuarded(CVs_StringGrid, &StringGrid::OnKeyUp, this, [this](int) { CVs_StringGridKeyUp(CVs_StringGrid); });

    FormCreate();
}

TForm_AllDecoders::~TForm_AllDecoders()
{
    if (Form_AllDecoders == this)
        Form_AllDecoders = nullptr;
    T_BASIC_CVs* list = CVs;
    CVs = nullptr;
    delete list;
    delete OpenDialog1;
    delete SaveDialog1;
}

void TForm_AllDecoders::FormCreate()
{
    move(200, 100);
    // The memo and the box show what the description says; descriptions and marks are made in
    // the editor, so nothing typed here could be kept.
    CV_Memo->setReadOnly(true);
    ReadOnly_CheckBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    ReadOnly_CheckBox->setFocusPolicy(Qt::NoFocus);
    const QString folder = AppConfig ? AppConfig->MyCVsDir : QString();
    for (platform::FileDialog* d : {OpenDialog1, SaveDialog1}) {
        d->InitialDir = folder;
        d->Filter = kCvsFilter;
    }
    CVs_InitGrid(CVs_StringGrid);
    CVs_StringGrid->setEditing(true);
    const int widths[] = {44, 40, 34, 76};
    for (int c = 0; c < 4; ++c)
        CVs_StringGrid->setColumnWidth(c, widths[c]);
    CVs_StringGrid->horizontalHeader()->setStretchLastSection(true);
    NewCVs();
}

void TForm_AllDecoders::NewCVs()
{
    T_BASIC_CVs* old = CVs;
    CVs = nullptr;
    delete old;
    CVs = new T_BASIC_CVs(CVs_StringGrid);
    CVs->ShowInGrid();
    Description_GroupBox->setTitle(QStringLiteral("Описание"));
    CV_Memo->clear();
    ReadOnly_CheckBox->setChecked(false);
    // An empty list names no decoder: the edits must not go on showing the last file's.
    DecName_Edit->clear();
    DecManufacturer_Edit->clear();
    DecAutor_Edit->clear();
    FileName.clear();
    setWindowTitle(QStringLiteral("Файл : не открыт"));
}

void TForm_AllDecoders::OpenClick()
{
    OpenDialog1->Filter = kCvsFilter;
    if (!OpenDialog1->Execute() || OpenDialog1->FileName.isEmpty())
        return;
    const QString path = OpenDialog1->FileName;
    NewCVs();
    if (Read_File(path, CVs) != 0)
        return;
    FileName = path;
    setWindowTitle(QStringLiteral("Файл  \"") + path + QLatin1Char('"'));
    DecName_Edit->setText(CVs->DecoderName);
    DecManufacturer_Edit->setText(CVs->Manufacturer);
    DecAutor_Edit->setText(CVs->Author);
}

void TForm_AllDecoders::SaveAsClick()
{
    if (!AppConfig)
        return;
    SaveDialog1->FileName.clear();
    const QString path = CVs_ChooseSaveAsPath(*SaveDialog1, *AppConfig, FileName);
    if (path.isEmpty())
        return;
    setWindowTitle(QStringLiteral("Файл  \"") + path + QLatin1Char('"'));
    Write_File(path, CVs);
}

void TForm_AllDecoders::CreateNewClick()
{
    if (!Form_CreateDecoder)
        Form_CreateDecoder = new TForm_CreateDecoder;
    Form_CreateDecoder->show();
    Form_CreateDecoder->raise();
    Form_CreateDecoder->activateWindow();
}

void TForm_AllDecoders::ExitClick()
{
    close();
}

void TForm_AllDecoders::ReadListCV_ButtonClick()
{
    // A value typed last is taken before the list goes to the decoder.
    takeTypedValue();
    ReadStatus_Label->setText(QStringLiteral("чтение..."));
    platform::pumpMessages(1);
    const int n = readDecoderList();
    ReadStatus_Label->setText(n < 0 ? QStringLiteral("ошибка чтения")
                                      : QStringLiteral("OK. считано ") + QString::number(n)
                                            + QStringLiteral(" CVs"));
}

void TForm_AllDecoders::WriteListCV_ButtonClick()
{
    takeTypedValue();
    WriteStatus_Label->setText(QStringLiteral("запись..."));
    platform::pumpMessages(1);
    const int n = writeDecoderList();
    if (n == -1)
        WriteStatus_Label->setText(QStringLiteral("ошибка записи"));
    else if (n >= 0)
        WriteStatus_Label->setText(QStringLiteral("OK. записано ") + QString::number(n)
                                   + QStringLiteral(" CVs"));
}

int TForm_AllDecoders::readDecoderList()
{
    return -1;
}

int TForm_AllDecoders::writeDecoderList()
{
    return -1;
}

void TForm_AllDecoders::PopupMenu1Popup()
{
    takeTypedValue();
}

void TForm_AllDecoders::takeTypedValue()
{
    CVs_ApplyGridCell(CVs_StringGrid->Tag(), CVs_StringGrid, CVs);
}

void TForm_AllDecoders::StringGridSelectCell(int row)
{
    CVs_GridSelectCell(row, {CVs_StringGrid, CV_Memo, Description_GroupBox, ReadOnly_CheckBox}, CVs);
}

void TForm_AllDecoders::StringGridExit()
{
    takeTypedValue();
}
