// The station page's single-CV panel against a simulated decoder on the programming track, in
// virtual time: reading and writing one CV (decimal, hexadecimal, bits), the value field and the
// bit edits, CV numbers service mode cannot address, and the programmer failing before the CV.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <vector>

#include "app/ui/main_form.h"
#include "devsim/programmer.h"
#include "devsim/service_decoder.h"
#include "platform/ui/widgets/mask_edit.h"
#include "sound/project_cv_set.h"
#include "support/input_events.h"
#include "support/sim_window_fixture.h"

namespace {

using devsim::CvAccess;
using devsim::FaultRule;
using devsim::PlainDecoder;
namespace dlg = platform::dialogs;
namespace service = devsim::service;

// These are command bytes of the simulated programmer. The failure cases use them only to make it
// stop answering those commands.
constexpr uint8_t kIdentify = 0x99;
constexpr uint8_t kDccPacket = 0x60;

class CVPanelTest : public testsupport::SimWindowTest {
protected:
    void SetUp() override
    {
        SimWindowTest::SetUp();
        // Each test starts with a plain decoder on the programming track. Its CVs are set before a
        // button is clicked.
        decoder = &sim().putOnTrack<PlainDecoder>();
    }

    QLabel* status() { return Form1->CV_Read_Rez_Label; }
    // The project's CV table starts at index 0, so CV n sits at Cv[n - 1].
    T_CVs& projectCVs() { return env.session->CVs(); }
    void setCV(const char* number) { Form1->CV_Nom_MaskEdit->setText(QString::fromLatin1(number)); }
    void setValue(const char* value) { Form1->NewValCV_MaskEdit->setText(QString::fromLatin1(value)); }
    // Dec, Hex and the bits 7..0, as the panel shows them.
    std::vector<QString> shown()
    {
        std::vector<QString> out = {Form1->NewValCV_MaskEdit->text(), Form1->CVHex_Edit->text()};
        QString bits;
        // Bits are collected from 7 down to 0. An empty field shows as '_' so that it cannot pass
        // for a digit.
        for (QLineEdit* e : {Form1->CVBit_7_Edit, Form1->CVBit_6_Edit, Form1->CVBit_5_Edit, Form1->CVBit_4_Edit,
                             Form1->CVBit_3_Edit, Form1->CVBit_2_Edit, Form1->CVBit_1_Edit, Form1->CVBit_0_Edit})
            bits += e->text().isEmpty() ? QStringLiteral("_") : e->text();
        out.push_back(bits);
        return out;
    }
    static std::vector<QString> value(const char* dec, const char* hex, const char* bits)
    {
        return {QString::fromLatin1(dec), QString::fromLatin1(hex), QString::fromLatin1(bits)};
    }
    size_t serviceFrames()
    {
        size_t n = 0;
        for (const auto& f : programmer().frames())
            n += testsupport::serviceFrameCV(f) != 0;
        return n;
    }

    PlainDecoder* decoder = nullptr;
};

TEST_F(CVPanelTest, ReadShowsTheValueEverywhereAndTakesItIntoTheProject)
{
    // 0xA5 is 165 in decimal and 10100101 in bits, as expected after the read.
    decoder->setCv(29, 0xA5);
    decoder->setCv(1024, 0x07);
    switchStationOn();
    // While the decoder is asked, the station is off, the fields wait and the status says so.
    std::vector<QString> during;
    QString statusDuring;
    bool stationOff = false;
    watchFrames([&](const std::vector<uint8_t>& frame) {
        // The snapshot is taken at the first frame that carries a CV. The empty-status guard keeps
        // later frames from overwriting it.
        if (testsupport::serviceFrameCV(frame) && statusDuring.isEmpty()) {
            during = shown();
            statusDuring = status()->text();
            stationOff = station().StationOn() == 0;
        }
    });

    // A leading space in the CV number is accepted.
    setCV(" 29");
    Form1->CV_Read_Button->click();
    EXPECT_EQ(shown(), value("165", "A5", "10100101"));
    EXPECT_EQ(status()->text(), QStringLiteral("Готово"));
    // While the read runs, every field shows '?' and the station has been switched off.
    EXPECT_EQ(during, value("?", "?", "????????"));
    EXPECT_EQ(statusDuring, QStringLiteral("Чтение..."));
    EXPECT_TRUE(stationOff);
    EXPECT_EQ(projectCVs().Cv[28].Value, 0xA5);
    EXPECT_EQ(projectCVs().Cv[28].Known, 1);
    // The station stays off after the read; it is not switched back on.
    EXPECT_EQ(station().StationOn(), 0);

    // The last CV service mode addresses.
    setCV("1024");
    // 1024 is the highest CV accepted, and its value lands in Cv[1023].
    Form1->CV_Read_Button->click();
    EXPECT_EQ(shown(), value("7", "7", "00000111"));
    EXPECT_EQ(projectCVs().Cv[1023].Value, 7);
}

TEST_F(CVPanelTest, WriteSendsTheValueAndTakesItIntoTheProject)
{
    switchStationOn();
    watchStationAtFirstServiceFrame();
    setCV("3");
    setValue(" 42");
    Form1->CV_Write_Button->click();
    EXPECT_TRUE(stationWasOffAtFirstServiceFrame());
    EXPECT_EQ(decoder->cv(3), 42);
    EXPECT_EQ(status()->text(), QStringLiteral("Готово"));
    EXPECT_EQ(projectCVs().Cv[2].Value, 42);
    EXPECT_EQ(station().StationOn(), 0);
    std::vector<std::vector<uint8_t>> writes;
    for (const auto& f : programmer().frames())
        if (testsupport::serviceFrameCV(f))
            writes.push_back(f);
    // Exactly one frame addresses a CV, so the write is sent once with no separate read-back
    // frame.
    EXPECT_EQ(writes, (std::vector<std::vector<uint8_t>>{{'p', 0x05, 0x7C, 0x02, 42}}));
}

TEST_F(CVPanelTest, FailuresOfTheDecoderAndOfTheProgrammer)
{
    struct Case {
        const char* what;
        bool write;
        std::function<void()> fault;
        const char* status;
    };
    const Case cases[] = {
        {"a CV the decoder does not answer", false, [&] { decoder->setCvAccess(5, CvAccess::Silent); }, "Ошибка чтения"},
        {"a write the decoder refuses", true, [&] { decoder->addFault(FaultRule::nack(service::WriteByte).forCv(5)); },
         "Ошибка записи"},
        {"no programmer, read", false, [&] { programmer().addFault(FaultRule::silence(kIdentify)); }, "Ошибка"},
        {"no programmer, write", true, [&] { programmer().addFault(FaultRule::silence(kIdentify)); }, "Ошибка"},
        {"no service-mode reset, read", false, [&] { programmer().addFault(FaultRule::silence(kDccPacket)); }, "Ошибка"},
        {"no service-mode reset, write", true, [&] { programmer().addFault(FaultRule::silence(kDccPacket)); }, "Ошибка"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new decoder for each case drops any decoder fault from the previous case. Programmer
        // faults are cleared explicitly on the next line.
        decoder = &sim().putOnTrack<PlainDecoder>();
        decoder->setCv(5, 9);
        programmer().clearFaults();
        c.fault();
        // Resetting CV 5's project entry means a Known of 0 afterwards shows that this case, and
        // not an earlier one, took nothing in.
        projectCVs().Cv[4].Reset();
        setCV("5");
        setValue("77");
        (c.write ? Form1->CV_Write_Button : Form1->CV_Read_Button)->click();
        EXPECT_EQ(status()->text(), QString::fromUtf8(c.status));
        // The decoder's CV 5 keeps 9 whether the read or the write failed.
        EXPECT_EQ(decoder->cv(5), 9);
        EXPECT_EQ(projectCVs().Cv[4].Known, 0) << "the project takes nothing";
        EXPECT_TRUE(Form1->OpModeGo_Button->isEnabled()) << "the station may be switched on again";
    }
}

TEST_F(CVPanelTest, CVNumbersServiceModeCannotAddressSendNothing)
{
    struct Case {
        const char* number;
        const char* status;   // "" : nothing happens at all
    };
    // Numbers outside 1..1024 only set the status line. A blank number changes nothing at all, so
    // the status keeps the marker set below.
    const Case cases[] = {
        {"1025", "CV#1025 вне диапазона 1..1024"},
        {"9999", "CV#9999 вне диапазона 1..1024"},
        {"0", "CV#0 вне диапазона 1..1024"},
        {"-3", "CV#-3 вне диапазона 1..1024"},
        {"   ", ""},
    };
    for (const Case& c : cases) {
        for (QPushButton* button : {Form1->CV_Read_Button, Form1->CV_Write_Button}) {
            SCOPED_TRACE(std::string(c.number) + (button == Form1->CV_Read_Button ? " read" : " write"));
            // The marker text shows whether the click touched the status line at all.
            status()->setText(QStringLiteral("before"));
            setValue("12");
            programmer().clearLogs();
            setCV(c.number);
            button->click();
            EXPECT_TRUE(programmer().log().empty()) << "nothing said on the line";
            EXPECT_EQ(status()->text(), *c.status ? QString::fromUtf8(c.status) : QStringLiteral("before"));
            // The value field keeps what was typed; a refused number does not clear it.
            EXPECT_EQ(Form1->NewValCV_MaskEdit->text(), QStringLiteral("12"));
        }
    }

    // A number that is no number gets the conversion error's box.
    setCV("x1");
    // Text that does not convert to an integer raises the conversion error's message box, and
    // nothing reaches the programmer.
    Form1->CV_Read_Button->click();
    ASSERT_NE(dialogs().last(dlg::Shown::MessageBox), nullptr);
    EXPECT_EQ(dialogs().last(dlg::Shown::MessageBox)->text, QStringLiteral("'x1' is not a valid integer value"));
    EXPECT_TRUE(programmer().log().empty());
}

TEST_F(CVPanelTest, ValueOutsideAByteIsRefusedOnWriteAndClampedOnLeavingTheField)
{
    setCV("3");
    // Each of these values, out of range or not a number, draws the same error box on write.
    for (const char* text : {"300", "-1", "abc", "?"}) {
        SCOPED_TRACE(text);
        dialogs().shown.clear();
        setValue(text);
        Form1->CV_Write_Button->click();
        ASSERT_NE(dialogs().last(dlg::Shown::MessageBox), nullptr);
        EXPECT_EQ(dialogs().last(dlg::Shown::MessageBox)->caption, QStringLiteral("Ошибка"));
        EXPECT_EQ(dialogs().last(dlg::Shown::MessageBox)->text,
                  QStringLiteral("Значение CV не может быть меньше 0 или больше 255"));
    }
    // A blank value sends no frame that addresses a CV, and the decoder's CV 3 keeps 0.
    setValue("  ");
    Form1->CV_Write_Button->click();
    EXPECT_EQ(serviceFrames(), 0u);
    EXPECT_EQ(decoder->cv(3), 0);

    // Leaving the field (or Enter in it) shows the value within a byte.
    const struct {
        const char* typed;
        std::vector<QString> shown;
    } fields[] = {
        {"300", value("255", "FF", "11111111")},
        {"10", value("10", "A", "00001010")},
        {"0", value("0", "0", "00000000")},
        {"abc", value("0", "0", "00000000")},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.typed);
        setValue(f.typed);
        // The exit handler and Enter (character 13) in the key handler both clamp the value into
        // 0..255 and fill the hex and bit fields. Typing 300 shows 255, and text that is not a
        // number shows 0.
        Form1->NewValCV_MaskEditExit(Form1->NewValCV_MaskEdit);
        EXPECT_EQ(shown(), f.shown);
        setValue(f.typed);
        QChar enter(13);
        Form1->NewValCV_MaskEditKeyPress(Form1->NewValCV_MaskEdit, enter);
        EXPECT_EQ(shown(), f.shown);
    }
}

TEST_F(CVPanelTest, BitEditsTakeOnlyZeroAndOneAndRebuildTheValue)
{
    // ShowCVValue fills the decimal, hex and all eight bit fields from one value.
    Form1->ShowCVValue(0);
    EXPECT_EQ(shown(), value("0", "0", "00000000"));

    // The key "1" pressed and released in bit 7, through the edit's own events.
    testsupport::postKey(Form1->CVBit_7_Edit, Qt::Key_1);
    QApplication::processEvents();
    EXPECT_EQ(shown(), value("128", "80", "10000000"));

    // The handlers: other keys are dropped; the number pad's 0 and 1 count as well.
    for (const char c : {'2', 'a', ' ', '\b'}) {
        QChar key = QChar::fromLatin1(c);
        // The press handler sets a rejected key to 0 so that the edit never receives it.
        Form1->CVBit_N_EditKeyPress(Form1->CVBit_0_Edit, key);
        EXPECT_EQ(key, QChar(0)) << c;
    }
    // '0', '1' and the control character 19 pass through unchanged.
    for (const char c : {'0', '1', char(19)}) {
        QChar key = QChar::fromLatin1(c);
        Form1->CVBit_N_EditKeyPress(Form1->CVBit_0_Edit, key);
        EXPECT_EQ(key, QChar::fromLatin1(c)) << int(c);
    }
    int numPad1 = 97;
    // On key-up, code 97 counts as a 1 and sets bit 0: 128 + 1 = 129, shown as 81 in hex.
    Form1->CVBit_N_EditKeyUp(Form1->CVBit_0_Edit, numPad1);
    EXPECT_EQ(shown(), value("129", "81", "10000001"));
    int key0 = '0';
    // A '0' released in bit 7 clears it: 129 - 128 = 1.
    Form1->CVBit_N_EditKeyUp(Form1->CVBit_7_Edit, key0);
    EXPECT_EQ(shown(), value("1", "1", "00000001"));
    int other = 'A';
    // A key-up with any other key leaves the value as it is.
    Form1->CVBit_N_EditKeyUp(Form1->CVBit_3_Edit, other);
    EXPECT_EQ(shown(), value("1", "1", "00000001"));
}

} // namespace
