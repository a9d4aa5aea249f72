// The layout check itself: each kind of defect on a small window of its own, and silence on a
// window without any.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>

#include "platform/ui/widgets/check_list_box.h"
#include "platform/ui/widgets/panel.h"
#include "platform/ui/widgets/string_grid.h"
#include "support/layout_check.h"

namespace {

using testsupport::LayoutRules;
using testsupport::layoutProblems;

template <class W>
W* make(QWidget* parent, const char* name, QRect geometry)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(geometry);
    return w;
}

// A column of a function map: a frameless list of two check boxes without captions, its rows
// as wide as the list.
void makeMapColumn(QWidget* parent, const char* name, QRect geometry)
{
    auto* column = make<CheckListBox>(parent, name, geometry);
    column->setFrameShape(QFrame::NoFrame);
    column->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addItems({QString(), QString()});
    for (int i = 0; i < column->count(); ++i)
        column->item(i)->setSizeHint(QSize(geometry.width(), 17));
}

TEST(LayoutCheck, ReportsEachKindOfDefect)
{
    QWidget window;
    window.setObjectName(QStringLiteral("Window"));
    window.resize(400, 300);
    make<QLabel>(&window, "Cut_Label", {4, 4, 40, 17})->setText(QStringLiteral("Параметры случайных включений:"));
    make<QPushButton>(&window, "Under_Button", {30, 30, 80, 25})->setText(QStringLiteral("Ok"));
    make<QLineEdit>(&window, "Over_Edit", {100, 40, 60, 21});
    make<QComboBox>(&window, "Narrow_ComboBox", {4, 70, 44, 22})->addItems({QStringLiteral("F1"), QStringLiteral("Нет")});
    make<QCheckBox>(&window, "Outside_CheckBox", {380, 100, 60, 19})->setText(QStringLiteral("F1"));
    auto* box = make<QGroupBox>(&window, "Titled_GroupBox", {4, 130, 200, 60});
    box->setTitle(QStringLiteral("Включение звуков"));
    make<QLabel>(box, "OnTitle_Label", {4, 2, 50, 17})->setText(QStringLiteral("F1"));
    make<Panel>(&window, "Brake_Panel", {220, 130, 60, 40})->setCaption(QStringLiteral("Тормозные колодки"));
    auto* tabs = make<QTabWidget>(&window, "Pages_TabWidget", {4, 200, 390, 90});
    tabs->addTab(new QWidget, QStringLiteral("Первая"));
    auto* second = new QWidget;
    second->setObjectName(QStringLiteral("Second_Page"));
    tabs->addTab(second, QStringLiteral("Вторая"));
    auto* grid = make<StringGrid>(second, "Files_StringGrid", {0, 0, 200, 60});
    grid->setColCount(2);
    grid->setRowCount(2);
    grid->setCell(0, 0, QStringLiteral("Описание"));
    grid->setColWidths(QStringLiteral("20,250"));
    window.show();

    const QString all = layoutProblems(&window).join(QLatin1Char('\n'));
    for (const char* expected : {
             "QLabel Cut_Label (4,4 40x17): \"Параметры случайных включений:\" needs",
             "QPushButton Under_Button (30,30 80x25) overlaps QLineEdit Over_Edit (100,40 60x21) in QWidget Window",
             "ComboBox Narrow_ComboBox", "\"Нет\" needs",
             "QCheckBox Outside_CheckBox (380,100 60x19) reaches out of QWidget Window (0,0 400x300)",
             "QLabel OnTitle_Label (4,2 50x17) covers the title of QGroupBox Titled_GroupBox",
             "Panel Brake_Panel (220,130 60x40): \"Тормозные колодки\" needs",
             "StringGrid Files_StringGrid (0,0 200x60): \"Описание\" needs",
             "its columns need 270 pixels",
             "[with Pages_TabWidget page 1 \"Вторая\"]",
         })
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected << "\nin:\n" << all.toStdString();
    EXPECT_EQ(tabs->currentIndex(), 0) << "the pages shown are put back";
}

TEST(LayoutCheck, ReportsAWindowBeyondTheScreenACutCheckBoxColumnAndEmptyTabs)
{
    QWidget window;
    window.setObjectName(QStringLiteral("Tall"));
    window.resize(600, 770);
    auto* bar = make<QTabBar>(&window, "Outputs_TabControl", {4, 4, 300, 26});
    bar->addTab(QStringLiteral("Выход FL4"));
    bar->addTab(QString());
    make<Panel>(&window, "Stub_Panel", {320, 4, 5, 26})->setBevelOuter(Panel::None);
    make<Panel>(&window, "Caption_Panel", {340, 4, 60, 26})->setCaption(QStringLiteral("FL"));
    // A function map of two columns with rows as wide as the columns, as Qt would measure
    // them: the check boxes need more than 12 pixels.
    for (int k = 0; k < 2; ++k)
        makeMapColumn(&window, k ? "CV105_CheckListBox" : "CV104_CheckListBox", {4 + 12 * k, 40, 12, 40});
    window.show();

    const QString all = layoutProblems(&window).join(QLatin1Char('\n'));
    for (const char* expected : {
             "QWidget Tall is ", "with its frame: taller or wider than a 1366 x 768 screen",
             "QTabBar Outputs_TabControl (4,4 300x26): tab 1 is empty (no caption)",
             "Panel Stub_Panel (320,4 5x26) beside the tabs of QTabBar Outputs_TabControl reads as an empty tab",
             "CheckListBox CV105_CheckListBox (16,40 12x40): the check box of item 0",
         })
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected << "\nin:\n" << all.toStdString();
    EXPECT_FALSE(all.contains(QLatin1String("Caption_Panel"))) << all.toStdString();
}

TEST(LayoutCheck, AWellLaidOutWindowAndAllowedOverlapsPass)
{
    QWidget window;
    window.resize(300, 200);
    make<QLabel>(&window, "Caption_Label", {4, 4, 120, 17})->setText(QStringLiteral("Всего таблиц :"));
    make<QLineEdit>(&window, "Value_Edit", {130, 2, 60, 21})->setText(QStringLiteral("44"));
    auto* area = make<QScrollArea>(&window, "Scheme_ScrollBox", {4, 30, 290, 160});
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("Scheme_Contents"));
    contents->resize(600, 140);
    area->setWidget(contents);
    make<QWidget>(contents, "Diagram_PaintBox", {0, 0, 600, 140});
    make<Panel>(contents, "Stop_Panel", {400, 20, 120, 50})->setCaption(QStringLiteral("Stop"));
    auto* tabs = make<QTabBar>(&window, "Outputs_TabControl", {200, 2, 96, 26});
    tabs->addTab(QStringLiteral("FL1"));
    makeMapColumn(&window, "CV104_CheckListBox", {280, 30, 20, 40});
    window.show();

    EXPECT_TRUE(testsupport::layoutFits(&window, {{{"Diagram_PaintBox", "*_Panel"}}}));
    const QStringList without = layoutProblems(&window);
    ASSERT_EQ(without.size(), 1);
    EXPECT_TRUE(without[0].contains(QLatin1String("Diagram_PaintBox"))) << without[0].toStdString();

    // A child beyond the scrolled contents cannot be reached.
    make<Panel>(contents, "Lost_Panel", {400, 120, 120, 50})->show();
    EXPECT_FALSE(testsupport::layoutFits(&window, {{{"Diagram_PaintBox", "*_Panel"}}}));
}

} // namespace
