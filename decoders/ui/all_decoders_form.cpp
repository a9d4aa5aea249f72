#include "decoders/ui/all_decoders_form.h"

#include <QAction>
#include <QMenu>

#include "app/config.h"
#include "app/ui/opened_window.h"
#include "decoders/basic_cvs.h"
#include "decoders/ui/create_decoder_form.h"
#include "decoders/ui/cvs_form_parts.h"
#include "decoders/ui/cvs_grid.h"
#include "decoders/ui/cvs_list_dialogs.h"
#include "link/prog.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/widgets/string_grid.h"
#include "session/session.h"

TForm_AllDecoders* Form_AllDecoders = nullptr;

TForm_AllDecoders::TForm_AllDecoders(Session& session, QWidget* parent)
    : QDialog(parent), CVs(&session.AllDecodersCVs()), session_(session)
{
    setupUi(this);

    PopupMenu1 = CVs_MakeFileMenu(this, ToolButton1, {
        {&Open, "Open", "Открыть", [this] { OpenClick(); }},
        {&SaveAs, "SaveAs", "Сохранить Как", [this] { SaveAsClick(); }},
        {&CreateNew, "CreateNew", "Редактировать", [this] { CreateNewClick(); }},
        {&Exit, "Exit", "Выход", [this] { ExitClick(); }, true},
    });
    CVs_SetUpGrid(this, gridControls(), PopupMenu1, [this] { return CVs; });
    gridView_ = std::make_unique<T_CVsGridAdapter>(StringGrid, *CVs);
    CVs_NoDefaultButton(this);

    using platform::connectGuarded;
    connectGuarded(ReadListCV_Button, &QPushButton::clicked, this, [this] { ReadListCV_ButtonClick(); });
    connectGuarded(WriteListCV_Button, &QPushButton::clicked, this, [this] { WriteListCV_ButtonClick(); });

    FormCreate();
}

TForm_AllDecoders::~TForm_AllDecoders()
{
    if (Form_AllDecoders == this)
        Form_AllDecoders = nullptr;
    // The grid's handlers take nothing into the list while the window goes.
    gridView_.reset();
    CVs = nullptr;
}

void TForm_AllDecoders::FormCreate()
{
    move(200, 100);
    // The memo and the box show what the description says; descriptions and marks are made in
    // the editor, so nothing typed here could be kept.
    CV_Memo->setReadOnly(true);
    ReadOnly_CheckBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    ReadOnly_CheckBox->setFocusPolicy(Qt::NoFocus);
    // The folder as configured when the window is made.
    const QString folder = session_.AppConfig().MyCVsDir;
    CVs_SetUpFileDialogs(OpenDialog1, folder, SaveDialog1, folder);
    NewCVs();
}

void TForm_AllDecoders::NewCVs()
{
    CVs_RenewList(*CVs, gridControls());
    // An empty list names no decoder: the edits must not go on showing the last file's.
    DecName_Edit->clear();
    DecManufacturer_Edit->clear();
    DecAutor_Edit->clear();
    FileName.clear();
    setWindowTitle(QStringLiteral("Файл : не открыт"));
}

void TForm_AllDecoders::OpenClick()
{
    if (!OpenDialog1.Execute() || OpenDialog1.FileName.isEmpty())
        return;
    const QString path = OpenDialog1.FileName;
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
    CVs_SaveListAs(this, SaveDialog1, session_.AppConfig(), QString(), FileName, QStringLiteral("Файл  "), CVs);
}

void TForm_AllDecoders::CreateNewClick()
{
    OpenedWindow(Form_CreateDecoder, session_);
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
    CVs_ReadListButton(gridControls(), CVs, ReadStatus_Label, [this] { return readDecoderList(); });
}

void TForm_AllDecoders::WriteListCV_ButtonClick()
{
    CVs_WriteListButton(gridControls(), CVs, WriteStatus_Label, [this] { return writeDecoderList(); });
}

int TForm_AllDecoders::readDecoderList()
{
    return CVs_ReadDecoderList(session_.Prog(), CVs, ReadStatus_Label);
}

int TForm_AllDecoders::writeDecoderList()
{
    return CVs_WriteDecoderList(session_.Prog(), CVs, WriteStatus_Label);
}

T_CVsGridControls TForm_AllDecoders::gridControls() const
{
    return {StringGrid, CV_Memo, Description_GroupBox, ReadOnly_CheckBox};
}
