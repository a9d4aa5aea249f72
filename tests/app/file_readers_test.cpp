// Every reader behind a file the user chooses (WAV and raw sounds, project, .cvs, the debug
// panel's record file), through its handler: what is not a readable regular file is refused with
// the reason in the reader's own message, a file above its kind's cap before it is read, and
// nothing ever waits in a FIFO.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <optional>
#include <sys/stat.h>

#include "app/ui/main_form.h"
#include "decoders/cvs_file.h"
#include "decoders/cvs_fixture.h"
#include "decoders/ui/cvs_list_dialogs.h"
#include "link/firmware_file.h"
#include "link/prog.h"
#include "sound/project_file.h"
#include "sound/wav_file.h"
#include "support/fifo_guard.h"
#include "support/file_trouble.h"
#include "support/main_window_fixture.h"
#include "sound/sound_project.h"

namespace {

// The caption a reader's refusal carries when it has none of its own.
QString notLoaded(const QString& path)
{
    // Expected caption whenever a reader's own caption is empty. For a file at /t/WAV_0/a.wav, the
    // path goes between the two literals.
    return QStringLiteral("Файл ") + path + QStringLiteral(" не может быть загружен");
}

namespace dlg = platform::dialogs;

// A reader: the name its file gets, its cap, how it is opened through the program, and its
// message for a file it could not read before the reason is added (empty: the reason alone).
struct Reader {
    // Used for the SCOPED_TRACE output and, with spaces turned into underscores and dots removed,
    // for the name of each case's folder.
    const char* name;
    QString fileName;
    // Largest size this reader accepts. The Large case makes a file one byte longer, so only the
    // size check can refuse it.
    uint64_t cap;
    // Drives the program's own entry point. Readers behind a file dialog first queue the path in
    // the scripted dialog; the project and .cvs readers take the path directly.
    std::function<void(const QString& path)> open;
    QString caption;
    // The reader's message for this path. The test appends a newline and the case's reason to it,
    // or uses the reason alone when it returns an empty string.
    std::function<QString(const QString& path)> text;
};

class FileReadersTest : public testsupport::ProjectWindowTest {
protected:
    void SetUp() override
    {
        ProjectWindowTest::SetUp();
        createProject();
        // The .cvs reader fills cvs.list, so the list has to exist before any case opens a file.
        cvs.newList();
    }

    // Built on every call, because the lambdas capture this and reach the dialogs and form of the
    // running test.
    std::vector<Reader> readers()
    {
        return {
            {"WAV", QStringLiteral("a.wav"), kMaxSoundFileSize,
             [this](const QString& path) {
                 // Queued before the click, so the handler's file dialog returns this path instead
                 // of waiting for a user.
                 dialogs().files.push_back(path);
                 Form1->AddWav_ButtonClick(Form1->AddWav_Button);
             },
             QString(),
             [](const QString&) {
                 // The WAV reader's fixed message. The path is not part of it, so the lambda
                 // ignores its argument.
                 return QStringLiteral("WAV файл должен иметь параметры:\n   частота дискретизации - 16000КГц,\n"
                                       "   количество бит - 8,\n   моно,\nи иметь длину не менее 140 байт");
             }},
            {"raw sound", QStringLiteral("b.pcm"), kMaxSoundFileSize,
             [this](const QString& path) {
                 dialogs().files.push_back(path);
                 Form1->AddFile_ButtonClick(Form1->AddFile_Button);
             },
             QString(), [](const QString&) { return QString(); }},
            {"project", QStringLiteral("c.kt2"), projectfile::kMaxFileSize,
             [](const QString& path) { Form1->LoadProject(path); }, QStringLiteral("Ошибка открытия файла"),
             [](const QString& path) { return QStringLiteral("File '") + path + QStringLiteral("' Not Open."); }},
            {".cvs", QStringLiteral("d.cvs"), cvsfile::kMaxFileSize,
             [this](const QString& path) { Read_File(path, cvs.list); }, QStringLiteral("ERROR"),
             [](const QString& path) {
                 return QStringLiteral("Файл\n") + path + QStringLiteral("\nповрежден и не может быть открыт");
             }},
            {"debug panel's record file", QStringLiteral("e.bil"), firmwarefile::kMaxFileSize,
             [this](const QString& path) {
                 dialogs().files.push_back(path);
                 Form1->OpenBIMorBIL_ButtonClick(Form1->OpenBIMorBIL_Button);
             },
             QStringLiteral("Programmer"),
             [](const QString& path) { return QStringLiteral("Файл '") + path + QStringLiteral("' не открывается"); }},
        };
    }

    cvstest::CvForm cvs;
};

TEST_F(FileReadersTest, WhatCannotBeReadIsRefusedWithItsReasonOrItsSize)
{
    enum Kind { Folder, Fifo, Loop, Unreadable, Large };
    const struct {
        const char* what;
        Kind kind;
        const char* reason;
    } cases[] = {
        {"folder", Folder, "это папка"},
        {"FIFO", Fifo, "не обычный файл"},
        {"link loop", Loop, "петля ссылок"},
        {"unreadable", Unreadable, "нет доступа"},
        {"one byte above the cap", Large, ""},
    };
    for (const Reader& r : readers()) {
        SCOPED_TRACE(r.name);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            // One folder per reader and kind, so no case trips over another's file. For example,
            // "raw sound" with Loop (kind 2) gives raw_sound_2, and ".cvs" with Folder gives
            // cvs_0.
            const QString folder = path(QString::fromUtf8(r.name).replace(' ', '_').remove('.') + QLatin1Char('_')
                                        + QString::number(int(c.kind)));
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString file = folder + QLatin1Char('/') + r.fileName;
            std::optional<testsupport::FifoGuard> fifo;
            std::optional<testsupport::OrdinaryUser> user;
            switch (c.kind) {
            case Folder:
                ASSERT_TRUE(QDir().mkdir(file));
                break;
            case Fifo:
                fifo.emplace(file);
                ASSERT_TRUE(fifo->made());
                break;
            case Loop:
                // A symbolic link pointing at itself, so any open that follows it ends in a link
                // loop.
                ASSERT_TRUE(QFile::link(file, file));
                break;
            case Unreadable: {
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("RIFF");
                f.close();
                // Clearing every permission bit locks out the owner too, but only for a user who
                // is not root.
                ASSERT_TRUE(f.setPermissions({}));
                // Held only for the single open below and reset right after it.
                user.emplace(folder);   // root reads anything
                break;
            }
            case Large: {
                // A sparse file: its size without the disk room.
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                // Size cap + 1 makes the expected message name cap + 1 bytes against a limit of
                // cap.
                ASSERT_TRUE(f.resize(qint64(r.cap) + 1));
                break;
            }
            }
            // Clearing first means the count below sees only what this one open showed.
            dialogs().shown.clear();
            r.open(file);
            user.reset();
            if (fifo) {
                // Released before rescued() is checked. A true result is reported as the reader
                // having waited in the FIFO's open.
                fifo->release();
                EXPECT_FALSE(fifo->rescued()) << "the reader waited in the FIFO's open";
            }

            // Exactly one message box: a refusal shown twice or not at all fails here.
            ASSERT_EQ(dialogs().count(dlg::Shown::MessageBox), 1);
            const dlg::Shown* shown = dialogs().last(dlg::Shown::MessageBox);
            const QString text = r.text(file);
            // Large ignores the reader's text: with a cap of 1000 the message reads 1001 against
            // 1000. Otherwise raw sound (empty text) expects the reason alone, and the project
            // reader expects its "Not Open." line, a newline, then the reason.
            const QString expected =
                c.kind == Large ? QStringLiteral("Файл '%1' слишком большой: %2 байт (не более %3)")
                                      .arg(file)
                                      .arg(r.cap + 1)
                                      .arg(r.cap)
                : text.isEmpty() ? QString::fromUtf8(c.reason)
                                 : text + QLatin1Char('\n') + QString::fromUtf8(c.reason);
            EXPECT_EQ(shown->text, expected);
            // Readers with no caption of their own are expected to show notLoaded(file) as the
            // caption.
            EXPECT_EQ(shown->caption, r.caption.isEmpty() ? notLoaded(file) : r.caption);
        }
    }
    // Checked once after every reader and kind: none of the refusals may add a sound to the
    // project.
    EXPECT_EQ(session().Project().NumFiles, 0) << "no sound was taken";
}

} // namespace
