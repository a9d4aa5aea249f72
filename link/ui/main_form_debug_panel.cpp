// The programming page's debug panel: each button one command to the linked decoder's resident
// code, for bench work on a decoder; what they answer is not shown. Addresses are read with the
// strict conversion (a text that is no number raises the conversion box and nothing is sent).
// Beside them "Записать DnHeader", which rewrites the decoder's info page.
#include "app/ui/main_form.h"

#include <QLineEdit>
#include <array>
#include <cstdint>

#include "link/prog.h"
#include "session/session.h"
#include "platform/convert.h"
#include "platform/ui/dialogs.h"
#include "platform/pump.h"

namespace {

// The decoder's buffers hold 256 bytes, and a length travels in one byte (256 as 0): a count
// outside 1..256 cannot be sent.
constexpr int kMaxBlock = 256;

bool blockLengthFits(int n)
{
    return n >= 1 && n <= kMaxBlock;
}

// The sound flash's first megabyte in 64 KB sectors: what "Erase All" erases on every decoder.
constexpr uint32_t kSectorSize = 0x10000;
constexpr int kSectorsErased = 16;

// The loader area of the maker's decoders: four controller pages from 0xF000.
constexpr uint16_t kLoaderPages[] = {0xF000, 0xF200, 0xF400, 0xF600};

// The first byte of the test block that "Load In RAM" sends; the rest count up from 1, so that
// a read-back shows where each byte went.
constexpr uint8_t kTestBlockMark = 0xDD;

int strictInt(const QLineEdit* edit)
{
    return platform::StrToInt(edit->text());
}

// A debug command may run only with the link free; the purge would otherwise cut into the
// answer another command waits for.
bool linkFree()
{
    return !platform::portBusy();
}

// Set while "WriteBlock" runs, however it ends.
class ReentryFlag {
public:
    explicit ReentryFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~ReentryFlag() { flag_ = false; }
    ReentryFlag(const ReentryFlag&) = delete;
    ReentryFlag& operator=(const ReentryFlag&) = delete;

private:
    bool& flag_;
};
bool writeBlockRunning = false;

} // namespace

void TForm1::Read_1b_ButtonClick(QObject*)
{
    if (!linkFree())
        return;
    PROG& prog = session_.Prog();
    const int address = strictInt(AddrEdit1);
    prog.Purge();
    uint8_t buffer[kMaxBlock];
    prog.ReadFlash(buffer, uint32_t(address), kMaxBlock);
}

void TForm1::Write_1B_ButtonClick(QObject*)
{
    if (!linkFree())
        return;
    PROG& prog = session_.Prog();
    const int byte = strictInt(ByteEdit1);
    const int address = strictInt(AddrEdit1);
    prog.Purge();
    prog.WriteFlashByte(uint8_t(byte & 0xFF), uint32_t(address));
}

// n zero bytes at the start of four consecutive 256-byte flash pages from the address.
void TForm1::WriteBlock_ButtonClick(QObject*)
{
    if (writeBlockRunning || !linkFree())
        return;
    PROG& prog = session_.Prog();
    const ReentryFlag running(writeBlockRunning);
    const int n = platform::StrToIntDef(NumBytes_Edit->text(), -1);
    if (!blockLengthFits(n))
        return;
    const std::array<uint8_t, kMaxBlock> zeros{};
    const int address = strictInt(AddrEdit1);
    prog.Purge();
    for (uint32_t k = 0; k < 4; ++k)
        prog.WriteFlashPage(zeros.data(), uint32_t(address) + k * 0x100, n);
}

void TForm1::EraseButtonClick(QObject*)
{
    if (!linkFree())
        return;
    PROG& prog = session_.Prog();
    prog.EraseFlashSector(uint32_t(strictInt(AddrSectorEdit)));
}

void TForm1::EraseAll_ButtonClick(QObject*)
{
    if (!linkFree())
        return;
    PROG& prog = session_.Prog();
    for (int k = 0; k < kSectorsErased; ++k)
        prog.EraseFlashSector(uint32_t(k) * kSectorSize);
}

void TForm1::Read_MC_ButtonClick(QObject*)
{
    if (!linkFree())
        return;
    PROG& prog = session_.Prog();
    const int address = strictInt(MC_Addr_Edit);
    prog.Purge();
    uint8_t byte;
    prog.ReadMemory(&byte, uint16_t(address), 1);
}

void TForm1::MC_LoadData_Button1Click(QObject*)
{
    if (!linkFree())
        return;
    PROG& prog = session_.Prog();
    const int n = strictInt(MC_DATA_Edit1);
    if (!blockLengthFits(n))
        return;
    std::array<uint8_t, kMaxBlock> block;
    block[0] = kTestBlockMark;
    for (int i = 1; i < kMaxBlock; ++i)
        block[size_t(i)] = uint8_t(i);
    prog.Purge();
    prog.LoadBuffer(block.data(), n);
}

void TForm1::Prog_RAM_ButtonClick(QObject*)
{
    if (!linkFree())
        return;
    PROG& prog = session_.Prog();
    const int address = strictInt(MC_Addr_Edit);
    prog.Purge();
    prog.ProgramBuffer(uint16_t(address), 1);
}

void TForm1::Erase_Loader_ButtonClick(QObject*)
{
    if (!linkFree())
        return;
    PROG& prog = session_.Prog();
    prog.Purge();
    for (const uint16_t page : kLoaderPages)
        prog.ErasePage(page);
}

// "Записать DnHeader": the assembly number and the type name typed on the panel into the
// decoder's info page. A page that could not be put back either is named by its copy on disk.
void TForm1::WriteDnHeader_ButtonClick(QObject*)
{
    if (!linkFree())
        return;
    PROG& prog = session_.Prog();
    const int result = prog.WriteDecoderHeader(DnAssembly_Edit->text(), DnName_Edit->text());
    if (result == 0)
        return;
    const QString caption = QStringLiteral("ERROR");
    platform::dialogs::messageBox(QStringLiteral("Ошибка записи DnHeader"), caption);
    if (result == -2)
        platform::dialogs::messageBox(
            QStringLiteral("Страница DnHeader не восстановлена, её копия: ") + prog.DnHeaderCopy, caption);
}
