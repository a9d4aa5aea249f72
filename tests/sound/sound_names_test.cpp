// Names as the project file stores them: sound names compared in their stored form, and
// sound-table names the file's code page cannot hold.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QListWidget>

#include "app/ui/main_form.h"
#include "sound/sound_project.h"
#include "sound/sound_table.h"
#include "sound/ui/sound_table_form.h"
#include "support/main_window_fixture.h"

namespace dlg = platform::dialogs;

namespace {

class SoundNameTest : public testsupport::SoundEditorTest {
protected:
    // Imports a small raw sound of this file name; true when the project took it.
    bool importRaw(const QString& name)
    {
        const QString file = path(name);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x01\x02\x03\x04", 4);
        f.close();
        const int before = session().Project().NumFiles;
        dialogs().files.push_back(file);
        Form1->AddFile_ButtonClick(nullptr);
        return session().Project().NumFiles == before + 1;
    }
};

// The directory keeps 40 bytes of cp1251: names that agree in those bytes would come back from
// the file as one name, and a table would play whichever sound comes first.
TEST_F(SoundNameTest, NamesEqualInTheirStoredFortyBytesAreDuplicates)
{
    session().Project().SchemeType = 1;
    const QString a40(40, QLatin1Char('a'));
    const QString ya40(40, QChar(0x042F));   // 'Я': one byte in cp1251, two in UTF-8
    struct Case {
        QString first, second;
        bool duplicate;
    } const cases[] = {
        {a40 + "1.raw", a40 + "2.raw", true},
        {ya40 + "1.raw", ya40 + "2.raw", true},
        {QString(39, QLatin1Char('b')) + "1.raw", QString(39, QLatin1Char('b')) + "2.raw", false},
        {QString(20, QChar(0x042F)) + "x.raw", QString(20, QChar(0x042F)) + "y.raw", false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(importRaw(c.first)) << c.first.toStdString();
        const int boxes = dialogs().count(dlg::Shown::MessageBox);
        EXPECT_EQ(importRaw(c.second), !c.duplicate) << c.second.toStdString();
        if (c.duplicate) {
            ASSERT_EQ(dialogs().count(dlg::Shown::MessageBox), boxes + 1);
            EXPECT_EQ(dialogs().last(dlg::Shown::MessageBox)->caption, "Ошибка");
            EXPECT_EQ(dialogs().last(dlg::Shown::MessageBox)->text,
                      "Файл с именем " + c.second + " уже есть в проекте");
        }
    }
}

TEST_F(SoundNameTest, TableNamesTheCodePageCannotHoldAreRefused)
{
    Form1->OpenTableEditor(24);
    TSoundTable_Form* form = SoundTable_Form;
    form->Name_Edit->setText(QStringLiteral("Ход"));
    SOUNDTABLE* SoundTable = session().SoundTable();
    ASSERT_EQ(SoundTable[24].GetName(), "Ход");

    const QString bad = QStringLiteral("Ход ✓");
    form->Name_Edit->setText(bad);
    form->Name_EditExit(form->Name_Edit);
    ASSERT_EQ(dialogs().count(dlg::Shown::MessageBox), 1);
    EXPECT_EQ(dialogs().last(dlg::Shown::MessageBox)->caption, "Ошибка");
    EXPECT_EQ(dialogs().last(dlg::Shown::MessageBox)->text, "Недопустимое имя таблицы " + bad);
    EXPECT_EQ(SoundTable[24].GetName(), "Ход");
    EXPECT_EQ(form->Name_Edit->text(), "Ход");
    EXPECT_EQ(Form1->D1_Panel->Caption(), "Ход");
    EXPECT_EQ(Form1->SoundTables_ListBox->findItems(bad, Qt::MatchExactly).size(), 0);
}

} // namespace
