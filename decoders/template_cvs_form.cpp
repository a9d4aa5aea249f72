#include "decoders/template_cvs_form.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "app/config.h"
#include "app/globals.h"
#include "decoders/basic_cvs.h"
#include "decoders/cvs_grid.h"
#include "decoders/cvs_list_io.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/file_dialog.h"
#include "platform/guard.h"
#include "platform/pump.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/string_grid.h"

namespace {

const QString kCvsFilter = QStringLiteral("CVS files|*.cvs");

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

TTemplateCVsForm::TTemplateCVsForm(QWidget* parent) : QDialog(parent)
{
    OpenDialog1 = new platform::FileDialog(platform::FileDialog::Open);
    SaveDialog1 = new platform::FileDialog(platform::FileDialog::Save);
}

TTemplateCVsForm::~TTemplateCVsForm()
{
    delete OpenDialog1;
    delete SaveDialog1;
}

void TTemplateCVsForm::SetUpCVPage(const CVPage& page, const QString& subfolder)
{
    page_ = page;
    using platform::connectGuarded;

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    for (QAction* a : {page.Open, page.SaveAs, page.CloseFile, page.Exit})
        PopupMenu1->addAction(a);
    page.FileButton->setMenu(PopupMenu1);
    connectGuarded(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
    connectGuarded(page.Open, &QAction::triggered, this, [this] { OpenClick(); });
    connectGuarded(page.SaveAs, &QAction::triggered, this, [this] { SaveAsClick(); });
    connectGuarded(page.CloseFile, &QAction::triggered, this, [this] { CloseFileClick(); });
    connectGuarded(page.Exit, &QAction::triggered, this, [this] { ExitClick(); });

    connectGuarded(page.Decoders, &ComboBox::dropDown, this, [this] { Decoders_ComboBoxDropDown(); });
    connectGuarded(page.Decoders, &ComboBox::OnChange, this, [this] { Decoders_ComboBoxChange(); });
    connectGuarded(page.ReadButton, &QPushButton::clicked, this, [this] { ReadListCV_ButtonClick(); });
    connectGuarded(page.WriteButton, &QPushButton::clicked, this, [this] { WriteListCV_ButtonClick(); });

    StringGrid* grid = page.Grid;
    connectGuarded(grid, &StringGrid::OnSelectCell, this,
                   [this](int col, int row, bool& canSelect) { StringGridSelectCell(col, row, canSelect); });
    connectGuarded(grid, &StringGrid::OnExit, this, [this] { StringGridExit(); });
    connectGuarded(grid, &StringGrid::OnKeyPress, this, [this](char& key) { StringGridKeyPress(key); });
    connectGuarded(grid, &StringGrid::OnKeyUp, this, [this](int) { StringGridKeyUp(); });
    // After the click has changed the box, and only for the user's clicks.
    connectGuarded(page.ReadOnly, &QCheckBox::clicked, this, [this] { ReadOnly_CheckBoxMouseUp(); });

    // FormCreate
    page.Pages->setCurrentIndex(0);
    move(200, 100);
    grid->setEditing(true);
    CVs_InitGrid(grid);
    // Room for the numbers; the description takes the rest.
    const int widths[] = {52, 44, 40, 80};
    for (int c = 0; c < 4; ++c)
        grid->setColumnWidth(c, widths[c]);
    grid->horizontalHeader()->setStretchLastSection(true);
    TemplatesDir = AppConfig->TemplatesCVsDir + QLatin1Char('/') + subfolder;
    page.TemplateDir->setText(TemplatesDir);
    page.TemplateDir->setCursorPosition(0);
    FillDecodersList(page.Decoders, TemplatesDir);
    page.Decoders->setItemIndex(0);
    OpenDialog1->InitialDir = AppConfig->DecodersCVsDir;
    OpenDialog1->Filter = kCvsFilter;
    SaveDialog1->InitialDir = AppConfig->MyCVsDir;
    SaveDialog1->Filter = kCvsFilter;
    NewCVs();
}

void TTemplateCVsForm::NewCVs()
{
    RenewList();
    T_BASIC_CVs* list = List();
    // Every hook blanks its controls: the page must not go on showing the list that went.
    list->SetUndefAll();
    list->ShowInGrid();
    FileName.clear();
    setWindowTitle(QStringLiteral("Файл : не открыт"));
    page_.Description->setTitle(QStringLiteral("Описание"));
    page_.Memo->clear();
    page_.ReadOnly->setChecked(false);
    showListTexts();
}

void TTemplateCVsForm::showListTexts()
{
    const T_BASIC_CVs* list = List();
    page_.DecoderName->setText(list->DecoderName);
    page_.Manufacturer->setText(list->Manufacturer);
    page_.Author->setText(list->Author);
    for (QLineEdit* e : {page_.DecoderName, page_.Manufacturer, page_.Author})
        e->setCursorPosition(0);
}

int TTemplateCVsForm::FillDecodersList(ComboBox* combo, const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir()) {
        platform::dialogs::messageBox(QStringLiteral("Директория не существует\n") + folder,
                                      QStringLiteral("Ошибка"));
        return -1;
    }
    combo->addItem(QStringLiteral("Выберите декодер"));
    combo->addItems(QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
    return 0;
}

void TTemplateCVsForm::Decoders_ComboBoxDropDown()
{
    // The list follows what the folder holds now.
    page_.Decoders->clear();
    FillDecodersList(page_.Decoders, TemplatesDir);
}

void TTemplateCVsForm::Decoders_ComboBoxChange()
{
    ComboBox* combo = page_.Decoders;
    if (combo->ItemIndex() < 1)
        return;
    const QString name = combo->Text();
    NewCVs();
    if (Read_File(TemplatesDir + QLatin1Char('/') + name, List()) != 0)
        return;
    FileName = AppConfig->MyCVsDir + QLatin1Char('/') + name;
    setWindowTitle(QStringLiteral("Файл :") + quoted(FileName));
    showListTexts();
}

void TTemplateCVsForm::OpenClick()
{
    if (!OpenDialog1->Execute())
        return;
    const QString path = OpenDialog1->FileName;
    NewCVs();
    if (Read_File(path, List()) != 0)
        return;
    FileName = path;
    setWindowTitle(QStringLiteral("Файл  ") + quoted(path));
    showListTexts();
    page_.Decoders->setItemIndex(0);
}

void TTemplateCVsForm::SaveAsClick()
{
    if (FileName.isEmpty())
        return;
    SaveDialog1->FileName = FileName;
    SaveDialog1->Filter = kCvsFilter;
    const QString path = CVs_ChooseSaveAsPath(*SaveDialog1, *AppConfig, FileName);
    if (path.isEmpty())
        return;
    setWindowTitle(QStringLiteral("Файл :") + quoted(path));
    Write_File(path, List());
}

void TTemplateCVsForm::CloseFileClick()
{
    NewCVs();
}

void TTemplateCVsForm::ExitClick()
{
    close();
}

void TTemplateCVsForm::ReadListCV_ButtonClick()
{
    page_.ReadStatus->setText(QStringLiteral("чтение..."));
    platform::pumpMessages(1);
    const int n = readDecoderList(List(), page_.ReadStatus);
    page_.ReadStatus->setText(n != -1 ? QStringLiteral("OK. считано ") + QString::number(n) + QStringLiteral(" CVs")
                                      : QStringLiteral("ошибка чтения"));
}

void TTemplateCVsForm::WriteListCV_ButtonClick()
{
    page_.WriteStatus->setText(QStringLiteral("запись..."));
    platform::pumpMessages(1);
    const int n = writeDecoderList(List(), page_.WriteStatus);
    if (n == -1)
        page_.WriteStatus->setText(QStringLiteral("ошибка записи"));
    else if (n >= 0)
        page_.WriteStatus->setText(QStringLiteral("OK. записано ") + QString::number(n) + QStringLiteral(" CVs"));
}

int TTemplateCVsForm::readDecoderList([[maybe_unused]] T_BASIC_CVs* list, [[maybe_unused]] QLabel* status)
{
    return -1;
}

int TTemplateCVsForm::writeDecoderList([[maybe_unused]] T_BASIC_CVs* list, [[maybe_unused]] QLabel* status)
{
    return -1;
}

void TTemplateCVsForm::StringGridSelectCell(int, int row, bool&)
{
    CVs_GridSelectCell(row, {page_.Grid, page_.Memo, page_.Description, page_.ReadOnly}, List());
}

void TTemplateCVsForm::StringGridExit()
{
    CVs_ApplyGridCell(page_.Grid->Tag(), page_.Grid, List());
}

void TTemplateCVsForm::StringGridKeyPress(char& key)
{
    CVs_StringGridKeyPress(page_.Grid, key, List());
}

void TTemplateCVsForm::StringGridKeyUp()
{
    CVs_StringGridKeyUp(page_.Grid);
}

void TTemplateCVsForm::PopupMenu1Popup()
{
    // A value typed into the grid is taken before a file command moves on.
    CVs_ApplyGridCell(page_.Grid->Tag(), page_.Grid, List());
}

void TTemplateCVsForm::ReadOnly_CheckBoxMouseUp()
{
    CVs_ReadOnlyCheckBoxMouseUp(page_.Memo, page_.ReadOnly, List());
}

// ----------------------------------------------------------------------------- page helpers

void CVs_ShowAgain(T_BASIC_CV& cv)
{
    if (cv.Defined)
        cv.SetValue(cv.Value);
    else if (cv.OnChange)
        cv.OnChange(cv, -1);
}

void CVs_StoreFromPage(T_BASIC_CVs& list, int number, int value)
{
    T_BASIC_CV* cv = list.CV(number);
    if (!cv)
        return;
    cv->SetValue(value);
    if (cv->Defined && cv->Row < 1)
        list.ShowInGrid();
}

T_PageNumber CVs_PageNumber(const QLineEdit* edit, int fallback)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return {true, 0};
    return {false, platform::StrToIntDef(text, fallback)};
}

void CVs_ShowChoice(const QList<QRadioButton*>& radios, int index)
{
    for (qsizetype i = 0; i < radios.size(); ++i) {
        QRadioButton* r = radios[i];
        // Exclusive buttons cannot all be cleared; none is checked while the CV has no value.
        r->setAutoExclusive(false);
        r->setChecked(i == index);
        r->setAutoExclusive(true);
        r->setEnabled(index >= 0);
    }
}
