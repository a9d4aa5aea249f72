// "Сохранить как" of every CV form (the description editor, the generic, QRM, PTV and PTV2
// forms) where the program adds ".cvs" after the dialog: a name the dialog took as having an
// extension of its own ("BR 01.10") beside an existing "BR 01.10.cvs" is asked about as the
// dialog asks, "Нет" writes nothing and "Да" replaces the file; a save that fails leaves the
// form naming the file it had.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <memory>

#include "decoders/ptv2_cvs.h"
#include "decoders/ui/all_decoders_form.h"
#include "decoders/ui/create_decoder_form.h"
#include "decoders/ui/ptv2_form.h"
#include "decoders/ui/ptv_form.h"
#include "decoders/ui/qrm_form.h"
#include "decoder_form_fixture.h"

namespace {

namespace dlg = platform::dialogs;

// One form: made with a list worth saving, and reached through its save-as command.
struct FormUnderTest {
    std::unique_ptr<QWidget> window;
    QString* fileName;
    std::function<void()> saveAs;
};

// form, owned by what it returns.
template <class Form>
FormUnderTest underTest(Form* form)
{
    return {std::unique_ptr<QWidget>(form), &form->FileName, [form] { form->SaveAsClick(); }};
}

class SaveAsReplaceTest : public formtest::DecoderFormTest {
protected:
    template <class Form>
    FormUnderTest templateForm(ComboBox* (*combo)(Form&), const char* description)
    {
        auto* form = new Form(session());
        chooseTemplate(*form, combo(*form), QString::fromUtf8(description));
        return underTest(form);
    }

    std::vector<std::pair<const char*, std::function<FormUnderTest()>>> forms()
    {
        return {
            {"description editor",
             [this] {
                 auto* form = new TForm_CreateDecoder(session());
                 form->AddCV(QStringLiteral("3"));
                 return underTest(form);
             }},
            {"generic form",
             [this] {
                 auto* form = new TForm_AllDecoders(session());
                 form->CVs->Cv[0].SetValue(3);
                 form->CVs->ShowInGrid();
                 return underTest(form);
             }},
            {"QRM form",
             [this] { return templateForm<TForm_QRM>([](TForm_QRM& f) { return f.Decoders_ComboBox; }, "QRM.cvs"); }},
            {"PTV form",
             [this] { return templateForm<TForm_PTV>([](TForm_PTV& f) { return f.Decoders_ComboBox; }, "PTV.cvs"); }},
            {"PTV2 form",
             [this] {
                 auto* form = new TForm_PTV2(session());
                 form->CVList->CV(1)->SetValue(3);
                 form->CVList->ShowInGrid();
                 return underTest(form);
             }},
        };
    }
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

TEST_F(SaveAsReplaceTest, ADottedNameBesideAnExistingFileIsAskedAbout)
{
    for (const auto& [what, make] : forms()) {
        SCOPED_TRACE(what);
        FormUnderTest form = make();

        const QString existing = inMyDir(QStringLiteral("BR 01.10.cvs"));
        writeFile(existing, "old");
        const struct {
            const char* answer;
            int result;
        } answers[] = {{"Нет", dlg::mrNo}, {"closed", dlg::mrCancel}, {"Да", dlg::mrYes}};
        for (const auto& a : answers) {
            SCOPED_TRACE(a.answer);
            dialogs().shown.clear();
            const QString fileNameBefore = *form.fileName;
            const QString titleBefore = form.window->windowTitle();
            dialogs().files.push_back(inMyDir(QStringLiteral("BR 01.10")));
            dialogs().dlgAnswers.push_back(a.result);
            form.saveAs();

            ASSERT_EQ(dialogs().count(dlg::Shown::MessageDlg), a.result == dlg::mrYes ? 2 : 1);
            const dlg::Shown& question = dialogs().shown[1];
            EXPECT_EQ(question.kind, dlg::Shown::MessageDlg);
            EXPECT_EQ(question.caption, QStringLiteral("Предупреждение"));
            EXPECT_EQ(question.text, QStringLiteral("BR 01.10.cvs уже существует.\nЗаменить его?"));
            if (a.result != dlg::mrYes) {
                EXPECT_EQ(bytes(existing), "old");
                EXPECT_EQ(*form.fileName, fileNameBefore);
                EXPECT_EQ(form.window->windowTitle(), titleBefore);
            } else {
                EXPECT_NE(bytes(existing), "old");
                EXPECT_EQ(*form.fileName, existing);
                EXPECT_EQ(dialogs().last(dlg::Shown::MessageDlg)->text, QStringLiteral("CV-файл сохранен в \n\n") + existing);
            }
        }

        // A dotted name with nothing under its final name is saved without a question.
        dialogs().shown.clear();
        dialogs().files.push_back(inMyDir(QStringLiteral("ВЛ80.С")));
        form.saveAs();
        ASSERT_EQ(dialogs().count(dlg::Shown::MessageDlg), 1);
        EXPECT_EQ(dialogs().last(dlg::Shown::MessageDlg)->text,
                  QStringLiteral("CV-файл сохранен в \n\n") + inMyDir(QStringLiteral("ВЛ80.С.cvs")));
        QFile::remove(existing);
        QFile::remove(inMyDir(QStringLiteral("ВЛ80.С.cvs")));
    }
}

TEST_F(SaveAsReplaceTest, AFailedSaveAsKeepsTheFormsCaptionAndFileName)
{
    for (const auto& [what, make] : forms()) {
        SCOPED_TRACE(what);
        FormUnderTest form = make();
        const QString saved = inMyDir(QStringLiteral("saved.cvs"));
        dialogs().files.push_back(saved);
        form.saveAs();
        ASSERT_EQ(*form.fileName, saved);
        const QString title = form.window->windowTitle();
        ASSERT_TRUE(title.contains(saved));

        // A folder that is not there: the file cannot be made.
        const QString missing = inMyDir(QStringLiteral("gone/BR 03.30"));
        dialogs().shown.clear();
        dialogs().files.push_back(missing);
        form.saveAs();
        const dlg::Shown* error = dialogs().last(dlg::Shown::MessageDlg);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->text, QStringLiteral("Ошибка сохранения CV-файла #2\nФайл '") + missing
                                   + QStringLiteral(".cvs' не открывается\nфайл не найден"));
        EXPECT_EQ(*form.fileName, saved) << "the next Сохранить goes to the file that holds the list";
        EXPECT_EQ(form.window->windowTitle(), title);
        QFile::remove(saved);
    }
}

} // namespace
