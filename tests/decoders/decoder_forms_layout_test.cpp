// The layouts of the CV description editor, its help window and the generic decoder form at
// their default size: every component under its name with its caption, nothing overlapping a
// sibling, nothing outside its parent, and every caption (the longest texts the program puts
// there included) within its control by the font's own measure.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QToolButton>
#include <memory>

#include "decoders/all_decoders_form.h"
#include "decoders/create_cvs_help_form.h"
#include "decoders/create_decoder_form.h"
#include "platform/widgets/string_grid.h"
#include "support/main_window_fixture.h"

namespace {

// The controls a .ui file placed: named, and not the inner parts of a composite control.
QList<QWidget*> placedChildren(QWidget* parent)
{
    QList<QWidget*> out;
    for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")) && !w->isWindow())
            out << w;
    return out;
}

// The room a group box leaves its controls below its title.
QRect groupInside(const QGroupBox* box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    return QRect(0, label.bottom() + 1, box->width(), box->height() - label.bottom() - 1);
}

// Whether text fits w as w would show it (a button, label, check box or group box title).
bool fits(QWidget* w, const QString& text, QString* why)
{
    QSize need;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        const QString old = b->text();
        b->setText(text);
        need = b->sizeHint();
        b->setText(old);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        const QString old = l->text();
        l->setText(text);
        need = l->sizeHint();
        l->setText(old);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        need = QSize(g->fontMetrics().horizontalAdvance(text) + 2 * g->style()->pixelMetric(QStyle::PM_LayoutLeftMargin),
                     g->fontMetrics().height());
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        need = QSize(e->fontMetrics().horizontalAdvance(text), e->minimumSizeHint().height());
    } else {
        return true;
    }
    if (need.width() <= w->width() && need.height() <= w->height())
        return true;
    *why = QStringLiteral("'%1' needs %2x%3, has %4x%5")
               .arg(text).arg(need.width()).arg(need.height()).arg(w->width()).arg(w->height());
    return false;
}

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

// Walks the window: siblings apart, inside their parent, captions whole.
void expectTidy(QWidget* parent)
{
    const QList<QWidget*> children = placedChildren(parent);
    const QRect room = qobject_cast<QGroupBox*>(parent) ? groupInside(static_cast<QGroupBox*>(parent))
                                                        : parent->rect();
    for (int i = 0; i < children.size(); ++i) {
        QWidget* w = children[i];
        const std::string name = w->objectName().toStdString();
        EXPECT_TRUE(room.contains(w->geometry())) << name << " leaves its parent";
        for (int j = i + 1; j < children.size(); ++j)
            EXPECT_FALSE(w->geometry().intersects(children[j]->geometry()))
                << name << " overlaps " << children[j]->objectName().toStdString();
        QString why;
        const QString caption = captionOf(w);
        if (!caption.isEmpty()) {
            EXPECT_TRUE(fits(w, caption, &why)) << name << ": " << why.toStdString();
        }
        if (qobject_cast<QGroupBox*>(w))
            expectTidy(w);
    }
}

struct Component {
    const char* name;
    const char* cls;      // the class that must be there (or a base of it)
    const char* caption;  // nullptr: no caption to check
};

void expectComponents(QWidget* window, std::initializer_list<Component> components)
{
    for (const Component& c : components) {
        QObject* o = window->findChild<QObject*>(QString::fromUtf8(c.name));
        ASSERT_NE(o, nullptr) << c.name;
        EXPECT_TRUE(o->inherits(c.cls)) << c.name << " is a " << o->metaObject()->className();
        if (!c.caption)
            continue;
        QString text;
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
    {"CVs_StringGrid", "StringGrid", nullptr},
    {"Description_GroupBox", "QGroupBox", "Описание"},
    {"CV_Memo", "QPlainTextEdit", nullptr},
    {"ReadOnly_CheckBox", "QCheckBox", "Только для чтения"},
};

class DecoderFormsLayout : public testsupport::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeForm();
    }
};

TEST_F(DecoderFormsLayout, Editor)
{
    TForm_CreateDecoder editor;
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
    EXPECT_EQ(editor.CVs_StringGrid->Cell(4, 0), QStringLiteral("Описание"));
    expectTidy(&editor);

    // The longest texts the scan shows, and the widest numbers, fit as well.
    QString why;
    EXPECT_TRUE(fits(editor.FindReadedCVs_Button, QStringLiteral("Остановить чтение:   CV1024 = 255"), &why))
        << why.toStdString();
    EXPECT_TRUE(fits(editor.CV_Edit, QStringLiteral("3000"), &why)) << why.toStdString();
    EXPECT_TRUE(fits(editor.Description_GroupBox, QStringLiteral("CV 3000"), &why)) << why.toStdString();
}

TEST_F(DecoderFormsLayout, GenericForm)
{
    TForm_AllDecoders form;
    EXPECT_EQ(form.width(), 540);
    EXPECT_EQ(form.minimumWidth(), 540);
    EXPECT_EQ(form.maximumWidth(), 540);
    EXPECT_EQ(form.pos(), QPoint(200, 100));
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
    for (QLineEdit* e : {form.DecName_Edit, form.DecManufacturer_Edit, form.DecAutor_Edit})
        EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
    expectTidy(&form);

    // The status texts at their longest.
    QString why;
    for (const char* text : {"OK. считано 1024 CVs", "читаем CV#1024", "ошибка чтения"})
        EXPECT_TRUE(fits(form.ReadStatus_Label, QString::fromUtf8(text), &why)) << why.toStdString();
    for (const char* text : {"OK. записано 1024 CVs", "пишем CV#1024=255", "ошибка записи"})
        EXPECT_TRUE(fits(form.WriteStatus_Label, QString::fromUtf8(text), &why)) << why.toStdString();
}

TEST_F(DecoderFormsLayout, HelpWindow)
{
    TForm_CreateCVsHelp help;
    expectComponents(&help, {{"Memo1", "QPlainTextEdit", nullptr}, {"Close_Button", "QPushButton", "Закрыть"}});
    EXPECT_EQ(help.windowTitle(), QStringLiteral("Help"));
    EXPECT_TRUE(help.Memo1->isReadOnly());
    expectTidy(&help);
    // Every line of the text is seen whole across the memo's width (it scrolls only downwards).
    const QPlainTextEdit* memo = help.Memo1;
    const int room = memo->contentsRect().width() - memo->verticalScrollBar()->sizeHint().width()
                   - 2 * int(memo->document()->documentMargin());
    const QFontMetrics metrics(memo->font());
    for (const QString& line : TForm_CreateCVsHelp::HelpText().split(QLatin1Char('\n')))
        EXPECT_LE(metrics.horizontalAdvance(line), room) << line.toStdString();
}

} // namespace
