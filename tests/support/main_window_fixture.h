#pragma once
// The main window as the program makes it, for one test: a temporary program folder with the
// four status bitmaps, the session made for it, scripted dialogs that record every box, a
// virtual clock, and Form1 constructed and created.
//
//   class MyTest : public testsupport::MainWindowTest {};
//   TEST_F(MyTest, X) { makeForm(); Form1->AddWav_ButtonClick(nullptr); ... dialogs().shown ... }
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "platform/clock.h"
#include "platform/ui/dialogs.h"
#include "session/session.h"

namespace testsupport {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds Form1 (constructor, then FormCreate) on the test's session, made now unless the
    // test has made it already. Bitmaps named in missing are left out of Imgs/.
    void makeForm(const QStringList& missing = {});

    QString programDir() const { return dir_.path(); }
    QString path(const QString& relative) const;
    platform::dialogs::Script& dialogs() { return script_; }
    platform::VirtualClock& clock() { return clock_; }
    // The test's session, made on first use.
    Session& session()
    {
        if (!session_)
            session_ = std::make_unique<Session>(programDir());
        return *session_;
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<Session> session_;
    platform::dialogs::Script script_;
    platform::VirtualClock clock_;
    platform::dialogs::Script* previousScript_ = nullptr;
};

// The main window made; the sound-table editor comes when a table is opened. Any drag left open is
// cancelled before the windows go.
class SoundEditorTest : public MainWindowTest {
protected:
    void SetUp() override;
};

// The main window made; the dialogs the project commands ask (MyDialog, SoundType_Form) come when
// they are first asked.
class ProjectWindowTest : public SoundEditorTest {
protected:
    // Creates a new project through the menu, the scheme-type question answered with result
    // (steam, second generation by default).
    void createProject(int result = 1 + 2 * 256);
};

} // namespace testsupport
