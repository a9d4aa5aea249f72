// The decoder link: the programmer switched from command-station work into a transparent link
// with the maker's decoder on its track. In one fixed sequence: the station off, the programmer
// identified at the link's rate, the maker's decoder seen in service mode (CV8 = 255), the link
// code written into its CV8, the link started, the decoder found by polling at either track
// polarity, selected, brought in step and read. Beside it the endless link test of "Test".
#include <QString>

#include "link/prog.h"
#include "platform/pump.h"

namespace {

// Link frames to the programmer.
constexpr uint8_t kLinkStart = 0x80;
constexpr uint8_t kLinkPoll = 0x8A;
constexpr uint8_t kLinkSelect = 0x81;
constexpr uint8_t kAccepted = 'b';

// The two track polarities the decoder is polled at, and its answers.
constexpr uint8_t kPolarityA = 0xA0;
constexpr uint8_t kPolarityB = 0xB0;
constexpr uint8_t kAnswerA = 0xA2;
constexpr uint8_t kAnswerB = 0xB2;

constexpr int kLinkAnswerTimeoutMs = 1000;
constexpr int kLinkPollTimeoutMs = 30;
constexpr int kTestPollTimeoutMs = 1500;

// A normal search: 100 polls at most, the polarity changed every ten, ended by three good
// answers in a row.
constexpr int kSearchPolls = 100;
constexpr int kPollsPerPolarity = 10;
constexpr int kGoodInARow = 3;

// CV8 (wire number 7) is the maker's id in service mode, and takes the link code.
constexpr int kCV8 = 7;
constexpr int kMakerId = 255;
// The code a decoder that refuses the fastest link is given instead.
constexpr uint8_t kFallbackCode = 253;

// What an exchange of one frame for one answer byte can give besides the byte.
constexpr int kNoAnswer = -1;
constexpr int kWriteFailed = -2;

bool isPollAnswer(int b)
{
    return b == kAnswerA || b == kAnswerB;
}

// The tries of each choice, in order until one links. In the automatic choice's second try the
// rate and the code do not pair: a decoder that cannot take 57600 from the programmer may still
// take the code for the fastest link.
constexpr LinkAttempt kAutoAttempts[] = {{"57600", 253}, {"57600", 254}, {"115200", 254}};
constexpr LinkAttempt k115200[] = {{"115200", 254}};
constexpr LinkAttempt k57600[] = {{"57600", 253}};
constexpr LinkAttempt k38400[] = {{"38400", 252}};
constexpr LinkAttempt k28800[] = {{"28800", 251}};

// Unsets the link test's flags however the test ends.
class TestScope {
public:
    explicit TestScope(PROG& prog) : prog_(prog)
    {
        prog_.LoopRunning = 1;
        prog_.StopRequest = 0;
    }
    ~TestScope()
    {
        prog_.LoopRunning = 0;
        prog_.StopRequest = 0;
    }
    TestScope(const TestScope&) = delete;
    TestScope& operator=(const TestScope&) = delete;

private:
    PROG& prog_;
};

} // namespace

std::span<const LinkAttempt> LinkAttempts(SciBaud baud)
{
    switch (baud) {
    case SciBaud::Auto:
        return kAutoAttempts;
    case SciBaud::B115200:
        return k115200;
    case SciBaud::B57600:
        return k57600;
    case SciBaud::B38400:
        return k38400;
    case SciBaud::B28800:
        return k28800;
    }
    return {};
}

int PROG::Exchange(const uint8_t* frame, int n, int timeoutMs)
{
    if (!Write(frame, n)) {
        Purge();
        return kWriteFailed;
    }
    uint8_t answer = 0xFF;
    return ReadAnswer(&answer, 1, timeoutMs) ? answer : kNoAnswer;
}

void PROG::ShowProgress(LinkField field, const QString& text, bool pump)
{
    Append(field, text);
    emit paintRequested(field);
    if (pump)
        platform::pumpMessages(1);
}

int PROG::LinkFailed(LinkField field, uint16_t dccTimeOut)
{
    Show(field, QStringLiteral("Нет связи"));
    // The programmer back in its command mode, with the station's time-out again.
    SendDccTimeOut(dccTimeOut);
    return -1;
}

int PROG::LinkDecoder(const QString& baud, uint8_t code, uint16_t dccTimeOut, LinkField progress, LinkEnd end)
{
    const BusyScope busy(*this);
    platform::PortOperation op;
    if (!op)
        return -1;
    Show(LinkField::Status, QString());
    Show(LinkField::LoadMCRez, QString());
    Show(LinkField::ProgrammerText, QString());
    emit paintRequested(LinkField::Window);
    emit stopStation();
    if (IdentifyProgrammer(&ProgrammerName, &ProgrammerVerMajor, &ProgrammerVerMinor, baud) != 0) {
        Show(progress, QStringLiteral("программер не опознан"));
        return -1;
    }
    emit paintRequested(LinkField::Window);
    platform::pumpMessages(1);

    // The maker's decoders say 255 in CV8.
    if (ResetServiceMode() != 0)
        return -1;
    const int id = ReadCV(kCV8);
    if (id < 0) {
        Show(progress, QStringLiteral("Не видно декодера"));
        return -1;
    }
    ShowProgress(progress, QStringLiteral("."));
    if (id != kMakerId) {
        Show(progress, QStringLiteral("Декодер не Veltrona"));
        return -1;
    }
    ShowProgress(progress, QStringLiteral("."));
    if (WriteCVByte(kCV8, code) != 0) {
        // A decoder that does not take the fastest link's code gets the next one; the PC's
        // line stays as it is and the decoder finds its own rate.
        if (!baud.contains(QLatin1String("115200")))
            return -1;
        WriteCVByte(kCV8, kFallbackCode);
    }
    ShowProgress(progress, QStringLiteral("."));
    const uint8_t start[] = {kLinkStart, 0x02};
    if (Exchange(start, sizeof start, kLinkAnswerTimeoutMs) != kAccepted)
        return LinkFailed(progress, dccTimeOut);
    ShowProgress(progress, QStringLiteral("."));

    // The search: the decoder answers at one track polarity only. With the endless search
    // ticked during the link test it goes on until "Stop Test", the port goes, or the box is
    // unticked.
    uint8_t polarity = kPolarityA;
    int polls = 0;
    int sinceFlip = 0;
    int good = 0;
    int bad = 0;
    for (;;) {
        const bool ticked = EndlessPolaritySearch;
        if (!((polls < kSearchPolls && good < kGoodInARow) || (LoopRunning && ticked)))
            break;
        if (StopRequest)
            return -1;
        if (sinceFlip >= kPollsPerPolarity) {
            if (ticked)
                Show(LinkField::TestOk, QString::number(good));
            sinceFlip = 0;
            polarity = polarity == kPolarityB ? kPolarityA : kPolarityB;
            ShowProgress(progress, QStringLiteral("."), false);
        }
        ++sinceFlip;
        // The endless search keeps the window working, so that "Stop Test" and the box reach it.
        if (ticked)
            platform::pumpAllMessages();
        else
            platform::pumpMessages(1);
        if (!PortUsable()) {
            good = 0;
            break;
        }
        const uint8_t poll[] = {kLinkPoll, 0x03, polarity};
        const int answer = Exchange(poll, sizeof poll, kLinkPollTimeoutMs);
        if (answer == kWriteFailed) {
            good = 0;
            break;
        }
        if (isPollAnswer(answer)) {
            ++good;
            LinkId = uint8_t(answer + 1);
        } else {
            good = 0;
            if (answer != kNoAnswer)
                Show(LinkField::TestNotOk, QString::number(++bad));
        }
        ++polls;
    }
    ShowProgress(progress, QStringLiteral("|"), false);
    if (good < kGoodInARow)
        return LinkFailed(progress, dccTimeOut);

    platform::pumpMessages(1);
    const uint8_t select[] = {kLinkSelect, 0x03, LinkId};
    if (Exchange(select, sizeof select, kLinkAnswerTimeoutMs) != kAccepted)
        return LinkFailed(progress, dccTimeOut);
    ShowProgress(progress, QString::asprintf("%02X", unsigned(LinkId)), false);
    if (SyncDecoder() != 1)
        return LinkFailed(progress, dccTimeOut);
    ShowProgress(progress, QStringLiteral(" Ok"), false);
    if (end == LinkEnd::Handshake)
        return 0;

    // The connection shows its own texts when it fails.
    if (ConnectSoundDecoder() == 0)
        return -1;
    if (Info.Kind == 1)
        emit controllerDecoderLinked();
    return 0;
}

int PROG::LinkDecoderHandshake(const QString& baud, uint8_t code, uint16_t dccTimeOut)
{
    return LinkDecoder(baud, code, dccTimeOut, LinkField::Ptv2UpInfo, LinkEnd::Handshake);
}

int PROG::ReadDecoderIdentity(DecoderIdentity& id)
{
    if (ConnectSoundDecoder() == 0)
        return 0;
    id = {Info.Kind, Info.HdrWords[T_DecoderInfo::hwCvAddress], Info.HdrWords[T_DecoderInfo::hwCvCount], DecoderLine,
          decoderinfo::infoBlockTexts(Info).name};
    return 1;
}

int PROG::ConnectAtChosenBaud(const LinkSettings& settings)
{
    for (const LinkAttempt& a : LinkAttempts(settings.baud)) {
        if (LinkDecoder(QString::fromLatin1(a.baud), a.code, settings.dccTimeOut) == 0)
            return 0;
        // "Stop Test" ends the tries as well as the one it stopped.
        if (StopRequest)
            break;
    }
    return -1;
}

void PROG::TestLink(const LinkSettings& settings)
{
    platform::PortOperation op;
    if (!op)
        return;
    const TestScope test(*this);
    if (ConnectAtChosenBaud(settings) != 0)
        return;
    const uint8_t poll = uint8_t(LinkId - 2);
    int good = 0;
    int bad = 0;
    int none = 0;
    while (!StopRequest) {
        // Every event is delivered, so that "Stop Test" is heard.
        platform::pumpAllMessages();
        if (StopRequest || !PortUsable())
            break;
        const int answer = Exchange(&poll, 1, kTestPollTimeoutMs);
        if (answer == kWriteFailed)
            break;
        if (answer == kNoAnswer)
            Show(LinkField::TestNoRx, QString::number(++none));
        else if (isPollAnswer(answer))
            Show(LinkField::TestOk, QString::number(++good));
        else
            Show(LinkField::TestNotOk, QString::number(++bad));
    }
}
