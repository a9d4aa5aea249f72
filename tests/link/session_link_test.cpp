// The session's link without a window: made with the session and opened when asked, the settings
// every decoder link is set up with, and what the session answers for the link (the open
// project's generation, the decoder's CV count into the project's CV set).
#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "app/config.h"
#include "devsim/decoder_presets.h"
#include "link/prog.h"
#include "session/session.h"
#include "sound/project_cv_set.h"
#include "sound/sound_project.h"
#include "support/link_fixture.h"

namespace {

class SessionLinkTest : public testsupport::LinkTest {
protected:
    SessionLinkTest() : LinkTest(true) {}
    Session& session() { return *env.session; }
};

} // namespace

TEST_F(SessionLinkTest, TheLinkOpensTheConfiguredPortWhenAsked)
{
    PROG& link = session().Prog();
    EXPECT_EQ(link.Connected, 0);
    EXPECT_TRUE(programmer().log().empty());
    EXPECT_EQ(link.BaseDir, session().AppConfig().ProgramDir);

    std::vector<std::string> boxes;
    QObject::connect(&link, &PROG::message, &link,
                     [&](const QString& text, const QString&) { boxes.push_back(text.toStdString()); });
    session().OpenConfiguredPort();
    EXPECT_EQ(link.Connected, 1);
    EXPECT_TRUE(boxes.empty());

    // A port that will not open is told in the link's box.
    link.ClosePort();
    sim().setBusy(env.comPort, true);
    session().OpenConfiguredPort();
    EXPECT_EQ(link.Connected, 0);
    EXPECT_EQ(boxes, std::vector<std::string>{"Не возможно открыть последовательный порт COM1\n"
                                              "возможно он занят другой программой"});
}

TEST_F(SessionLinkTest, DecoderLinksAreSetUpWithTheChosenRateAndTheConfiguredTimeOut)
{
    session().AppConfig().DccTimeOut = 500;
    session().Prog().ChosenBaud = SciBaud::B38400;
    const LinkSettings s = session().ChosenLinkSettings();
    EXPECT_EQ(s.baud, SciBaud::B38400);
    EXPECT_EQ(s.dccTimeOut, 500);
}

TEST_F(SessionLinkTest, AConnectedSoundDecoderIsCheckedAgainstTheProjectAndGivesItsCVCount)
{
    struct Case {
        int generation;   // the open project's, 0 none
        int connected;
        int count;        // the project CV set's afterwards
        bool box;
    };
    // The sound decoder is of the second generation and keeps 256 CVs.
    for (const Case c : {Case{0, 1, 256, false}, Case{2, 1, 256, false}, Case{1, 0, 200, true}}) {
        SCOPED_TRACE(c.generation);
        linkDecoder(devsim::soundDecoderConfig(16));
        session().Project().DecoderVersion = uint8_t(c.generation);
        session().CVs().Count = 200;
        int boxes = 0;
        QObject context;
        QObject::connect(&prog(), &PROG::message, &context, [&] { ++boxes; });
        EXPECT_EQ(prog().ConnectSoundDecoder(), c.connected);
        EXPECT_EQ(session().CVs().Count, c.count);
        EXPECT_EQ(boxes, c.box ? 1 : 0);
    }
}
