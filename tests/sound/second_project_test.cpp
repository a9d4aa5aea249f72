// The second project: opening a project file beside the one being edited, its sound list,
// damaged files, and taking its sounds into the project by dragging them across.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <vector>

#include "app/ui/main_form.h"
#include "platform/ui/widgets/drag_manager.h"
#include "platform/ui/widgets/panel.h"
#include "platform/ui/widgets/string_grid.h"
#include "sound/memory_variant.h"
#include "sound/project_cv_set.h"
#include "sound/project_file.h"
#include "sound/second_project.h"
#include "sound/sound_project.h"
#include "support/main_window_fixture.h"

namespace dlg = platform::dialogs;
namespace pf = projectfile;

namespace {

using Bytes = std::vector<uint8_t>;

const QString kRefused = QStringLiteral("В проекте нет ни одного файла или он поврежден.");

struct SoundSpec {
    int slot;
    QString name;
    uint32_t size;
};

// A project file with these sounds; sound k's bytes are (slot * 7 + i) & 0xFF.
Bytes projectFile(const std::vector<SoundSpec>& sounds)
{
    auto p = std::make_unique<pf::Project>();
    std::vector<Bytes> data;
    data.reserve(sounds.size());
    for (const SoundSpec& s : sounds) {
        Bytes b(s.size);
        for (uint32_t i = 0; i < s.size; ++i)
            b[i] = uint8_t(s.slot * 7 + i);
        data.push_back(std::move(b));
        p->sounds[s.slot] = {true, s.name, s.size, 100, data.back().data()};
    }
    Bytes out(pf::imageSize(*p));
    pf::writeImage(*p, out.data());
    return out;
}

void putU32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

const std::vector<SoundSpec> kThreeSounds = {
    {0, QStringLiteral("гудок.wav"), 300}, {3, QStringLiteral("tick.wav"), 16000}, {7, QStringLiteral("пар.wav"), 5}};

class SecondProjectTest : public testsupport::ProjectWindowTest {
protected:
    SoundProject& project() { return session().Project(); }

    QString write(const QString& name, const Bytes& b)
    {
        const QString p = path(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(b.data()), qint64(b.size()));
        return p;
    }
    void open(const QString& file)
    {
        dialogs().files.push_back(file);
        Form1->OpenProject2_ButtonClick(Form1->OpenProject2_Button);
    }
    void newProject()
    {
        createProject();
        ASSERT_GE(project().SchemeType, 0);
    }
    // Drops row r of the second list on the project's list.
    void drop(int r)
    {
        Form1->ListFiles2_StringGrid->setCurrent(0, r);
        Form1->ListFiles_StringGridDragDrop(Form1->ListFiles_StringGrid, Form1->ListFiles2_StringGrid, 5, 5);
    }
    QStringList row2(int r) const
    {
        const StringGrid* g = Form1->ListFiles2_StringGrid;
        return {g->Cell(0, r), g->Cell(1, r), g->Cell(2, r)};
    }
    int boxes() { return dialogs().count(dlg::Shown::MessageBox); }
    // The sound page in the shown window.
    void showSoundPage()
    {
        Form1->Main_TabbedNotebook->setCurrentWidget(Form1->Sound_Page);
        Form1->show();
        QApplication::processEvents();
    }
    // The drag pressed at press (global) moves off it and is let go over the project's list.
    bool dropOnProjectList(QPoint press)
    {
        DragManager::moveTo(press + QPoint(5, 5));
        if (!DragManager::running())
            return false;
        const QPoint over = Form1->ListFiles_StringGrid->mapToGlobal(QPoint(30, 30));
        DragManager::moveTo(over);
        return DragManager::releaseAt(over);
    }
    const dlg::Shown* lastBox() { return dialogs().last(dlg::Shown::MessageBox); }
};

TEST_F(SecondProjectTest, OpensListsAndItsDraggedSoundIsSavedUnchanged)
{
    newProject();
    const Bytes source = projectFile(kThreeSounds);
    const QString file = write(QStringLiteral("other.kt2"), source);
    project().ProjectPath = path(QStringLiteral("mine.kt2"));
    open(file);

    EXPECT_EQ(boxes(), 0);
    EXPECT_EQ(session().P2().Loaded, 1u);
    EXPECT_EQ(session().P2().NumFiles, 3);
    EXPECT_EQ(session().P2().FileName, file);
    EXPECT_EQ(Form1->P2_Name_Label->text(), file);
    EXPECT_EQ(Form1->P2_NumFiles_Label->text(), "3");
    EXPECT_TRUE(!Form1->Project2_Panel->isHidden());
    EXPECT_EQ(Form1->Project2_Panel->height(), Form1->ListFiles_Panel->height());
    EXPECT_TRUE(Form1->OpenDialog1->Filter.isEmpty());
    EXPECT_EQ(row2(1), QStringList({"гудок.wav", "300", "0.018"}));
    EXPECT_EQ(row2(4), QStringList({"tick.wav", "16000", "1"}));
    EXPECT_EQ(row2(8), QStringList({"пар.wav", "5", "0.000"}));
    EXPECT_EQ(row2(2), QStringList({"...", "", ""}));

    // The whole road of a drag: a press on the selected row, a move, a release over the list.
    showSoundPage();
    StringGrid* from = Form1->ListFiles2_StringGrid;
    from->setCurrent(0, 4);
    const QPoint press(10, from->rowViewportPosition(4) + 3);
    Form1->ListFiles2_StringGridMouseDown(from, Qt::LeftButton, press.x(), press.y());
    ASSERT_TRUE(DragManager::dragging());
    DragManager::cancel();   // the press used the cursor's position; start again from the row
    DragManager::beginDragAt(from, from->viewport()->mapToGlobal(press));
    EXPECT_TRUE(dropOnProjectList(from->viewport()->mapToGlobal(press)));

    const PCMFILE& f = project().Files[0];
    ASSERT_NE(f.Data, nullptr);
    EXPECT_EQ(f.Name, "tick.wav");
    EXPECT_EQ(f.Size, 16000);
    EXPECT_EQ(Form1->ListFiles_StringGrid->Cell(0, 1), "tick.wav");
    EXPECT_EQ(Form1->ListFiles_StringGrid->Cell(1, 1), "16000");
    EXPECT_EQ(Form1->ListFiles_StringGrid->Cell(2, 1), "1");
    EXPECT_EQ(project().NumFiles, 1);
    EXPECT_EQ(Form1->NumFiles_Label->text(), "1");
    EXPECT_EQ(project().TotalWavBytes, 16000);
    EXPECT_EQ(Form1->FlashMemUsed_Label->text(), "16000");
    drop(1);
    ASSERT_EQ(project().Files[1].Name, "гудок.wav");

    // Saved, the sounds carry the second project's bytes exactly (both still scrambled).
    const QString saved = path(QStringLiteral("mine.kt2"));
    ASSERT_EQ(Form1->SaveProjectToFile(saved), 0);
    QFile in(saved);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray out = in.readAll();
    ASSERT_EQ(out.size(), 278000 + 16000 + 300);
    const size_t tickInSource = 278000 + 300;   // after slot 0's 300 bytes
    EXPECT_EQ(std::memcmp(out.constData() + 278000, source.data() + tickInSource, 16000), 0);
    EXPECT_EQ(std::memcmp(out.constData() + 278000 + 16000, source.data() + 278000, 300), 0);
}

struct Damage {
    const char* what;
    std::function<void(Bytes&)> apply;
    int slotsWithData;   // the sounds read whole before the reading stopped
};

// Every damaged or empty file gets the message, counts no sound, and keeps nothing half read.
TEST_F(SecondProjectTest, DamagedFilesShowTheMessageAndKeepOnlyWholeSounds)
{
    const Damage cases[] = {
        {"no sounds, exactly the fixed part", [](Bytes& b) { b.resize(278000); std::fill(b.begin(), b.end(), 0); }, 0},
        {"one byte short of the fixed part", [](Bytes& b) { b.resize(277999); }, 0},
        {"a used sound of size 0", [](Bytes& b) { putU32(b, 3 * 50 + 40, 0); }, 1},
        {"size 0xFFFFFFFF", [](Bytes& b) { putU32(b, 0 * 50 + 40, 0xFFFFFFFFu); }, 0},
        {"size one byte beyond the file", [](Bytes& b) { putU32(b, 7 * 50 + 40, 6); }, 2},
        {"data cut off in the second sound", [](Bytes& b) { b.resize(278000 + 300 + 100); }, 1},
        {"data area missing", [](Bytes& b) { b.resize(278000); }, 0},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = projectFile(kThreeSounds);
        c.apply(b);
        const int before = boxes();
        open(write(QStringLiteral("damaged.kt2"), b));
        ASSERT_EQ(boxes(), before + 1);
        EXPECT_EQ(lastBox()->caption, "Second Project");
        EXPECT_EQ(lastBox()->text, kRefused);
        EXPECT_EQ(session().P2().NumFiles, 0);
        EXPECT_EQ(session().P2().Loaded, 0u);
        EXPECT_TRUE(!Form1->Project2_Panel->isHidden());
        int withData = 0;
        for (const PCMFILE& f : session().P2().Files) {
            if (f.Data) {
                ++withData;
                EXPECT_GT(f.Size, 0);
            }
        }
        EXPECT_EQ(withData, c.slotsWithData);
    }
}

TEST_F(SecondProjectTest, AFortyByteNameIsTakenWholeAndTheRowsOfACutFileStay)
{
    // A name that fills its field has no terminating zero: it ends with the field.
    Bytes b = projectFile({{2, QString(40, QLatin1Char('N')), 10}});
    open(write(QStringLiteral("long.kt2"), b));
    EXPECT_EQ(boxes(), 0);
    EXPECT_EQ(session().P2().Files[2].Name, QString(40, QLatin1Char('N')));

    // Cut in the data: the rows read stay and show what the directory says; the cut sound has
    // no samples and is not taken by a drop.
    newProject();
    b = projectFile(kThreeSounds);
    b.resize(278000 + 300 + 10);
    open(write(QStringLiteral("cut.kt2"), b));
    EXPECT_EQ(row2(1), QStringList({"гудок.wav", "300", "0.018"}));
    EXPECT_EQ(row2(4), QStringList({"tick.wav", "16000", "1"}));
    EXPECT_EQ(Form1->P2_NumFiles_Label->text(), "3");
    EXPECT_EQ(session().P2().Files[3].Data, nullptr);
    drop(4);
    EXPECT_EQ(project().NumFiles, 0);
    drop(1);
    EXPECT_EQ(project().NumFiles, 1) << "a sound read whole before the cut is taken";
}

TEST_F(SecondProjectTest, OpeningAgainReplacesAndXEmpties)
{
    open(write(QStringLiteral("a.kt2"), projectFile(kThreeSounds)));
    open(write(QStringLiteral("b.kt2"), projectFile({{5, QStringLiteral("one.wav"), 100}})));
    EXPECT_EQ(session().P2().NumFiles, 1);
    EXPECT_EQ(row2(1), QStringList({"...", "", ""}));
    EXPECT_EQ(row2(6), QStringList({"one.wav", "100", "0.006"}));
    EXPECT_EQ(session().P2().Files[0].Data, nullptr);

    // A file that does not open keeps the list as it was, and the label goes on naming the
    // project whose rows show.
    const QString shown = path(QStringLiteral("b.kt2"));
    const QString fifo = path(QStringLiteral("pipe.kt2"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString loop = path(QStringLiteral("loop.kt2"));
    ASSERT_TRUE(QFile::link(loop, loop));
    // Larger than any project file: refused before it is read (a sparse file takes no room).
    const QString large = path(QStringLiteral("large.kt2"));
    {
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(pf::kMaxFileSize) + 1));
    }
    const struct {
        QString file;
        QString text;
    } cases[] = {
        {path(QStringLiteral("missing.kt2")), kRefused + QStringLiteral("\nфайл не найден")},
        {fifo, kRefused + QStringLiteral("\nне обычный файл")},
        {programDir(), kRefused + QStringLiteral("\nэто папка")},
        {loop, kRefused + QStringLiteral("\nпетля ссылок")},
        {large, QStringLiteral("Файл '") + large + QStringLiteral("' слишком большой: 215830001 байт (не более 215830000)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const int before = boxes();
        open(c.file);
        EXPECT_EQ(boxes(), before + 1);
        EXPECT_EQ(lastBox()->text, c.text);
        EXPECT_EQ(lastBox()->caption, QStringLiteral("Second Project"));
        EXPECT_EQ(row2(6), QStringList({"one.wav", "100", "0.006"}));
        EXPECT_NE(session().P2().Files[5].Data, nullptr);
        EXPECT_EQ(session().P2().FileName, shown);
        EXPECT_EQ(Form1->P2_Name_Label->text(), shown);
    }
    // A file that opens but is damaged replaces the rows, and so the label names it.
    const QString damaged = write(QStringLiteral("short.kt2"), Bytes(1000));
    open(damaged);
    EXPECT_EQ(lastBox()->text, kRefused);
    EXPECT_EQ(Form1->P2_Name_Label->text(), damaged);
    open(shown);
    // Cancelling the dialog changes nothing and says nothing.
    const int before = boxes();
    open(QString());
    EXPECT_EQ(boxes(), before);
    EXPECT_EQ(session().P2().FileName, shown) << "the last project opened";

    Form1->CloseProject2_ButtonClick(Form1->CloseProject2_Button);
    EXPECT_FALSE(!Form1->Project2_Panel->isHidden());
    EXPECT_TRUE(Form1->P2_Name_Label->text().isEmpty());
    EXPECT_EQ(row2(6), QStringList({"...", "", ""}));
    EXPECT_EQ(session().P2().Files[5].Data, nullptr);
    EXPECT_EQ(session().P2().NumFiles, 0);
    EXPECT_EQ(Form1->P2_NumFiles_Label->text(), "1") << "the count stays until the next open";
}

TEST_F(SecondProjectTest, OnlyTheSecondListIsAcceptedAndRefusedDropsSaySo)
{
    QLineEdit impostor;
    impostor.setObjectName(QStringLiteral("ListFiles2_StringGrid"));
    const struct {
        QObject* source;
        bool accept;
    } sources[] = {
        {Form1->ListFiles2_StringGrid, true}, {Form1->ListFiles_StringGrid, false},
        {Form1->RND_StringGrid, false},       {Form1->D1_Panel, false},
        {&impostor, false},                   {nullptr, false},
    };
    for (const auto& s : sources) {
        bool accept = !s.accept;
        Form1->ListFiles_StringGridDragOver(Form1->ListFiles_StringGrid, s.source, 0, 0, accept);
        EXPECT_EQ(accept, s.accept);
    }

    open(write(QStringLiteral("a.kt2"), projectFile(kThreeSounds)));
    // Without a project.
    drop(1);
    EXPECT_EQ(lastBox()->caption, "Тип звуковой схемы не определен");
    EXPECT_EQ(lastBox()->text, "Сначала необходимо создать новый проект");
    EXPECT_EQ(project().NumFiles, 0);

    newProject();
    // A name the project holds already, compared as the file stores it.
    project().Files[9].Data = static_cast<uint8_t*>(std::malloc(1));
    project().Files[9].Size = 1;
    project().Files[9].Name = QStringLiteral("гудок.wav");
    drop(1);
    EXPECT_EQ(lastBox()->caption, "Ошибка");
    EXPECT_EQ(lastBox()->text, "Файл с именем гудок.wav уже есть в проекте");
    EXPECT_EQ(project().Files[0].Data, nullptr);

    // Not enough room in the memory variant.
    project().TotalWavBytes = project().SoundMemSize - 15999;
    drop(4);
    EXPECT_EQ(lastBox()->caption, "Не хватает свободной памяти");
    EXPECT_EQ(lastBox()->text, "Файл не может быть добавлен\n         размер файла :16000\n   свободно памяти :15999");
    EXPECT_EQ(project().Files[0].Data, nullptr);

    // An empty row of the second list is no source.
    const int before = boxes();
    drop(2);
    EXPECT_EQ(boxes(), before);
    EXPECT_EQ(project().Files[0].Data, nullptr);
}

} // namespace

// A press on a row that is not selected selects it and drags it: the row under the mouse is
// the one taken, not the one selected before.
TEST_F(SecondProjectTest, APressOnARowNotSelectedDragsThatRow)
{
    newProject();
    open(write(QStringLiteral("other.kt2"), projectFile(kThreeSounds)));
    showSoundPage();
    StringGrid* from = Form1->ListFiles2_StringGrid;
    from->setCurrent(0, 1);

    const QPoint press(10, from->rowViewportPosition(4) + 3);
    const QPoint pressAt = from->viewport()->mapToGlobal(press);
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(press), QPointF(pressAt), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(from->viewport(), &down);
    EXPECT_EQ(from->Row(), 4);
    ASSERT_TRUE(DragManager::dragging());
    EXPECT_TRUE(dropOnProjectList(pressAt));

    EXPECT_EQ(project().Files[0].Name, "tick.wav");
    EXPECT_EQ(project().NumFiles, 1);
}

// With every slot of the project taken, a drop takes nothing and says nothing.
TEST_F(SecondProjectTest, ADropWithNoFreeSlotTakesNothing)
{
    newProject();
    open(write(QStringLiteral("other.kt2"), projectFile(kThreeSounds)));
    for (int s = 0; s < SoundProject::NumSlots; ++s)
        project().StoreSound(s, static_cast<uint8_t*>(std::calloc(1, 1)), 1, QStringLiteral("s%1.wav").arg(s));
    ASSERT_EQ(project().NumFiles, SoundProject::NumSlots);
    const int before = boxes();
    drop(4);
    EXPECT_EQ(boxes(), before);
    EXPECT_EQ(project().NumFiles, SoundProject::NumSlots);
    EXPECT_EQ(project().TotalWavBytes, SoundProject::NumSlots);
    for (int s = 0; s < SoundProject::NumSlots; ++s)
        ASSERT_EQ(project().Files[s].Name, QStringLiteral("s%1.wav").arg(s));
    EXPECT_NE(session().P2().Files[3].Data, nullptr) << "the second project keeps its sound";
}
