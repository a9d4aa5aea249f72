/*
 * Implements the part every template decoder form shares. SetUpCVPage wires the controls a form
 * hands over. The handlers then load the list from a template or a .cvs file, save it, or read and
 * write it on the decoder. Each load path runs the new-list step first, so a failed read leaves an
 * empty list with no file name. The free helpers below let the forms' pages show a CV again, store
 * into the list, parse edits and show radio choices.
 */
#include "decoders/ui/template_cvs_form.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "app/config.h"
#include "decoders/basic_cvs.h"
#include "decoders/ui/cvs_form_parts.h"
#include "decoders/ui/cvs_list_dialogs.h"
#include "link/prog.h"
#include "platform/convert.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/widgets/combo_box.h"
#include "platform/ui/widgets/string_grid.h"
#include "session/session.h"

namespace {

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

TTemplateCVsForm::TTemplateCVsForm(Session& session, QWidget* parent) : QDialog(parent), session_(session) {}

TTemplateCVsForm::~TTemplateCVsForm() = default;

void TTemplateCVsForm::SetUpCVPage(const CVPage& page, const QString& subfolder)
{
    // page_ is set first because gridControls and the lambdas below read it, not the argument.
    page_ = page;
    using platform::connectGuarded;

    PopupMenu1 = CVs_MakeFileMenu(this, page.FileButton, {
        CVs_MenuAction{page.Open, [this] { OpenClick(); }},
        CVs_MenuAction{page.SaveAs, [this] { SaveAsClick(); }},
        CVs_MenuAction{page.CloseFile, [this] { CloseFileClick(); }},
        CVs_MenuAction{page.Exit, [this] { ExitClick(); }},
    });
    // This runs from a form's constructor, so List() already resolves to the form's override. The
    // list must exist here, since the adapter binds to it.
    CVs_SetUpGrid(this, gridControls(), PopupMenu1, [this] { return List(); });
    gridView_ = std::make_unique<T_CVsGridAdapter>(page.Grid, *List());
    // After the click has changed the box, and only for the user's clicks.
    connectGuarded(page.ReadOnly, &QCheckBox::clicked, this,
                   [this] { CVs_ReadOnlyCheckBoxMouseUp(page_.Memo, page_.ReadOnly, List()); });

    connectGuarded(page.Decoders, &ComboBox::dropDown, this, [this] { Decoders_ComboBoxDropDown(); });
    connectGuarded(page.Decoders, &ComboBox::OnChange, this, [this] { Decoders_ComboBoxChange(); });
    connectGuarded(page.ReadButton, &QPushButton::clicked, this, [this] { ReadListCV_ButtonClick(); });
    connectGuarded(page.WriteButton, &QPushButton::clicked, this, [this] { WriteListCV_ButtonClick(); });

    // FormCreate
    page.Pages->setCurrentIndex(0);
    move(200, 100);
    const T_Config& config = session_.AppConfig();
    TemplatesDir = config.TemplatesCVsDir + QLatin1Char('/') + subfolder;
    page.TemplateDir->setText(TemplatesDir);
    page.TemplateDir->setCursorPosition(0);
    FillDecodersList(page.Decoders, TemplatesDir);
    // Index 0 is the placeholder, which Decoders_ComboBoxChange ignores, so nothing loads here.
    page.Decoders->setItemIndex(0);
    CVs_SetUpFileDialogs(OpenDialog1, config.DecodersCVsDir, SaveDialog1, config.MyCVsDir);
    NewCVs();
}

T_CVsGridControls TTemplateCVsForm::gridControls() const
{
    return {page_.Grid, page_.Memo, page_.Description, page_.ReadOnly};
}

void TTemplateCVsForm::NewCVs()
{
    CVs_RenewList(*List(), gridControls());
    FileName.clear();
    setWindowTitle(QStringLiteral("Файл : не открыт"));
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
    // Lists files only, sorted by name without regard to case. The placeholder at index 0 keeps
    // every template at index 1 or more.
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
    // The placeholder (index 0) and no selection (-1) load nothing.
    if (combo->ItemIndex() < 1)
        return;
    const QString name = combo->Text();
    NewCVs();
    // The name is taken before the new-list step. A failed read returns with the list empty and no
    // file name.
    if (Read_File(TemplatesDir + QLatin1Char('/') + name, List()) != 0)
        return;
    // The save target is the user's folder with the template's name: a template X.cvs proposes
    // MyCVsDir/X.cvs.
    FileName = session_.AppConfig().MyCVsDir + QLatin1Char('/') + name;
    setWindowTitle(QStringLiteral("Файл :") + quoted(FileName));
    showListTexts();
}

void TTemplateCVsForm::OpenClick()
{
    // Cancel keeps the current list and file name.
    if (!OpenDialog1.Execute())
        return;
    const QString path = OpenDialog1.FileName;
    NewCVs();
    if (Read_File(path, List()) != 0)
        return;
    FileName = path;
    setWindowTitle(QStringLiteral("Файл  ") + quoted(path));
    showListTexts();
    // The combo goes back to the placeholder, since the list no longer comes from a template.
    page_.Decoders->setItemIndex(0);
}

void TTemplateCVsForm::SaveAsClick()
{
    // Without a file name there is nothing to propose (and so nothing to save).
    if (!FileName.isEmpty())
        CVs_SaveListAs(this, SaveDialog1, session_.AppConfig(), FileName, FileName, QStringLiteral("Файл :"), List());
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
    // The operation is passed as a callable that uses the session's programmer and List() at the
    // time it runs.
    CVs_ReadListButton(gridControls(), List(), page_.ReadStatus,
                       [this] { return CVs_ReadDecoderList(session_.Prog(), List(), page_.ReadStatus); });
}

void TTemplateCVsForm::WriteListCV_ButtonClick()
{
    CVs_WriteListButton(gridControls(), List(), page_.WriteStatus,
                        [this] { return CVs_WriteDecoderList(session_.Prog(), List(), page_.WriteStatus); });
}

// ----------------------------------------------------------------------------- page helpers

void CVs_ShowAgain(T_BASIC_CV& cv)
{
    // A defined CV stores its own value so that its hook repaints. An undefined one gets its hook
    // called with -1 directly, so the CV stays undefined.
    if (cv.Defined)
        cv.SetValue(cv.Value);
    else if (cv.OnChange)
        cv.OnChange(cv, -1);
}

void CVs_StoreFromPage(T_BASIC_CVs& list, int number, int value)
{
    T_BASIC_CV* cv = list.CV(number);
    // A number the list does not hold stores nothing.
    if (!cv)
        return;
    cv->SetValue(value);
    // Row < 1 marks a CV without a grid row, such as a CV541 first defined by typing an address.
    if (cv->Defined && cv->Row < 1)
        list.ShowInGrid();
}

T_PageNumber CVs_PageNumber(const QLineEdit* edit, int fallback)
{
    const QString text = edit->text().trimmed();
    // The text is trimmed first, so spaces alone count as empty.
    if (text.isEmpty())
        return {true, 0};
    return {false, platform::StrToIntClampedDef(text, fallback)};
}

std::optional<int> CVs_PageAddress(const QLineEdit* edit)
{
    // No trimming here. The default -1 makes empty text, text with no number and any negative
    // number all give nothing.
    const int value = platform::StrToIntClampedDef(edit->text(), -1);
    if (value < 0)
        return std::nullopt;
    return value;
}

void CVs_ShowChoice(const QList<QRadioButton*>& radios, int index)
{
    for (qsizetype i = 0; i < radios.size(); ++i) {
        QRadioButton* r = radios[i];
        // Exclusive buttons cannot all be cleared; none is checked while the CV has no value.
        r->setAutoExclusive(false);
        r->setChecked(i == index);
        r->setAutoExclusive(true);
        // Example: index 1 of three buttons checks the middle one, clears the others and enables
        // all three.
        r->setEnabled(index >= 0);
    }
}
