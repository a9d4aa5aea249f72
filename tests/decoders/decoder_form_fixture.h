#pragma once
// Shared set-up for the QRM and PTV form tests: a temporary program folder holding the template
// descriptions the build ships (written by the same code), the session made for it, scripted
// dialogs that record every box, and small readers of a form's list and grid.
#include <memory>
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <initializer_list>
#include <map>

#include "app/config.h"
#include "session/session.h"
#include "decoders/basic_cvs.h"
#include "decoders/ui/cvs_grid.h"
#include "decoders/cvs_templates.h"
#include "decoders/ui/template_cvs_form.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/widgets/combo_box.h"
#include "platform/ui/widgets/string_grid.h"

namespace formtest {

namespace dlg = platform::dialogs;

class DecoderFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        previous_ = dlg::script();
        dlg::setScript(&script_);
        // The help texts' decimal point follows the locale; the tests read it as C.
        QLocale::setDefault(QLocale::c());
        session_ = std::make_unique<Session>(dir_.path());
        ASSERT_EQ(WriteCVsTemplates(templatesDir()), QString());
        ASSERT_TRUE(QDir().mkpath(myDir()));
    }
    void TearDown() override
    {
        session_.reset();
        dlg::setScript(previous_);
    }

    dlg::Script& dialogs() { return script_; }
    Session& session() { return *session_; }
    QString templatesDir() { return session().AppConfig().TemplatesCVsDir; }
    QString myDir() { return session().AppConfig().MyCVsDir; }
    QString inMyDir(const QString& name) { return myDir() + QLatin1Char('/') + name; }

    // Picks the item named name from the form's template combo, as the user does.
    static void chooseTemplate(TTemplateCVsForm& form, ComboBox* combo, const QString& name)
    {
        combo->setText(name);
        ASSERT_EQ(combo->Text(), name);
        form.Decoders_ComboBoxChange();
    }

    // Save as path through the form's menu command.
    void saveAs(TTemplateCVsForm& form, const QString& path)
    {
        script_.files.push_back(path);
        emit form.PopupMenu1->aboutToShow();   // the file menu takes what was typed
        form.SaveAsClick();
    }
    // Opens path through the form's menu command.
    void open(TTemplateCVsForm& form, const QString& path)
    {
        script_.files.push_back(path);
        emit form.PopupMenu1->aboutToShow();   // the file menu takes what was typed
        form.OpenClick();
    }

    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<Session> session_;
    dlg::Script script_;
    dlg::Script* previous_ = nullptr;
};

// One form made as start-up makes it, on the session, and reached through its global as the
// main window's button reaches it.
template <class Form, Form** Global>
class FormTest : public DecoderFormTest {
protected:
    void SetUp() override
    {
        DecoderFormTest::SetUp();
        form = *Global = new Form(session());
    }
    void TearDown() override
    {
        delete *Global;
        EXPECT_EQ(*Global, nullptr);   // the form lets go of its global
        DecoderFormTest::TearDown();
    }

    Form* form = nullptr;
};

// The value the form's list holds for CV number, -1 when it is undefined.
inline int stored(const TTemplateCVsForm& form, int number)
{
    const T_BASIC_CV& cv = form.List()->Cv[number - 1];
    return cv.Defined ? cv.Value : -1;
}

// Every defined CV of a list: number -> value.
inline std::map<int, int> definedCVs(const T_BASIC_CVs& list)
{
    std::map<int, int> out;
    for (const T_BASIC_CV& cv : list.Cv)
        if (cv.Defined)
            out[cv.Number] = cv.Value;
    return out;
}

// The defined CVs of a file's description: number -> value.
inline std::map<int, int> definedCVs(const cvsfile::Content& c)
{
    std::map<int, int> out;
    for (size_t k = 0; k < c.records.size(); ++k)
        if (c.records[k].defined)
            out[c.first + int(k) + 1] = c.records[k].value;
    return out;
}

// An address edit left without an address ("", "abc", "-5") stores nothing and shows the address
// in use again.
template <class Form>
void expectNoAddressStoresNothing(Form& form)
{
    const std::map<int, int> before = definedCVs(*form.List());
    const QString shown = form.LocAddr_Edit->text();
    for (const char* typed : {"", "abc", "-5"}) {
        SCOPED_TRACE(typed);
        form.LocAddr_Edit->setText(QString::fromUtf8(typed));
        form.LocAddr_EditExit();
        EXPECT_EQ(definedCVs(*form.List()), before);
        EXPECT_EQ(form.LocAddr_Edit->text(), shown);
    }
}

// The Dec cell of CV number's grid row; "<no row>" when it has none.
inline QString gridDec(const TTemplateCVsForm& form, int number)
{
    const T_BASIC_CV& cv = form.List()->Cv[number - 1];
    const auto* grid = form.findChild<const StringGrid*>(QStringLiteral("CVs_StringGrid"));
    return cv.Row >= 1 && grid ? grid->Cell(kCVColDec, cv.Row) : QStringLiteral("<no row>");
}

// True when no grid row shows a value.
inline bool gridValuesEmpty(const StringGrid* grid)
{
    for (int r = 1; r < grid->RowCount(); ++r)
        for (int c = kCVColDec; c <= kCVColBin; ++c)
            if (!grid->Cell(c, r).isEmpty())
                return false;
    return true;
}

// A component of a form's layout and its caption (text or title).
struct Caption {
    const char* name;
    const char* text;
};

// Expects each named component of form to exist with its caption.
inline void expectCaptions(const QObject* form, std::initializer_list<Caption> captions)
{
    for (const Caption& c : captions) {
        SCOPED_TRACE(c.name);
        const QObject* o = form->findChild<QObject*>(QString::fromLatin1(c.name));
        ASSERT_NE(o, nullptr);
        const QString text = o->property("text").isValid() ? o->property("text").toString()
                                                            : o->property("title").toString();
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
}

// The three pages, the shared "CV" page, the " Файл " menu but its save-as item, and the
// "Опции" page.
inline void expectCVPageCaptions(const QObject* form)
{
    const auto* pages = form->findChild<const QTabWidget*>(QStringLiteral("PageControl1"));
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("CV"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Настройка"));
    EXPECT_EQ(pages->tabText(2), QStringLiteral("Опции"));
    EXPECT_EQ(pages->currentIndex(), 0);
    expectCaptions(form, {
        {"ToolButton1", " Файл "},
        {"Open", "Открыть измененный"},
        {"CloseFile", "Закрыть"},
        {"Exit", "Выход"},
        {"DecoderVersion_Label", "Версия декодера"},
        {"InitialSettings_Label", "исходные настройки"},
        {"DecoderName_Label", "Название декодера"},
        {"Manufacturer_Label", "Производитель"},
        {"Author_Label", "Автор описания"},
        {"ReadListCV_Button", "Читать CVs"},
        {"WriteListCV_Button", "Записать CVs"},
        {"Description_GroupBox", "Описание"},
        {"ReadOnly_CheckBox", "Только для чтения"},
        {"TemplateDir_Label", "Исходная папка"},
    });
}

} // namespace formtest
