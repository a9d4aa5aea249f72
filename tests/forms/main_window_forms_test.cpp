// The main window's layout files: object names unique across all of them, and the frame's
// components with their classes and captions.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

QDir formsDir()
{
    // tests/forms/<this file> -> forms/
    QDir d = QFileInfo(QString::fromUtf8(__FILE__)).absoluteDir();
    d.cd(QStringLiteral("../../forms"));
    return d;
}

struct UiWidget {
    QString cls, name, text, file;
    int depth = 0;
};

// Every <widget> and <action> of one .ui file, with the first text/title/windowTitle/Caption
// property directly under it.
QList<UiWidget> readUi(const QString& path)
{
    QList<UiWidget> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader x(&f);
    QList<int> open;  // indices of the widgets on the element path
    int depth = 0;
    QString prop;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            ++depth;
            if (x.name() == u"widget" || x.name() == u"action") {
                UiWidget w{x.attributes().value(QLatin1String("class")).toString(), x.attributes().value(QLatin1String("name")).toString(), {},
                           QFileInfo(path).fileName(), static_cast<int>(open.size())};
                out << w;
                open << out.size() - 1;
            } else if (x.name() == u"property") {
                prop = x.attributes().value(QLatin1String("name")).toString();
            } else if (x.name() == u"string" && !open.isEmpty() &&
                       (prop == u"text" || prop == u"title" || prop == u"windowTitle" || prop == u"Caption")) {
                UiWidget& w = out[open.last()];
                if (w.text.isEmpty())
                    w.text = x.readElementText();
                --depth;
            }
        } else if (x.isEndElement()) {
            --depth;
            if (x.name() == u"widget" || x.name() == u"action")
                open.removeLast();
            else if (x.name() == u"property")
                prop.clear();
        }
    }
    EXPECT_FALSE(x.hasError()) << path.toStdString() << ": " << x.errorString().toStdString();
    return out;
}

QList<UiWidget> mainWindowWidgets()
{
    QList<UiWidget> all;
    const QDir d = formsDir();
    for (const QString& f : d.entryList({QStringLiteral("main_*.ui")}, QDir::Files, QDir::Name))
        all += readUi(d.filePath(f));
    return all;
}

TEST(MainWindowForms, AllSixLayoutFilesExist)
{
    const QDir d = formsDir();
    for (const char* f : {"main_form.ui", "main_sound_page.ui", "main_decoder_page.ui", "main_decoder2_page.ui",
                          "main_station_page.ui", "main_programming_page.ui"})
        EXPECT_TRUE(d.exists(QString::fromUtf8(f))) << f;
}

TEST(MainWindowForms, ObjectNamesAreUniqueIdentifiers)
{
    const QList<UiWidget> all = mainWindowWidgets();
    ASSERT_GT(all.size(), 400);
    // A page file's root widget is the page widget of the frame itself: it must name one.
    QSet<QString> pages;
    for (const UiWidget& w : all)
        if (w.file == u"main_form.ui" && w.depth == 2 && w.cls == u"QWidget")
            pages << w.name;
    EXPECT_EQ(pages.size(), 5);

    const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QHash<QString, QString> seen;  // name -> file
    for (const UiWidget& w : all) {
        EXPECT_TRUE(ident.match(w.name).hasMatch()) << w.file.toStdString() << ": '" << w.name.toStdString() << "'";
        if (w.file != u"main_form.ui" && w.depth == 0) {
            EXPECT_TRUE(pages.contains(w.name)) << w.file.toStdString() << " root " << w.name.toStdString();
            continue;
        }
        const auto it = seen.constFind(w.name);
        EXPECT_TRUE(it == seen.constEnd()) << w.name.toStdString() << " in " << w.file.toStdString() << " and "
                                           << it.value().toStdString();
        seen.insert(w.name, w.file);
    }
}

TEST(MainWindowForms, KeyComponentsHaveTheirClassAndCaption)
{
    QHash<QString, UiWidget> byName;
    for (const UiWidget& w : mainWindowWidgets())
        byName.insert(w.name, w);
    struct Case {
        const char* name;
        const char* cls;
        const char* text;  // nullptr: not checked
    };
    const Case cases[] = {
        {"TForm1", "QWidget", "Project  Not Open"},
        {"ToolButton1", "QToolButton", " Файл "},
        {"ToolButton2", "QToolButton", " Опции "},
        {"About_ToolButton", "QToolButton", " О программе "},
        {"Help_ToolButton", "QToolButton", "Помощь"},
        {"SoundKey", "QToolButton", "  Звук  "},
        {"Decoder", "QToolButton", "Основные настройки"},
        {"Decoder2", "QToolButton", "Доп. настройки"},
        {"StationAndCV", "QToolButton", "Станция и CVs"},
        {"Programming", "QToolButton", "Программирование"},
        {"Main_TabbedNotebook", "QTabWidget", nullptr},
        {"Connect_Panel", "Panel", nullptr},
        {"Programmer_Edit", "QLineEdit", nullptr},
        {"MS_Panel", "Panel", "M to S"},
        {"CX7_Panel", "Panel", "CX7"},
        {"A6toA7_Panel", "Panel", "A6 to A7"},
        {"F_D3_Panel", "Panel", "_D3"},
        {"Panel17", "Panel", "Sound 17"},
        {"PaintBox1", "PaintBox", nullptr},
        {"FenPaintBox", "PaintBox", nullptr},
        {"SSheme_ScrollBox", "QScrollArea", nullptr},
        {"CVs_StringGrid", "StringGrid", nullptr},
        {"CV145_CheckListBox", "CheckListBox", nullptr},
        {"LocAddress_MaskEdit", "MaskEdit", "   3"},
        {"Speed_Loc_TrackBar", "TrackBar", nullptr},
        {"Start_Sound_ComboBox", "ComboBox", nullptr},
        {"OpModeGo_Button", "QPushButton", "Включить станцию"},
        {"All_CVs_Read_Button", "QPushButton", "Читать все CVs"},
        {"All_CVs_Write_Button", "QPushButton", "Записать все CVs"},
        {"CV_Read_Button", "QPushButton", "Читать CV"},
        {"ConnectToDecoder_Button", "QPushButton", "Установить связь"},
        {"ProgrammSND_Button", "QPushButton", "Загрузить звук в декодер"},
        {"OnlyHeaders", "QCheckBox", "Не переписывать звуковые файлы"},
        {"COMPort_BR_Label", "QLabel", nullptr},
        {"PowerState_Image", "QLabel", nullptr},
        {"DCC_Memo", "QPlainTextEdit", nullptr},
        {"Fn_TabControl", "QTabBar", nullptr},
    };
    for (const Case& c : cases) {
        const auto it = byName.constFind(QString::fromUtf8(c.name));
        ASSERT_TRUE(it != byName.constEnd()) << c.name;
        EXPECT_EQ(it->cls, QString::fromUtf8(c.cls)) << c.name;
        if (c.text) {
            EXPECT_EQ(it->text, QString::fromUtf8(c.text)) << c.name;
        }
    }
}

} // namespace
