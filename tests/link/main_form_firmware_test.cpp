// The programming page's firmware buttons against the simulated programmer and decoders in
// virtual time: opening a firmware file, the updates of both kinds of decoder with a fault at
// each of their steps, and the debug panel's commands as they reach the decoder.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <optional>

#include "app/file_helpers.h"
#include "app/ui/main_form.h"
#include "decoders/ui/ptv2_form.h"
#include "devsim/decoder_presets.h"
#include "devsim/sim_log.h"
#include "firmware_sim.h"
#include "link/prog.h"
#include "platform/ui/fitted_text.h"
#include "sound/project_cv_set.h"
#include "sound/sound_project.h"
#include "support/file_trouble.h"
#include "support/layout_check.h"
#include "support/sim_window_fixture.h"

using devsim::FaultRule;
using devsim::ResidentDecoder;
using devsim::ResidentDecoderConfig;
namespace command = devsim::command;
using namespace fwtest;

namespace {

// Lets a test act when the link shows a status (a fault injected at a step of an update), after
// the window has shown it.
class StatusTrigger {
public:
    explicit StatusTrigger(PROG& link)
    {
        QObject::connect(&link, &PROG::textChanged, &context_, [this](LinkField f, const QString& t) {
            if (f == LinkField::Status && onStatus)
                onStatus(t);
        });
    }

    std::function<void(const QString& status)> onStatus;

private:
    QObject context_;   // the connection lasts as long as the trigger
};

// A fault that a case injects in the middle of an update.
using Act = std::function<void(devsim::Programmer&, ResidentDecoder&)>;

const char kRemoved[] = "Старая версия удалена, новая не загружена. Необходимо повторить загрузку";
const char kNotUpdated[] = "Версия не обновлена. ";
const char kLoaded[] = "Загрузка успешно завершена";

class FirmwareButtonsTest : public testsupport::SimWindowTest {
protected:
    void SetUp() override
    {
        SimWindowTest::SetUp();
        Form1->SCI_BR_57600_RadioButton->setChecked(true);
    }
    PROG& prog() { return env.session->Prog(); }

    // The decoder on the track, linked by the connect button; the logs start after it.
    ResidentDecoder& connect(const ResidentDecoderConfig& config)
    {
        ResidentDecoder& d = sim().putOnTrack<ResidentDecoder>(config);
        Form1->ConnectToDecoder_ButtonClick(Form1->ConnectToDecoder_Button);
        EXPECT_EQ(prog().DecoderLinked, 1);
        programmer().clearLogs();
        d.clearLog();
        return d;
    }
    // "Открыть .BIM файл", the file dialog answered with the file written at name.
    QString open(const QString& name, const Bytes& file)
    {
        const QString path = writeFile(env.programDir() + QLatin1Char('/') + name, file);
        dialogs().files.push_back(path);
        Form1->OpenBIM_ButtonClick(Form1->OpenBIM_Button);
        return path;
    }
    // The message boxes shown since the last call.
    std::vector<std::string> messages()
    {
        std::vector<std::string> out;
        for (; seen_ < dialogs().shown.size(); ++seen_)
            if (dialogs().shown[seen_].kind == platform::dialogs::Shown::MessageBox)
                out.push_back((dialogs().shown[seen_].caption + QStringLiteral(": ") + dialogs().shown[seen_].text)
                                  .toStdString());
        return out;
    }
    std::string path(const QString& name) const { return (env.programDir() + QLatin1Char('/') + name).toStdString(); }

    // "Загрузить soft в декодер"; fault acts when the link shows the status when.
    void update(ResidentDecoder& d, const char* when = nullptr, const Act& fault = {})
    {
        StatusTrigger trigger(prog());
        trigger.onStatus = [&](const QString& status) {
            if (when && status.toStdString() == withPath(when))
                fault(programmer(), d);
        };
        Form1->UpdateDecoderSoft_ButtonClick(Form1->UpdateDecoderSoft_Button);
    }
    // What the user is told: the result's label, the status and the boxes shown since the last look.
    void expectReport(int result, const std::string& status, const std::vector<std::string>& boxes)
    {
        EXPECT_EQ(Form1->LoadMCRez_Label->text().toStdString(),
                  result == 1 ? kLoaded : result == 0 ? kNotUpdated : kRemoved);
        EXPECT_EQ(fwtest::wholeText(Form1->Status_Label).toStdString(), withPath(status));
        EXPECT_EQ(messages(), boxes);
    }
    // A status text of the tables, which name the opened file fw.bim, as the window says it: by
    // the file's path.
    std::string withPath(std::string text) const
    {
        const std::string name = "fw.bim";
        if (const size_t at = text.find(name); at != std::string::npos)
            text.replace(at, name.size(), path(QString::fromStdString(name)));
        return text;
    }

    // What a user does after an update that failed: "Загрузить soft в декодер" again, at most
    // twice, each time after "Установить связь" when the program has disabled the button. The
    // presses it took until the update was loaded, 0 when it never was.
    int pressUntilLoaded(ResidentDecoder& d)
    {
        for (int press = 1; press <= 2; ++press) {
            if (!Form1->UpdateDecoderSoft_Button->isEnabled())
                Form1->ConnectToDecoder_ButtonClick(Form1->ConnectToDecoder_Button);
            update(d);
            if (Form1->LoadMCRez_Label->text().toStdString() == kLoaded)
                return press;
        }
        return 0;
    }

private:
    size_t seen_ = 0;
};

// What an update leaves in the sound decoder.
enum class Code { Old, New, Blank, Partial };
struct Memory {
    bool mark;      // the loader's activation mark
    bool loader;    // the loader in its area (its second page, which the activation leaves)
    Code code;      // the firmware at the application start: the old one, the file's whole, none
                    // (erased), or a part of the file's
    bool operator==(const Memory&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Memory& m)
    {
        return out << "{mark " << m.mark << ", loader " << m.loader << ", code " << int(m.code) << "}";
    }
};
// What an update that went well leaves.
constexpr Memory kUpdated = {false, true, Code::New};

Memory memoryOf(const ResidentDecoder& d, const ResidentDecoderConfig& c, const Firmware& next)
{
    const Bytes firmware = firmwareBytes(next);
    const Bytes application = d.memory(c.info.headerAddress, firmware.size());
    Memory m;
    m.mark = d.memory(c.info.loaderFirst, 1)[0] == 0xFC;
    const Bytes loader = code(600, 9);
    m.loader = d.memory(0xF200, 0x68) == Bytes(loader.begin() + 0x1F0, loader.end());
    m.code = application == firmware                                    ? Code::New
             : application == Bytes(firmware.size(), 0xFF)             ? Code::Blank
             : d.memory(c.info.headerAddress, 64) == c.header.bytes() ? Code::Old
                                                                        : Code::Partial;
    return m;
}

// A fault for the next frame of a decoder command only.
Act once(FaultRule (*make)(uint8_t, int), uint8_t command)
{
    return [=](devsim::Programmer&, ResidentDecoder& d) { d.addFault(make(command, d.seen(command) + 1)); };
}

TEST_F(FirmwareButtonsTest, SoundDecoderUpdateWithAFaultAtEachStep)
{
    const ResidentDecoderConfig config = devsim::soundDecoderConfig(16);
    const Firmware next = nextFirmware(config);
    const Act none = [](devsim::Programmer&, ResidentDecoder&) {};
    const std::string loaderAt = fwtest::loaderPath(env.programDir(), 1).toStdString();
    const std::string removed = "Programmer: Произошла ошибка. Повторите загрузку.";
    const std::string loaded = "Programmer: Загрузка soft'а успешно завершена.\n Все CVs установлены по умолчанию";
    enum class Loader { Good, Missing, Tiny, OutsideItsArea };
    const struct Case {
        const char* what;
        bool open;
        Loader loader;
        const char* when;   // the status at which the fault comes; a decoder fault when set
        Act fault;
        int result;         // as the label tells it
        std::string status;
        std::vector<std::string> messages;
        Memory memory;
    } cases[] = {
        {"no file opened", false, Loader::Good, nullptr, none, 0,
         "Перед загрузкой необходимо открыть .bim файл.",
         {"Programmer: Перед загрузкой необходимо открыть .bim файл"}, {false, false, Code::Old}},
        {"the info block cannot be read", true, Loader::Good, "Инициализация загрузки",
         [](devsim::Programmer&, ResidentDecoder& d) { d.addFault(FaultRule::silence(command::ReadInfoBlock)); }, 0,
         "Потеряна связь с декодером", {}, {false, false, Code::Old}},
        {"the mark cannot be read", true, Loader::Good, "Файл fw.bim проверен - OK",
         [](devsim::Programmer&, ResidentDecoder& d) { d.addFault(FaultRule::silence(command::ReadMemory)); }, 0,
         "Потеряна связь с декодером", {}, {false, false, Code::Old}},
        {"no loader", true, Loader::Missing, nullptr, none, 0, "Загрузчик " + loaderAt + " не найден.",
         {"Programmer: Загрузчик " + loaderAt + " не найден\n отмена"}, {false, false, Code::Old}},
        {"a loader of 3 bytes", true, Loader::Tiny, nullptr, none, 0,
         "Загрузчик " + loaderAt + " отсутствует или поврежден",
         {"Programmer: Загрузчик " + loaderAt + "\n отсутствует или поврежден"}, {false, false, Code::Old}},
        {"a loader outside its area", true, Loader::OutsideItsArea, nullptr, none, 0,
         "Загрузчик " + loaderAt + " не подходит для этого декодера",
         {"Programmer: Загрузчик " + loaderAt + "\n не подходит для этого декодера"}, {false, false, Code::Old}},
        {"the loader's page erase", true, Loader::Good, "Подготовка к загрузке",
         [](devsim::Programmer&, ResidentDecoder& d) { d.addFault(FaultRule::refuse(command::ErasePage, 2)); }, 0,
         "Ошибка загрузки загрузчика.", {}, {false, false, Code::Old}},
        {"the mark's load", true, Loader::Good, "Загрузчик готов",
         [](devsim::Programmer&, ResidentDecoder& d) { d.addFault(FaultRule::refuse(command::LoadBuffer)); }, -1,
         "Ошибка 1 активации загрузчика.", {removed}, {false, true, Code::Old}},
        // The mark is read back after each of three tries, whatever the decoder answered.
        {"the mark's programming refused", true, Loader::Good, "Загрузчик готов",
         [](devsim::Programmer&, ResidentDecoder& d) { d.addFault(FaultRule::refuse(command::ProgramBuffer)); }, -1,
         "Ошибка 2 активации загрузчика.", {removed}, {false, true, Code::Old}},
        {"the mark's answer lost", true, Loader::Good, "Загрузчик готов",
         once(&FaultRule::silence, command::ProgramBuffer), 1, "Файл fw.bim загружен.", {loaded}, kUpdated},
        {"the mark not taken once", true, Loader::Good, "Загрузчик готов",
         once(&FaultRule::noEffect, command::ProgramBuffer), 1, "Файл fw.bim загружен.", {loaded}, kUpdated},
        {"the link after the loader's start", true, Loader::Good, "Загрузчик готов",
         [](devsim::Programmer& p, ResidentDecoder&) { p.addFault(FaultRule::silence(0x8A)); }, -1,
         "", {removed}, {true, true, Code::Old}},
        // A mark that stands while the application still runs (the decoder did not restart
        // since it was written): the decoder restarts into its loader before any code goes.
        {"a mark that stands while the application runs", true, Loader::Good, "Инициализация загрузки",
         [](devsim::Programmer&, ResidentDecoder& d) {
             d.setMemory(0xF010, code(600, 9));
             d.setMemory(0xF000, {0xFC});
         }, 1, "Файл fw.bim загружен.", {loaded}, kUpdated},
        {"the code", true, Loader::Good, "Загрузка кода",
         [](devsim::Programmer&, ResidentDecoder& d) { d.addFault(FaultRule::refuse(command::ProgramBuffer)); }, -1,
         "Ошибка загрузки кода fw.bim", {removed}, {true, true, Code::Blank}},
        {"the decoder restarts in the code", true, Loader::Good, "Загрузка кода",
         once(&FaultRule::reboot, command::ProgramBuffer), -1, "Ошибка загрузки кода fw.bim", {removed},
         {true, true, Code::Partial}},
        // The mark is read back after each of three erases.
        {"the mark's erase refused", true, Loader::Good, "Активация кода",
         [](devsim::Programmer&, ResidentDecoder& d) { d.addFault(FaultRule::refuse(command::ErasePage)); }, -1,
         "Ошибка деактивации загрузчика", {removed}, {true, true, Code::New}},
        {"the mark's erase not taken once", true, Loader::Good, "Активация кода",
         once(&FaultRule::noEffect, command::ErasePage), 1, "Файл fw.bim загружен.", {loaded}, kUpdated},
        {"the mark's erase answer lost", true, Loader::Good, "Активация кода",
         once(&FaultRule::silence, command::ErasePage), 1, "Файл fw.bim загружен.", {loaded}, kUpdated},
        // Only the mark read back erased ends the loader's turn: a read-back lost is no proof.
        {"the mark's erase not taken and its read-back lost", true, Loader::Good, "Активация кода",
         [](devsim::Programmer& p, ResidentDecoder& d) {
             once(&FaultRule::noEffect, command::ErasePage)(p, d);
             once(&FaultRule::silence, command::ReadMemory)(p, d);
         }, 1, "Файл fw.bim загружен.", {loaded}, kUpdated},
        {"the link after the new code's start", true, Loader::Good, "Активация кода",
         [](devsim::Programmer& p, ResidentDecoder&) { p.addFault(FaultRule::silence(0x8A)); }, -1,
         "", {removed}, {false, true, Code::New}},
        {"no fault", true, Loader::Good, nullptr, none, 1, "Файл fw.bim загружен.", {loaded}, kUpdated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResidentDecoder& d = connect(config);
        QFile::remove(loaderPath(env.programDir(), 1));
        if (c.loader == Loader::Good)
            writeFile(loaderPath(env.programDir(), 1), loaderFor(config));
        else if (c.loader == Loader::Tiny)
            writeFile(loaderPath(env.programDir(), 1), {0x00, 0x04, 0xF0});
        else if (c.loader == Loader::OutsideItsArea)
            writeFile(loaderPath(env.programDir(), 1), records(0xEF00, code(32)));
        prog().BimFileName.clear();
        prog().BimImage.clear();
        if (c.open)
            open(QStringLiteral("fw.bim"), firmwareFileFor(config, next));
        messages();
        const Bytes infoPage = d.memory(0xFE00, 512);

        update(d, c.when, c.fault);
        expectReport(c.result, c.status, c.messages);
        const Memory m = memoryOf(d, config, next);
        EXPECT_EQ(m, c.memory);
        // Success is told only of a decoder that holds what an update leaves.
        EXPECT_TRUE(c.result != 1 || m == kUpdated);
        EXPECT_EQ(d.memory(0xFE00, 512), infoPage);
        EXPECT_EQ(d.mode(), m.mark ? ResidentDecoder::Mode::Loader : ResidentDecoder::Mode::Application);
        programmer().clearFaults();
        d.clearFaults();

        // After a fault of the decoder or the line the user's next presses finish the update.
        if (c.when && c.result != 1) {
            EXPECT_NE(pressUntilLoaded(d), 0);
            EXPECT_EQ(memoryOf(d, config, next), kUpdated);
            EXPECT_EQ(d.memory(0xFE00, 512), infoPage);
            EXPECT_EQ(d.mode(), ResidentDecoder::Mode::Application);
            messages();
        }
    }
}

// An update that stopped after the loader took over is repeated: the mark is found, the loader
// is not brought again, and the code goes in.
TEST_F(FirmwareButtonsTest, ARepeatedUpdateFindsTheLoaderActive)
{
    const ResidentDecoderConfig config = devsim::soundDecoderConfig(16);
    const Firmware next = nextFirmware(config);
    ResidentDecoder& d = connect(config);
    writeFile(loaderPath(env.programDir(), 1), loaderFor(config));
    open(QStringLiteral("fw.bim"), firmwareFileFor(config, next));
    update(d, "Загрузка кода",
           [](devsim::Programmer&, ResidentDecoder& d) { d.addFault(FaultRule::refuse(command::ProgramBuffer)); });
    ASSERT_EQ(Form1->LoadMCRez_Label->text().toStdString(), kRemoved);
    EXPECT_EQ(prog().DecoderLinked, 1);

    d.clearFaults();
    d.clearLog();
    update(d);
    EXPECT_EQ(Form1->LoadMCRez_Label->text().toStdString(), kLoaded);
    EXPECT_EQ(Form1->MCLoad_GroupBox->title(), QString());
    std::vector<std::string> erased;
    for (const devsim::DecoderLogEntry& e : d.commands(command::ErasePage))
        erased.push_back(devsim::hex(e.bytes));
    EXPECT_EQ(erased, (std::vector<std::string>{"36 00 10 00 00", "36 00 F0 00 00"}));
    EXPECT_EQ(d.memory(0x1000, 64), next.bytes());
    EXPECT_EQ(d.mode(), ResidentDecoder::Mode::Application);
}

// The activation mark is read, written and erased at the address the info block names, which
// need not be the first address of the loader area that the firmware's header names.
TEST_F(FirmwareButtonsTest, TheMarkIsWhereTheInfoBlockSays)
{
    ResidentDecoderConfig config = devsim::soundDecoderConfig(16);
    config.info.loaderFirst = 0xF200;
    const Firmware next = nextFirmware(config);
    ResidentDecoder& d = connect(config);
    writeFile(loaderPath(env.programDir(), 1), records(0xF010, code(0x1F0, 9)));
    open(QStringLiteral("fw.bim"), firmwareFileFor(config, next));
    Form1->UpdateDecoderSoft_ButtonClick(Form1->UpdateDecoderSoft_Button);
    EXPECT_EQ(Form1->LoadMCRez_Label->text().toStdString(), kLoaded);
    EXPECT_EQ(d.memory(0x1000, 64), next.bytes());
    // The single bytes and the pages from 0xF000 on: the mark read, the loader's page, the mark
    // written and read back, the mark's page erased and the mark read back.
    std::vector<std::string> marks;
    for (const devsim::DecoderLogEntry& e : d.log())
        if (e.kind == devsim::DecoderLogEntry::Kind::Command && e.bytes[2] >= 0xF0
            && (e.command() == command::ErasePage || (e.bytes[1] == 1 && e.command() != command::LoadBuffer)))
            marks.push_back(devsim::hex(e.bytes));
    EXPECT_EQ(marks, (std::vector<std::string>{"30 01 F2 00 00", "36 00 F0 00 00", "38 01 F2 00 00", "30 01 F2 00 00",
                                               "36 00 F2 00 00", "30 01 F2 00 00"}));
}

// An update that stopped halfway, while a project of the decoder's generation is open: once the
// application's first page was erased (the header reads blank), or once the header of the new
// firmware was written while the loader's mark still stands: of the next generation, which the
// connection tells, or of the project's own, which only the write's look at the mark tells.
// "Установить связь" links the decoder whatever the project's generation; "Записать все CVs" and
// "Читать все CVs" take neither the project's CVs nor the decoder's and send the user to the
// firmware update, with the link up; the next press of the update loads the firmware.
TEST_F(FirmwareButtonsTest, AnUpdateStoppedHalfwayIsRepeatedWithAProjectOpen)
{
    const ResidentDecoderConfig config = devsim::soundDecoderConfig(16);
    ASSERT_EQ(config.header.version[0], 2);
    // The header is the first two records.
    const Act afterTheHeader = [](devsim::Programmer&, ResidentDecoder& d) {
        d.addFault(FaultRule::reboot(command::ProgramBuffer, d.seen(command::ProgramBuffer) + 2));
    };
    const struct Case {
        const char* what;
        int generation;           // the new firmware's
        Act fault;
        uint8_t generationLeft;   // header byte 22 after the stop
        bool connectionTells;     // the connection names the firmware as not whole
    } cases[] = {
        {"after the application's first erase", 3, once(&FaultRule::reboot, command::ErasePage), 0xFF, true},
        {"after the header", 3, afterTheHeader, 3, true},
        {"after the header of the project's generation", 2, afterTheHeader, 2, false},
    };
    const QString incomplete = QStringLiteral("Софт загружен не полностью");
    const QString refused = QStringLiteral("Софт не загружен");
    const std::string toTheUpdate =
        "Programmer: Софт декодера загружен не полностью.\nНеобходимо повторить загрузку софта.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Firmware next = nextFirmware(config, c.generation);
        env.session->Project().DecoderVersion = 2;
        ResidentDecoder& d = connect(config);
        writeFile(loaderPath(env.programDir(), 1), loaderFor(config));
        open(QStringLiteral("fw.bim"), firmwareFileFor(config, next));
        const Bytes cvImage = d.memory(0xD800, 256);
        update(d, "Загрузка кода", c.fault);
        ASSERT_EQ(Form1->LoadMCRez_Label->text().toStdString(), kRemoved);
        d.clearFaults();
        EXPECT_EQ(d.mode(), ResidentDecoder::Mode::Loader);
        EXPECT_EQ(d.memory(0x1000 + 22, 1), Bytes{c.generationLeft});
        messages();

        Form1->ConnectToDecoder_ButtonClick(Form1->ConnectToDecoder_Button);
        EXPECT_EQ(messages(), std::vector<std::string>{});
        EXPECT_EQ(prog().DecoderLinked, 1);
        EXPECT_TRUE(Form1->UpdateDecoderSoft_Button->isEnabled());
        EXPECT_EQ(Form1->Up_Info_Edit->text() == incomplete, c.connectionTells);
        // Its firmware first: neither the CV set nor the decoder's CVs move.
        d.clearLog();
        env.session->CVs().Cv[30].SetValue(200);
        Form1->All_CVs_Write_Button->click();
        Form1->All_CVs_Read_Button->click();
        EXPECT_EQ(messages(), (std::vector<std::string>{toTheUpdate, toTheUpdate}));
        EXPECT_EQ(Form1->CV_Write_Status_Label->text(), refused);
        EXPECT_EQ(Form1->CV_Read_Status_Label->text(), refused);
        EXPECT_EQ(Form1->Up_Info_Edit->text(), incomplete);
        EXPECT_TRUE(d.commands(command::ErasePage).empty());
        EXPECT_EQ(d.memory(0xD800, 256), cvImage);
        EXPECT_EQ(env.session->CVs().Cv[30].Value, 200);
        EXPECT_EQ(prog().DecoderLinked, 1);
        EXPECT_TRUE(Form1->UpdateDecoderSoft_Button->isEnabled());

        update(d);
        EXPECT_EQ(Form1->LoadMCRez_Label->text().toStdString(), kLoaded);
        EXPECT_EQ(memoryOf(d, config, next), kUpdated);
        EXPECT_EQ(d.mode(), ResidentDecoder::Mode::Application);
        messages();
    }
}

// A firmware of the next generation, loaded while a project of the old one is open, is reported
// as loaded; the next connection still compares the generations.
TEST_F(FirmwareButtonsTest, AnUpdateToANewGenerationIsLoaded)
{
    const ResidentDecoderConfig config = devsim::soundDecoderConfig(16);
    const Firmware next = nextFirmware(config, 3);
    env.session->Project().DecoderVersion = config.header.version[0];
    connect(config);
    writeFile(loaderPath(env.programDir(), 1), loaderFor(config));
    open(QStringLiteral("fw.bim"), firmwareFileFor(config, next));
    messages();
    Form1->UpdateDecoderSoft_ButtonClick(Form1->UpdateDecoderSoft_Button);
    EXPECT_EQ(Form1->LoadMCRez_Label->text().toStdString(), kLoaded);
    EXPECT_EQ(Form1->Up_Info_Edit->text(), QStringLiteral("Quorix sound   Ver 3.0.6   Date: 01/09/24"));
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"Programmer: Загрузка soft'а успешно завершена.\n Все CVs установлены по умолчанию"}));
    // The decoder's restarts within the update leave its bars as it filled them.
    for (const QProgressBar* bar : {Form1->MC1_ProgressBar, Form1->MC2_ProgressBar})
        EXPECT_EQ(bar->value(), bar->maximum()) << bar->objectName().toStdString();

    Form1->ConnectToDecoder_ButtonClick(Form1->ConnectToDecoder_Button);
    EXPECT_EQ(Form1->Up_Info_Edit->text(), QStringLiteral("не совпадение версии проекта и декодера"));
}

TEST_F(FirmwareButtonsTest, ControllerDecoderUpdateWithAFaultAtEachStep)
{
    const ResidentDecoderConfig ptv2 = devsim::ptv2Config();
    ResidentDecoderConfig old = ptv2;
    old.info.version = {2, 1, 1};
    const Act none = [](devsim::Programmer&, ResidentDecoder&) {};
    const std::string removed = "Programmer: Произошла ошибка. Повторите загрузку.";
    const struct Case {
        const char* what;
        ResidentDecoderConfig config;
        const char* when;
        Act fault;
        int result;
        std::string status;
        std::vector<std::string> messages;
        Code code;
        int activations;
    } cases[] = {
        {"resident code 2.1.1", old, nullptr, none, 0, "Инициализация загрузки",
         {"Programmer: Этот декодер не позволяет загружать новый софт"}, Code::Old, 0},
        {"the link lost before the first erase", ptv2, "Файл fw.bim проверен - OK",
         [](devsim::Programmer&, ResidentDecoder& d) { d.addFault(FaultRule::dropLink(0xA1)); }, 0,
         "Потеряна связь с декодером", {}, Code::Old, 0},
        {"the code", ptv2, "Загрузка кода",
         [](devsim::Programmer&, ResidentDecoder& d) { d.addFault(FaultRule::refuse(command::ProgramBuffer)); }, -1,
         "Ошибка загрузки кода fw.bim", {removed}, Code::Blank, 0},
        {"no answer to 'L'", ptv2, "Активация кода",
         [](devsim::Programmer&, ResidentDecoder& d) { d.addFault(FaultRule::silence(command::ActivateFirst)); }, -1,
         "Активация кода", {removed}, Code::New, 0},
        {"a wrong answer to 'A'", ptv2, "Активация кода",
         [](devsim::Programmer&, ResidentDecoder& d) { d.addFault(FaultRule::replace(command::ActivateSecond, {0xEE})); },
         -1, "Активация кода", {removed}, Code::New, 1},
        {"the link after the new code's start", ptv2, "Активация кода",
         [](devsim::Programmer& p, ResidentDecoder&) { p.addFault(FaultRule::silence(0x8A)); }, -1, "",
         {removed}, Code::New, 1},
        {"no fault", ptv2, nullptr, none, 1, "Файл fw.bim загружен.",
         {"Programmer: Загрузка soft'а успешно завершена.\n Все CVs установлены по умолчанию"}, Code::New, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Firmware next = nextFirmware(c.config);
        ResidentDecoder& d = connect(c.config);
        open(QStringLiteral("fw.bim"), firmwareFileFor(c.config, next));
        messages();
        const Bytes infoPage = d.memory(0xFE00, 512);
        update(d, c.when, c.fault);
        expectReport(c.result, c.status, c.messages);
        EXPECT_EQ(d.memory(0xFE00, 512), infoPage);
        const Bytes header = d.memory(c.config.info.headerAddress, 64);
        EXPECT_EQ(header, c.code == Code::New ? next.bytes() : c.code == Code::Old ? c.config.header.bytes() : Bytes(64, 0xFF));
        EXPECT_EQ(d.activations(), c.activations);
        // Code written but not activated keeps the decoder in its resident code at its next start.
        d.restart();
        EXPECT_EQ(d.mode(), c.code == Code::Old || c.activations ? ResidentDecoder::Mode::Application
                                                                 : ResidentDecoder::Mode::Loader);
        programmer().clearFaults();
        d.clearFaults();

        // After a fault of the decoder or the line, and the restart above, the user links the
        // decoder again and the next presses finish the update.
        if (c.when && c.result != 1) {
            Form1->ConnectToDecoder_ButtonClick(Form1->ConnectToDecoder_Button);
            EXPECT_NE(pressUntilLoaded(d), 0);
            EXPECT_EQ(d.memory(c.config.info.headerAddress, firmwareBytes(next).size()), firmwareBytes(next));
            EXPECT_EQ(d.memory(0xFE00, 512), infoPage);
            d.restart();
            EXPECT_EQ(d.mode(), ResidentDecoder::Mode::Application);
            messages();
        }
    }
}

// A file is checked against the decoder linked when it was opened. The decoder linked at the
// update may be another, or the same one with its info page rewritten since: the update checks
// the title again against the info block the decoder gives then, before anything is written.
TEST_F(FirmwareButtonsTest, AnUpdateChecksTheTitleAgainstTheDecoderLinkedNow)
{
    const ResidentDecoderConfig sound = devsim::soundDecoderConfig(16);
    const ResidentDecoderConfig configs[] = {sound, devsim::ptv2Config()};
    writeFile(loaderPath(env.programDir(), 1), loaderFor(sound));
    for (const ResidentDecoderConfig& config : configs) {
        for (const bool anotherDecoder : {true, false}) {
            SCOPED_TRACE(config.info.name + (anotherDecoder ? ", another decoder" : ", its info page rewritten"));
            ResidentDecoder* d = &connect(config);
            open(QStringLiteral("fw.bim"), firmwareFileFor(config, nextFirmware(config)));
            ASSERT_FALSE(prog().BimImage.empty());
            if (anotherDecoder) {
                ResidentDecoderConfig other = config;
                other.info.assembly = 13;
                d = &connect(other);
            } else {
                Form1->DnAssembly_Edit->setText(QStringLiteral("13"));
                Form1->WriteDnHeader_Button->click();
                d->clearLog();
            }
            messages();
            const Bytes before = d->memory();
            update(*d);
            expectReport(0, "Инициализация загрузки",
                         {"Эту версию нельзя заливать в этот декодер: Версия подходит для Assembly: '"
                          + std::to_string(config.info.assembly) + "'\nAssembly декодера: 13"});
            EXPECT_TRUE(d->commands(command::ErasePage).empty());
            EXPECT_EQ(d->memory(), before);
        }
    }
}

// What the file dialog brings is taken only when the whole file suits the decoder; a file that
// is not taken leaves no image, so the update cannot write an earlier file under its name.
TEST_F(FirmwareButtonsTest, OpeningAFileTakesItOnlyWhenItSuits)
{
    const ResidentDecoderConfig config = devsim::soundDecoderConfig(16);
    const Decoder decoder = decoderOf(config);
    const Firmware next = nextFirmware(config);
    const Bytes good = firmwareFileFor(config, next);
    const Bytes goodImage(good.begin() + long(title("Quorix", "12", "1").size()), good.end());
    Firmware otherLayout = next;
    otherLayout.layout = 2;
    Bytes noEnd = text("***BEGIN TITLE***\r\nCode for device: decoder Quorix\r\nDnAssembly: 12\r\nDnLayout: 1\r\n");
    append(noEnd, firmwareImage(decoder, next));
    Bytes wrongAssembly = text(title("Quorix", "3,13", "1"));
    append(wrongAssembly, firmwareImage(decoder, next));

    const auto refusedFile = [&](const char* name) {
        return "Programmer: Файл " + path(QString::fromUtf8(name)) + "\nневозможно загрузить в подключенный декодер";
    };
    const struct {
        const char* name;
        Bytes file;
        bool taken;          // the image is the file's
        bool named;          // BimFileName is the file's
        std::vector<std::string> messages;
        const char* soft;    // I_Soft_Label afterwards
    } cases[] = {
        {"a.bim", good, true, true, {}, "Quorix sound   Ver 2.0.6"},
        {"B.BIM", good, true, true, {}, "Quorix sound   Ver 2.0.6"},
        {"c.bin", good, false, false, {}, ""},
        {"d.bim", wrongAssembly, false, true,
         {"Эту версию нельзя заливать в этот декодер: Версия подходит для Assembly: '3,13'\nAssembly декодера: 12"}, ""},
        {"e.bim", text("no title here"), false, true,
         {"Programmer: Файл '" + path(QStringLiteral("e.bim"))
          + "' поврежден или является старой версией.\nЗагрузите последнюю версию софта декодера с сайта производителя."},
         ""},
        {"f.bim", noEnd, false, true, {}, ""},
        {"g.bim", firmwareFileFor(config, otherLayout), false, true, {refusedFile("g.bim")}, "Quorix sound   Ver 2.0.6"},
    };
    connect(config);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each file is opened after a good one.
        open(QStringLiteral("good.bim"), good);
        ASSERT_EQ(prog().BimImage, goodImage);
        Form1->I_Soft_Label->clear();
        messages();

        const QString opened = open(QString::fromUtf8(c.name), c.file);
        EXPECT_EQ(prog().BimFileName, c.named ? opened : env.programDir() + QStringLiteral("/good.bim"));
        EXPECT_EQ(prog().BimImage.empty(), !c.taken && c.named);
        if (c.taken || !c.named) {
            EXPECT_EQ(prog().BimImage, goodImage);
        }
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(Form1->I_Soft_Label->text().toStdString(), c.soft);
    }

    // A file refused at the title leaves nothing to update with.
    open(QStringLiteral("d.bim"), wrongAssembly);
    messages();
    Form1->UpdateDecoderSoft_ButtonClick(Form1->UpdateDecoderSoft_Button);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Programmer: Перед загрузкой необходимо открыть .bim файл"}));
    EXPECT_EQ(Form1->LoadMCRez_Label->text().toStdString(), kNotUpdated);
}

TEST_F(FirmwareButtonsTest, OpeningAFileShowsWhatItBrings)
{
    const ResidentDecoderConfig config = devsim::soundDecoderConfig(16);
    connect(config);
    const QString file = open(QStringLiteral("fw.bim"), firmwareFileFor(config, nextFirmware(config)));
    EXPECT_EQ(fwtest::wholeText(Form1->Info_GroupBox), QStringLiteral("Файл :") + file);
    EXPECT_EQ(Form1->I_Soft_Label->text(), QStringLiteral("Quorix sound   Ver 2.0.6"));
    EXPECT_EQ(Form1->I_Date_Label->text(), QStringLiteral("01/09/24"));
    EXPECT_EQ(Form1->I_Ints_Label->text(), QStringLiteral("120:130"));
    EXPECT_EQ(Form1->I_LType_Label->text(), QStringLiteral("1.0"));
    EXPECT_EQ(Form1->I_LAddr_Label->text(), QStringLiteral("F000:FDFF"));
    EXPECT_EQ(Form1->I_Assembly_Label->text(), QStringLiteral("12"));
    EXPECT_EQ(Form1->I_LayOut_Label->text(), QStringLiteral("1"));
    EXPECT_EQ(prog().AssemblyList, QStringLiteral("12"));
    EXPECT_EQ(prog().LayoutList, QStringLiteral("1"));

    // Without a decoder there is nothing to check a file against.
    sim().clearTrack();
    dialogs().shown.clear();
    Form1->OpenBIM_ButtonClick(Form1->OpenBIM_Button);
    ASSERT_EQ(dialogs().count(platform::dialogs::Shown::MessageBox), 1);
    EXPECT_EQ(dialogs().last(platform::dialogs::Shown::MessageBox)->text,
              QStringLiteral("Для загрузки файла необходимо\n установить связь с декодером."));
    EXPECT_EQ(dialogs().count(platform::dialogs::Shown::OpenFile), 0);
}

// Each debug button as the decoder receives it: the command's header and the length of its data.
TEST_F(FirmwareButtonsTest, DebugPanelCommands)
{
    const struct {
        const char* what;
        QPushButton* TForm1::*button;
        std::vector<std::pair<QLineEdit* TForm1::*, const char*>> edits;
        std::vector<std::string> commands;
        const char* box;     // a conversion error's text, when one is shown
    } cases[] = {
        {"Read_1b", &TForm1::Read_1b_Button, {{&TForm1::AddrEdit1, "0x1840"}}, {"03 00 00 18 40"}, nullptr},
        {"Read_1b, no number", &TForm1::Read_1b_Button, {{&TForm1::AddrEdit1, "zz"}}, {},
         "'zz' is not a valid integer value"},
        {"Write_1B", &TForm1::Write_1B_Button, {{&TForm1::AddrEdit1, "16"}, {&TForm1::ByteEdit1, "0x15A"}},
         {"02 5A 00 00 10"}, nullptr},
        {"WriteBlock 256", &TForm1::WriteBlock_Button, {{&TForm1::AddrEdit1, "0"}, {&TForm1::NumBytes_Edit, "256"}},
         {"12 00 00 00 00 +256", "12 00 00 01 00 +256", "12 00 00 02 00 +256", "12 00 00 03 00 +256"}, nullptr},
        {"WriteBlock 10", &TForm1::WriteBlock_Button, {{&TForm1::AddrEdit1, "0x200"}, {&TForm1::NumBytes_Edit, "10"}},
         {"12 0A 00 02 00 +10", "12 0A 00 03 00 +10", "12 0A 00 04 00 +10", "12 0A 00 05 00 +10"}, nullptr},
        {"WriteBlock 0", &TForm1::WriteBlock_Button, {{&TForm1::NumBytes_Edit, "0"}}, {}, nullptr},
        {"WriteBlock 257", &TForm1::WriteBlock_Button, {{&TForm1::NumBytes_Edit, "257"}}, {}, nullptr},
        {"WriteBlock, no number", &TForm1::WriteBlock_Button, {{&TForm1::NumBytes_Edit, "many"}}, {}, nullptr},
        {"WriteBlock again", &TForm1::WriteBlock_Button, {{&TForm1::AddrEdit1, "0"}, {&TForm1::NumBytes_Edit, "1"}},
         {"12 01 00 00 00 +1", "12 01 00 01 00 +1", "12 01 00 02 00 +1", "12 01 00 03 00 +1"}, nullptr},
        {"WriteBlock, no address", &TForm1::WriteBlock_Button, {{&TForm1::AddrEdit1, "?"}}, {},
         "'?' is not a valid integer value"},
        {"WriteBlock after a bad address", &TForm1::WriteBlock_Button, {{&TForm1::AddrEdit1, "0"}},
         {"12 01 00 00 00 +1", "12 01 00 01 00 +1", "12 01 00 02 00 +1", "12 01 00 03 00 +1"}, nullptr},
        {"Erase Sector 1", &TForm1::EraseButton, {{&TForm1::AddrSectorEdit, "1"}}, {"D8 00 00 00 01"}, nullptr},
        {"Erase All", &TForm1::EraseAll_Button, {},
         {"D8 00 00 00 00", "D8 00 01 00 00", "D8 00 02 00 00", "D8 00 03 00 00", "D8 00 04 00 00",
          "D8 00 05 00 00", "D8 00 06 00 00", "D8 00 07 00 00", "D8 00 08 00 00", "D8 00 09 00 00",
          "D8 00 0A 00 00", "D8 00 0B 00 00", "D8 00 0C 00 00", "D8 00 0D 00 00", "D8 00 0E 00 00",
          "D8 00 0F 00 00"}, nullptr},
        {"Read MC", &TForm1::Read_MC_Button, {{&TForm1::MC_Addr_Edit, "61440"}}, {"30 01 F0 00 00"}, nullptr},
        {"Load In RAM", &TForm1::MC_LoadData_Button1, {{&TForm1::MC_DATA_Edit1, "10"}}, {"33 0A 00 00 00 +10"}, nullptr},
        {"Load In RAM 256", &TForm1::MC_LoadData_Button1, {{&TForm1::MC_DATA_Edit1, "256"}}, {"33 00 00 00 00 +256"},
         nullptr},
        {"Load In RAM 0", &TForm1::MC_LoadData_Button1, {{&TForm1::MC_DATA_Edit1, "0"}}, {}, nullptr},
        {"Load In RAM 257", &TForm1::MC_LoadData_Button1, {{&TForm1::MC_DATA_Edit1, "257"}}, {}, nullptr},
        {"Load In RAM, no number", &TForm1::MC_LoadData_Button1, {{&TForm1::MC_DATA_Edit1, "ten"}}, {},
         "'ten' is not a valid integer value"},
        {"Prog RAM", &TForm1::Prog_RAM_Button, {{&TForm1::MC_Addr_Edit, "0xF000"}}, {"38 01 F0 00 00"}, nullptr},
        {"Erase Loader", &TForm1::Erase_Loader_Button, {},
         {"36 00 F0 00 00", "36 00 F2 00 00", "36 00 F4 00 00", "36 00 F6 00 00"}, nullptr},
    };
    ResidentDecoder& d = connect(devsim::soundDecoderConfig(16));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [edit, text] : c.edits)
            (Form1->*edit)->setText(QString::fromUtf8(text));
        d.clearLog();
        dialogs().shown.clear();
        (Form1->*c.button)->click();
        std::vector<std::string> commands;
        for (const devsim::DecoderLogEntry& e : d.log())
            if (e.kind == devsim::DecoderLogEntry::Kind::Command)
                commands.push_back(devsim::hex(e.bytes) + (e.data.empty() ? "" : " +" + std::to_string(e.data.size())));
        EXPECT_EQ(commands, c.commands);
        EXPECT_EQ(dialogs().shown.empty(), c.box == nullptr);
        if (c.box) {
            EXPECT_EQ(dialogs().shown.back().text.toStdString(), c.box);
        }
    }
}

// The debug panel's test block, and its sector erase as the sound flash takes it.
TEST_F(FirmwareButtonsTest, DebugPanelEffects)
{
    ResidentDecoder& d = connect(devsim::soundDecoderConfig(16));
    Form1->MC_DATA_Edit1->setText(QStringLiteral("4"));
    Form1->MC_LoadData_Button1->click();
    const Bytes buffer = d.buffer();
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 5), (Bytes{0xDD, 0x01, 0x02, 0x03, 0xFF}));

    d.setFlash(0x0000, {0x00});
    d.setFlash(0x10000, {0x00});
    Form1->AddrSectorEdit->setText(QStringLiteral("1"));
    Form1->EraseButton->click();
    EXPECT_EQ(d.flash(0x0000, 1), Bytes{0xFF});
    EXPECT_EQ(d.flash(0x10000, 1), Bytes{0x00});
}

// "Записать DnHeader" with a fault at each step. The page as it was is copied to the program
// folder before it is erased: afterwards the decoder keeps its page, or holds the new one (at
// once, or after "Установить связь" and one more press), or, when not even the old page could be
// put back, the copy holds it.
TEST_F(FirmwareButtonsTest, WriteDnHeaderWithAFaultAtEachStep)
{
    const QString copy = env.programDir() + QStringLiteral("/DnHeader-20240315-102030.bin");
    const std::string failed = "ERROR: Ошибка записи DnHeader";
    const std::string notRestored = "ERROR: Страница DnHeader не восстановлена, её копия: " + copy.toStdString();
    // A folder below a regular file cannot be made or written, whoever runs the test.
    const QString blocker = env.programDir() + QStringLiteral("/file");
    ASSERT_TRUE(WriteWholeFile(blocker, QByteArray("x")));
    const QString unwritable = blocker + QStringLiteral("/folder");
    enum class Page { Old, New, Erased };
    using Fault = std::function<void(ResidentDecoder&)>;
    const auto programsFromNow = [](FaultRule (*make)(uint8_t, int), std::vector<int> which) -> Fault {
        return [=](ResidentDecoder& d) {
            const int seen = d.seen(command::ProgramBuffer);
            for (int n : which)
                d.addFault(make(command::ProgramBuffer, seen + n));
        };
    };
    const struct Case {
        const char* what;
        Fault fault;
        std::vector<std::string> messages;
        Page page;      // what the decoder's page holds afterwards
        bool copied;    // the copy file holds the page as it was
    } cases[] = {
        {"no fault", [](ResidentDecoder&) {}, {}, Page::New, true},
        {"no decoder linked", [&](ResidentDecoder&) { prog().DecoderLinked = 0; }, {failed}, Page::Old, false},
        {"the copy cannot be written", [&](ResidentDecoder&) { prog().BaseDir = unwritable; }, {failed}, Page::Old, false},
        // The second block, its first try and three more: the page read before goes back.
        {"a block that never takes", programsFromNow(&FaultRule::noEffect, {2, 3, 4, 5}), {failed}, Page::Old, true},
        {"the decoder restarts after the last block", programsFromNow(&FaultRule::reboot, {3}),
         {failed, notRestored}, Page::New, true},
        {"no block takes", [](ResidentDecoder& d) { d.addFault(FaultRule::noEffect(command::ProgramBuffer)); },
         {failed, notRestored}, Page::Erased, true},
    };
    const auto press = [&] {
        Form1->DnAssembly_Edit->setText(QStringLiteral("0x0102"));
        Form1->DnName_Edit->setText(QStringLiteral("Quorix X"));
        sim().clock().setLocalDateTime(QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)));
        Form1->WriteDnHeader_Button->click();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(copy);
        ResidentDecoder& d = connect(devsim::soundDecoderConfig(16));
        const QString baseDir = prog().BaseDir;
        d.setMemory(0xFF00, code(256, 11));   // every block holds more than erased bytes
        const Bytes old = d.memory(0xFE00, 512);
        Bytes updated = old;
        const std::string name = "Quorix X";
        std::copy(name.begin(), name.end(), updated.begin());
        updated[name.size()] = 0;
        updated[60] = 0x01;
        updated[61] = 0x02;

        c.fault(d);
        press();
        EXPECT_EQ(messages(), c.messages);
        const Bytes page = d.memory(0xFE00, 512);
        EXPECT_EQ(page, c.page == Page::New ? updated : c.page == Page::Old ? old : Bytes(512, 0xFF));
        EXPECT_EQ(ReadFileToVector(copy, 512) == old, c.copied);
        d.clearFaults();
        prog().BaseDir = baseDir;

        // A page that is not the old one and not erased is linked again and written once more.
        if (c.page == Page::New && !c.messages.empty()) {
            Form1->ConnectToDecoder_ButtonClick(Form1->ConnectToDecoder_Button);
            press();
            EXPECT_EQ(messages(), std::vector<std::string>{});
            EXPECT_EQ(d.memory(0xFE00, 512), updated);
        }
    }
}

// The debug panel's "Open" takes any file whole; "Prog BIM" writes it only when it is a sound
// record image.
TEST_F(FirmwareButtonsTest, DebugPanelOpensAndProgramsAnyRecordFile)
{
    ResidentDecoderConfig config = devsim::soundDecoderConfig(16);
    config.startInLoader = true;
    ResidentDecoder& d = connect(config);
    const Bytes image = records(0x2000, code(64));
    dialogs().files.push_back(writeFile(env.programDir() + QStringLiteral("/any.bil"), image));
    Form1->OpenBIMorBIL_ButtonClick(Form1->OpenBIMorBIL_Button);
    EXPECT_EQ(prog().LoaderImage, image);
    Form1->Prog_BIM_ButtonClick(Form1->Prog_BIM_Button);
    EXPECT_EQ(d.memory(0x2000, 64), code(64));
    EXPECT_EQ(Form1->MC2_ProgressBar->value(), Form1->MC2_ProgressBar->maximum());

    d.clearLog();
    dialogs().files.push_back(writeFile(env.programDir() + QStringLiteral("/fw.bim"),
                                        firmwareFileFor(config, nextFirmware(config))));
    Form1->OpenBIMorBIL_ButtonClick(Form1->OpenBIMorBIL_Button);
    Form1->Prog_BIM_ButtonClick(Form1->Prog_BIM_Button);
    EXPECT_TRUE(d.commands(command::ErasePage).empty());
}

TEST_F(FirmwareButtonsTest, AFileThatCannotBeReadIsRefusedWithItsReasonAndTheGroupNamesNoFile)
{
    const ResidentDecoderConfig config = devsim::soundDecoderConfig(16);
    connect(config);
    const Bytes good = firmwareFileFor(config, nextFirmware(config));
    enum Kind { Empty, Folder, Unreadable, Large };
    const struct {
        const char* name;
        Kind kind;
        std::string message;   // after "Programmer: "
    } cases[] = {
        {"empty.bim", Empty,
         "Файл '" + path(QStringLiteral("empty.bim")) + "' поврежден или является старой версией.\n"
             + "Загрузите последнюю версию софта декодера с сайта производителя."},
        {"folder.bim", Folder, "Файл '" + path(QStringLiteral("folder.bim")) + "' не открывается\nэто папка"},
        {"locked.bim", Unreadable, "Файл '" + path(QStringLiteral("locked.bim")) + "' не открывается\nнет доступа"},
        {"large.bim", Large,
         "Файл '" + path(QStringLiteral("large.bim")) + "' слишком большой: 1048577 байт (не более 1048576)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(QStringLiteral("good.bim"), good);
        ASSERT_FALSE(prog().BimImage.empty());
        messages();

        const QString file = QString::fromStdString(path(QString::fromUtf8(c.name)));
        QFile f(file);
        if (c.kind == Folder) {
            ASSERT_TRUE(QDir().mkdir(file));
        } else {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            if (c.kind == Large) {
                ASSERT_TRUE(f.resize(1048577));   // sparse: its size without the disk room
            }
            f.close();
        }
        std::optional<testsupport::OrdinaryUser> user;
        if (c.kind == Unreadable) {
            ASSERT_TRUE(f.setPermissions({}));
            user.emplace(QFileInfo(file).path());   // root reads anything
        }
        dialogs().files.push_back(file);
        Form1->OpenBIM_ButtonClick(Form1->OpenBIM_Button);
        user.reset();

        EXPECT_EQ(messages(), std::vector<std::string>{"Programmer: " + c.message});
        EXPECT_TRUE(prog().BimImage.empty()) << "nothing to update with";
        EXPECT_EQ(Form1->Info_GroupBox->title(), QStringLiteral("Файл не открыт"));
        for (const QLabel* label : {Form1->I_Soft_Label, Form1->I_Date_Label, Form1->I_Ints_Label, Form1->I_LType_Label,
                                    Form1->I_LAddr_Label, Form1->I_Assembly_Label, Form1->I_LayOut_Label})
            EXPECT_TRUE(label->text().isEmpty()) << label->objectName().toStdString();
    }
}

// The upload's longest texts of their own fit their places, and so do those that name a file at
// a long path: its folders give way in their middle.
TEST_F(FirmwareButtonsTest, UploadTextsFitThePage)
{
    Form1->show();
    Form1->ProgrammingClick();
    const QString file = QStringLiteral("/home/someone/Загрузки/Обновления Fonarix2 за 2024 год/Soft/Quorix_16Mb_2.10.4.bim");
    const QString loader = env.programDir() + QStringLiteral("/Loaders/Type12/Loader12.bil");
    const QString texts[][2] = {
        {QStringLiteral("Перед загрузкой необходимо открыть .bim файл."), kRemoved},
        {QStringLiteral("Файл ") + file + QStringLiteral(" не подходит для этого декодера"), kNotUpdated},
        {QStringLiteral("Ошибка загрузки кода ") + file, kLoaded},
        {QStringLiteral("Загрузчик ") + loader + QStringLiteral(" отсутствует или поврежден"), kNotUpdated},
    };
    emit prog().textChanged(LinkField::LoaderGroup, QStringLiteral("Use Loader 'Loader12.bil'"));
    platform::setFittedTitle(Form1->Info_GroupBox, QStringLiteral("Файл :") + file);
    Form1->I_Soft_Label->setText(QStringLiteral("Quorix sound   Ver 2.10.4"));
    for (const auto& t : texts) {
        // As the link shows them.
        emit prog().textChanged(LinkField::Status, t[0]);
        emit prog().textChanged(LinkField::LoadMCRez, t[1]);
        EXPECT_EQ(fwtest::wholeText(Form1->Status_Label), t[0]);
        EXPECT_TRUE(testsupport::layoutFits(Form1->Soft_GroupBox)) << t[0].toStdString();
    }
    EXPECT_EQ(fwtest::wholeText(Form1->Info_GroupBox), QStringLiteral("Файл :") + file);
    Form1->hide();
}

} // namespace
