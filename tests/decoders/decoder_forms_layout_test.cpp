// The layouts of the CV description editor, its help window and the generic decoder form at
// their default size: every component under its name with its caption, and the window tidy by
// the layout check (support/layout_check.h), also with the longest texts the program puts into
// its captions and status labels.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolButton>
#include <memory>

#include "decoders/ui/all_decoders_form.h"
#include "decoders/ui/create_cvs_help_form.h"
#include "decoders/ui/create_decoder_form.h"
#include "platform/ui/widgets/string_grid.h"
#include "support/layout_check.h"
#include "support/main_window_fixture.h"

namespace {

using testsupport::layoutFits;

// Gives the text a widget shows as its caption. QAbstractButton is tried first, so push buttons,
// check boxes and tool buttons all give their text; then labels give their text and group boxes
// their title. Any other widget gives an empty string, so an empty expected caption passes for it
// too.
QString captionOf(QWidget* w)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    return QString();
}

// One expected component: its object name, the class it must inherit, and the caption to compare.
struct Component {
    const char* name;
    const char* cls;      // the class that must be there (or a base of it)
    const char* caption;  // nullptr: no caption to check
};

// Checks each component of the window against its name, class and caption.
void expectComponents(QWidget* window, std::initializer_list<Component> components)
{
    for (const Component& c : components) {
        // findChild searches the whole tree of children, so a component nested in group boxes or
        // pages is still found by its object name.
        QObject* o = window->findChild<QObject*>(QString::fromUtf8(c.name));
        // ASSERT inside this void helper leaves only the helper, so the components after a missing
        // one go unchecked in this call.
        ASSERT_NE(o, nullptr) << c.name;
        // inherits compares class names up the meta-object chain, so a subclass of the named class
        // passes; the message names the class that was actually found.
        EXPECT_TRUE(o->inherits(c.cls)) << c.name << " is a " << o->metaObject()->className();
        if (!c.caption)
            continue;
        QString text;
        // QAction is not a QWidget, so actions are tried first; captionOf would never see them.
        if (auto* a = qobject_cast<QAction*>(o))
            text = a->text();
        else if (auto* w = qobject_cast<QWidget*>(o))
            text = captionOf(w);
        EXPECT_EQ(text, QString::fromUtf8(c.caption)) << c.name;
    }
}

// What both CV windows hold alike: the decoder's texts, the grid and the CV on show.
const std::initializer_list<Component> kCVWindowParts = {
    {"Open", "QAction", "Открыть"},
    {"Exit", "QAction", "Выход"},
    {"DecName_Label", "QLabel", "Название декодера"},
    {"DecManufacturer_Label", "QLabel", "Производитель"},
    {"DecAutor_Label", "QLabel", "Автор описания"},
    {"DecName_Edit", "QLineEdit", nullptr},
    {"DecManufacturer_Edit", "QLineEdit", nullptr},
    {"DecAutor_Edit", "QLineEdit", nullptr},
    {"StringGrid", "StringGrid", nullptr},
    {"Description_GroupBox", "QGroupBox", "Описание"},
    {"CV_Memo", "QPlainTextEdit", nullptr},
    {"ReadOnly_CheckBox", "QCheckBox", "Только для чтения"},
};

// Each test builds its window on the session from the main-window fixture.
class DecoderFormsLayout : public testsupport::MainWindowTest {};

TEST_F(DecoderFormsLayout, Editor)
{
    TForm_CreateDecoder editor(session());
    // Minimum and maximum width both equal the width, so the editor's width is fixed at 630 and
    // only its height can change.
    EXPECT_EQ(editor.size(), QSize(630, 602));
    EXPECT_EQ(editor.minimumWidth(), 630);
    EXPECT_EQ(editor.maximumWidth(), 630);
    EXPECT_EQ(editor.pos(), QPoint(200, 100));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Файл : новый (без имени)"));
    expectComponents(&editor, kCVWindowParts);
    expectComponents(&editor, {
        {"ToolButton1", "QToolButton", "Файл"},
        {"Help", "QToolButton", "Помощь"},
        {"New", "QAction", "Создать новый"},
        {"Save", "QAction", "Сохранить"},
        {"SaveAs", "QAction", "Сохранить как"},
        {"CloseFile", "QAction", "Закрыть"},
        {"OneCV_GroupBox", "QGroupBox", "Операции с одной CV"},
        {"CV_Label", "QLabel", "CV"},
        {"CV_Edit", "QLineEdit", nullptr},
        {"AddCV_Button", "QPushButton", "Добавить CV"},
        {"SetUndefCV_Button", "QPushButton", "Удалить CV"},
        {"RangeCVs_GroupBox", "QGroupBox", "Операции с диапазоном CVs"},
        {"From_Label", "QLabel", "От"},
        {"To_Label", "QLabel", "До"},
        {"From_Edit", "QLineEdit", nullptr},
        {"To_Edit", "QLineEdit", nullptr},
        {"FindReadedCVs_Button", "QPushButton", "Найти читаемые CVs в диапазоне"},
        {"AddRangeCVs_Button", "QPushButton", "Добавить диапазон CVs"},
        {"DelRangeCVs_Button", "QPushButton", "Удалить диапазон CVs"},
        {"SaveCVDescription_Button", "QPushButton", "Сохранить комментарий"},
    });
    EXPECT_EQ(editor.CV_Edit->text(), QStringLiteral("1"));
    EXPECT_EQ(editor.CV_Edit->maxLength(), 4);
    EXPECT_EQ(editor.From_Edit->text(), QStringLiteral("1"));
    EXPECT_EQ(editor.To_Edit->text(), QStringLiteral("10"));
    // Row 0 of the grid is the header row; column 4 carries the description heading.
    EXPECT_EQ(editor.StringGrid->Cell(4, 0), QStringLiteral("Описание"));
    editor.show();
    // The window is checked at its default size first; it must be shown before the check.
    EXPECT_TRUE(layoutFits(&editor));

    // The longest texts of a scan and of a CV on show.
    editor.FindReadedCVs_Button->setText(QStringLiteral("Остановить чтение:   CV1024 = 255"));
    // The texts are set after the window is shown, so the second check measures the layout with
    // these longer captions in place.
    editor.Description_GroupBox->setTitle(QStringLiteral("CV 3000"));
    EXPECT_TRUE(layoutFits(&editor));
}

TEST_F(DecoderFormsLayout, GenericForm)
{
    TForm_AllDecoders form(session());
    EXPECT_EQ(form.width(), 540);
    EXPECT_EQ(form.minimumWidth(), 540);
    EXPECT_EQ(form.maximumWidth(), 540);
    EXPECT_EQ(form.pos(), QPoint(200, 100));
    // The generic form shares the CV window parts with the editor but has its own menu captions
    // and status labels, checked next.
    expectComponents(&form, kCVWindowParts);
    expectComponents(&form, {
        {"ToolButton1", "QToolButton", " Файл "},
        {"SaveAs", "QAction", "Сохранить Как"},
        {"CreateNew", "QAction", "Редактировать"},
        {"ReadListCV_Button", "QPushButton", "Читать CVs"},
        {"WriteListCV_Button", "QPushButton", "Записать CVs"},
        {"ReadStatus_Label", "QLabel", ""},
        {"WriteStatus_Label", "QLabel", ""},
    });
    // The decoder's name, manufacturer and author are expected to be shown in this form, not
    // edited in it.
    for (QLineEdit* e : {form.DecName_Edit, form.DecManufacturer_Edit, form.DecAutor_Edit})
        EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
    form.show();
    EXPECT_TRUE(layoutFits(&form));

    // The status texts at their longest (the list operations show their progress there too).
    const char* const statuses[][2] = {
        {"OK. считано 1024 CVs", "OK. записано 1024 CVs"},
        {"читаем CV#1024", "Ошибка записи CV#1024=255"},
    };
    // Both labels take their texts together, so each layout check sees one read status and one
    // write status at the same time.
    for (const auto& texts : statuses) {
        form.ReadStatus_Label->setText(QString::fromUtf8(texts[0]));
        form.WriteStatus_Label->setText(QString::fromUtf8(texts[1]));
        EXPECT_TRUE(layoutFits(&form)) << texts[0] << " / " << texts[1];
    }
}

TEST_F(DecoderFormsLayout, HelpWindow)
{
    TForm_CreateCVsHelp help;
    expectComponents(&help, {{"Memo1", "QPlainTextEdit", nullptr}, {"Close_Button", "QPushButton", "Закрыть"}});
    EXPECT_EQ(help.windowTitle(), QStringLiteral("Help"));
    EXPECT_TRUE(help.Memo1->isReadOnly());
    help.show();
    EXPECT_TRUE(layoutFits(&help));
    // Every line of the text is seen whole across the memo's width (it scrolls only downwards).
    const QPlainTextEdit* memo = help.Memo1;
    // The width left for text is the memo's contents width, minus a vertical scrollbar's width,
    // minus the document margin on both sides. The check therefore still holds when the scrollbar
    // is shown.
    const int room = memo->contentsRect().width() - memo->verticalScrollBar()->sizeHint().width()
                   - 2 * int(memo->document()->documentMargin());
    const QFontMetrics metrics(memo->font());
    // The help text is split at newlines and each line is measured in the memo's own font, so a
    // line wider than room would wrap or be cut.
    for (const QString& line : TForm_CreateCVsHelp::HelpText().split(QLatin1Char('\n')))
        EXPECT_LE(metrics.horizontalAdvance(line), room) << line.toStdString();
}

} // namespace
