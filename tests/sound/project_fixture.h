#pragma once
// The session's sound project for one test, without any window: a temporary program folder,
// scripted dialogs that record every box (the project's boxes reach them as the window shows
// them), and a virtual clock.
//
//   class MyTest : public ProjectTest {};
//   TEST_F(MyTest, X) { startAsTheProgram(); project().LoadProject(...); ... dialogs().shown ... }
#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "platform/clock.h"
#include "platform/ui/dialogs.h"
#include "session/session.h"
#include "sound/project_cv_set.h"
#include "sound/sound_project.h"
#include "sound/sound_table.h"

class ProjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        previousScript_ = platform::dialogs::script();
        platform::dialogs::setScript(&script_);
        platform::setClock(&clock_);
        session_ = std::make_unique<Session>(dir_.path());
        QObject::connect(&session_->Project(), &SoundProject::message,
                         [](const QString& text, const QString& caption) {
                             platform::dialogs::messageBox(text, caption);
                         });
    }
    void TearDown() override
    {
        session_.reset();
        platform::setClock(nullptr);
        platform::dialogs::setScript(previousScript_);
    }

    // The project as the program starts it: the scheme set up, 200 CVs reset, then the basic
    // CVs given their values.
    void startAsTheProgram()
    {
        project().InitSoundScheme();
        project().PrepareProjectCVs();
        cvs().SetBasicDescriptions();
    }

    Session& session() { return *session_; }
    SoundProject& project() { return session_->Project(); }
    T_CVs& cvs() { return session_->CVs(); }
    SOUNDTABLE* tables() { return session_->SoundTable(); }
    T_CV& cv(int n) { return cvs().Cv[n - 1]; }
    QString path(const QString& relative) const { return dir_.path() + QLatin1Char('/') + relative; }
    QString programDir() const { return dir_.path(); }
    platform::dialogs::Script& dialogs() { return script_; }

private:
    QTemporaryDir dir_;
    platform::dialogs::Script script_;
    platform::VirtualClock clock_;
    platform::dialogs::Script* previousScript_ = nullptr;
    std::unique_ptr<Session> session_;
};
