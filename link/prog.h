#pragma once
// PROG: the one link object through which everything said over the COM port goes.
//
// It is one class, as the link is one object, but its work is split by capability into files of
// their own: prog.cpp holds the port and the programmer's own commands; the decoder commands,
// service mode, the decoder link set-up, the firmware and loader upload and the sound upload each
// get theirs (decoder_commands.cpp, service_mode.cpp, link_setup.cpp, firmware_upload.cpp,
// sound_upload.cpp). What they read and check lives beside them as plain code over bytes
// (decoder_info, firmware_file). The link never reads the settings or touches a window: its
// caller hands it the port number, the time-out word and the chosen link rate, and what it shows
// it says in its signals, by LinkField (link/link_field.h). The session owns the one link of the
// program; the main window's side lives in link/ui/prog_form.cpp (the signals on its controls,
// the settings its controls choose) and link/ui/main_form_link.cpp (its link handlers). Models
// that only read and write CVs, a linked decoder's identity or its memory see it as a
// Programmer (link/programmer.h).
//
// Results, as every caller maps them to its own messages:
//   programmer commands and service mode      0 / -1 (reads: the value or -1)
//   decoder commands over the link            1 / 0  (the info block read: its length or -1)
//   link set-up                               0 / -1
//
// Every command holds the port for its length (platform::PortOperation): one started from a
// pump of another is refused with its failure result, without touching the line.
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "link/decoder_info.h"
#include "link/link_field.h"
#include "link/programmer.h"
#include "platform/serial_port.h"

struct FileFailure;

// A progress bar of the window as an upload drives it: the field that names it and the range
// it runs over (an image is shown by the address of its last record written).
struct UploadProgress {
    LinkField bar;
    int minimum;
    int maximum;
};

// How far a decoder link goes once its handshake is done.
enum class LinkEnd {
    Connect,     // reads the decoder (ConnectSoundDecoder); a PTV2 or WZN Micro opens its form
    Handshake,   // stops there: the caller reads the decoder itself
};

class PROG : public QObject, public Programmer {
    Q_OBJECT
public:
    // Opens COM<comPort> at once (nothing at all for 0: the session makes its link so, and opens
    // the configured port when the main window is created).
    explicit PROG(int comPort = 0);

    // What the link is told by its owner and the windows. The open project's decoder generation
    // (1, 2; 0 when none is open), asked when a sound decoder is connected; unset: none.
    std::function<int()> ProjectGeneration;
    // "Бесконечный поиск полярности" ticked: asked on every poll, so unticking it ends an
    // endless search.
    bool EndlessPolaritySearch = false;
    // The rate chosen in the programming page's "SCI Mode baudrate" group.
    SciBaud ChosenBaud = SciBaud::Auto;

    int Connected = 0;       // 1 while the COM port is open
    // 1 while a decoder is linked and identified. Only a connection sets it; whatever ends the
    // link ends it through EndDecoderLink, which tells it.
    int DecoderLinked = 0;
    // The linked sound decoder's firmware is not whole (an update stopped halfway): only its
    // firmware may be written, not the project's sound or CVs. Set by a connection that let a
    // decoder of another generation than the open project's through for that reason, or by
    // CheckLoaderMark finding the loader's mark standing; each connection tells it anew.
    bool FirmwareIncomplete = false;
    std::unique_ptr<platform::SerialPort> hPort;  // the port; open exactly while Connected

    // The link test's two flags. StopRequest is set by "Stop Test" while the test runs and ends
    // it (and an endless polarity search); LoopRunning is 1 while TestLink runs. TestLink clears
    // both when it returns, so neither outlives its test.
    int StopRequest = 0;
    uint8_t LoopRunning = 0;
    T_DecoderInfo Info;      // the connected decoder's info block and header page
    QString BaseDir;         // the program folder (the current folder at construction until told)
    uint8_t LinkId = 0;      // the decoder's poll answer + 1 (0xA3 / 0xB3); it is polled with LinkId - 2
    QString ProgrammerName;
    uint8_t ProgrammerVerMajor = 0;
    uint8_t ProgrammerVerMinor = 0;

    // ------------------------------------------------------------------ port (prog.cpp)
    // Opens "COM" + comPort (nothing at all when it is 0) and reports a failure.
    void OpenPort(int comPort);
    // Closes the port handle; Connected = 0; the decoder link ends with it.
    void ClosePort();
    // Shows the port open or closed; a closed port also ends the decoder link and greys its
    // upload controls.
    void ShowConnected(bool on);
    // Discards everything pending on the line in both directions (nothing without a port).
    void Purge() override;

    bool Write(const uint8_t* data, int n);
    bool ReadByte(uint8_t* out);
    int SetBaud(const QString& text);
    void ResetLink();

    // ------------------------------------------------------------------ programmer commands (prog.cpp)
    int Ping();
    int SendDCCPacket(const uint8_t* packet, uint8_t n);
    int IdentifyProgrammer(QString* name, uint8_t* verMajor, uint8_t* verMinor, const QString& baud);
    int SetProgrammerBaud(const QString& baud);
    // Resets the link, then gives the programmer the time-out word (ticks of 0.4096 ms) after
    // which it stops the track when no packet comes.
    int SendDccTimeOut(uint16_t timeOut);

    // ------------------------------------------------------------------ decoder commands (decoder_commands.cpp)
    // Over a linked decoder's pass-through. Lengths travel in one byte (256 goes as 0): a length
    // outside 1..256 is refused with the failure result and nothing is sent. Controller
    // addresses are 16 bits, sound-flash addresses 24 bits (higher bits are dropped).
    //
    // The info block (100 bytes are the whole of it) into buf: n, or -1.
    int ReadInfoBlock(uint8_t* buf, int n);
    // len bytes of controller memory at addr into buf: 1 / 0.
    int ReadMemory(uint8_t* buf, uint16_t addr, int len) override;
    // len bytes into the decoder's 256-byte RAM buffer: 1 / 0 (0 also when it refused them).
    int LoadBuffer(const uint8_t* data, int len);
    // Programs the first len buffer bytes at addr (flash programs by AND: erase first): 1 / 0.
    int ProgramBuffer(uint16_t addr, int len);
    // Erases the 512-byte controller page that starts at addr: 1 / 0.
    int ErasePage(uint16_t addr);
    // The CV verdict on the RAM buffer taken as the CV image: 1 with the two answer bytes in
    // answer (FF FF: every value accepted; else answer[1] is the index of the first refused
    // CV), 0 when the decoder did not answer.
    int CheckCVBlock(uint8_t answer[2]);
    // len bytes of sound flash at addr into buf: 1 / 0.
    int ReadFlash(uint8_t* buf, uint32_t addr, int len);
    // Programs one sound-flash byte; the decoder echoes it: 1 / 0.
    int WriteFlashByte(uint8_t byte, uint32_t addr);
    // Erases the 64 KB sound-flash sector that holds addr (synchronises first): 1 / 0.
    int EraseFlashSector(uint32_t addr);
    // Programs len bytes within one 256-byte sound-flash page (a block must not cross one).
    // An all-0xFF block is what an erased page holds already: 1 at once, nothing sent.
    int WriteFlashPage(const uint8_t* data, uint32_t addr, int len);
    // Polls the decoder until it answers three times in a row: 1, or 0 (then the link is taken
    // for lost and the upload buttons are disabled).
    int SyncDecoder();
    // Reads and shows the linked decoder's info block and header page, checks them against the
    // open project and, for a sound decoder, reads the name of the sound project it holds.
    // 1 connected (DecoderLinked = 1, the decoder controls enabled), 0 not.
    int ConnectSoundDecoder();
    // Reads the linked sound decoder's loader activation mark (one byte at the address info
    // word 56 names), as an operation on the decoder's CVs or sound does before anything else:
    // a connection looks for the mark only when the decoder's generation is not the open
    // project's, and an update that stopped right after the firmware's header leaves the
    // project's generation with the mark standing. A standing mark sets FirmwareIncomplete, and
    // the page says so. 1 read, 0 not answered.
    int CheckLoaderMark();
    // Enables or disables the programming page's upload controls, which need a linked decoder.
    void EnableDecoderControls(bool on);
    // The decoder link is over (DecoderLinked = 0): the programmer left its pass-through (every
    // link reset, and so every station stop and service-mode start), the port closed or went,
    // or the decoder stopped answering. decoderLinkEnded when a decoder was linked.
    void EndDecoderLink() override;
    // DecoderLinked is 1.
    bool HasLinkedDecoder() override { return DecoderLinked == 1; }
    // ConnectSoundDecoder, then what it read: the kind, the CV image's place and count from the
    // header page, the decoder line it showed on the programming page (the latest text there:
    // a doubtful header leaves the line as it was) and the type name. 1 / 0.
    int ReadDecoderIdentity(DecoderIdentity& id) override;

    // ------------------------------------------------------------------ service mode (service_mode.cpp)
    // Direct-mode CV access on the programming track. The primitives take the wire number
    // (CV number - 1, 0..1023); one outside it is refused with -1 and nothing is sent.
    // Bit `bit` (0..7) of CV wire number cv into *out: 0, or -1 when the decoder confirms neither
    // value or the programmer fails.
    int VerifyCVBit(int cv, uint8_t bit, uint8_t* out);
    // The CV's value (after the service-mode reset packet), or -1.
    int ReadCV(int cv) override;
    // The CV's eight bits, bit 0 first, in service mode already: the value, or -1.
    int ReadCVBits(int cv) override;
    // 0 when the decoder acknowledged the write, else -1.
    int WriteCVByte(int cv, uint8_t value) override;
    // The DCC reset packet that starts service mode: 0 / -1.
    int ResetServiceMode();
    // Readies the programming track for service mode: the test station off (stopStation; its
    // stop leaves the programmer at 19200 baud), the programmer identified at 57600 baud when
    // identify is set (a failure enables the station's switch-on button again, so that the
    // station can be used instead), the reset packet, the line purged. 0 / -1.
    int BeginServiceMode(bool identify) override;
    // The station stopped, as a list write that ends with it asks.
    void StationOff() override;
    void ShowBusy(bool on) override;

    // ------------------------------------------------------------------ link set-up (link_setup.cpp)
    // Switches the programmer into a transparent link with the maker's decoder on its track and
    // connects it (ConnectSoundDecoder): baud is the PC line's rate ("115200", "57600",
    // "38400", "28800"), code the link code written into the decoder's CV8 (251..254),
    // dccTimeOut the station time-out word a failed link gives back to the programmer. 0 / -1;
    // progress is the field that tells the handshake's progress and outcome (Up_Info_Edit, or
    // the PTV2 form's line when that form links its decoder); end says whether the decoder is
    // then read here (a PTV2 or WZN Micro then opens its form) or left to the caller.
    int LinkDecoder(const QString& baud, uint8_t code, uint16_t dccTimeOut,
                    LinkField progress = LinkField::UpInfo, LinkEnd end = LinkEnd::Connect);
    // LinkDecoder for the PTV2 window: its progress on that window's line, the decoder left to
    // the window.
    int LinkDecoderHandshake(const QString& baud, uint8_t code, uint16_t dccTimeOut) override;
    // LinkDecoder at the rate chosen on the programming page (automatic: three tries). 0 / -1.
    int ConnectAtChosenBaud(const LinkSettings& settings);
    // The link test of the "Test" button: links, then polls the decoder and counts its answers
    // until "Stop Test" (StopRequest), or until the port is gone or a write fails.
    void TestLink(const LinkSettings& settings);

    // ------------------------------------------------------------------ firmware and loader upload (firmware_upload.cpp)
    // Results of the updates: 1 loaded, 0 the decoder untouched (its code still runs), -1 the
    // old code is no longer usable and the new one not loaded (the update must be repeated).
    //
    // The firmware file opened last, its record image (what follows the title block) and its
    // title block, which each update checks again against the decoder linked then. The name
    // changes only together with the image and the title, and a file that was refused leaves
    // no image.
    QString BimFileName;
    std::vector<uint8_t> BimImage;
    std::vector<uint8_t> BimTitle;
    int BimSize() const { return int(BimImage.size()); }
    // The loader image read last: by the update, or any file by the debug panel's "Open".
    std::vector<uint8_t> LoaderImage;
    int LoaderSize() const { return int(LoaderImage.size()); }
    // The "DnAssembly: " and "DnLayout: " lists of the last title block read.
    QString AssemblyList;
    QString LayoutList;

    // Reads the whole file, of at most firmwarefile::kMaxFileSize bytes, into LoaderImage (left
    // empty when it cannot be read, *failure then says why); true when the file held anything.
    bool ReadLoaderFile(const QString& path, FileFailure* failure = nullptr);
    // The firmware image against the connected decoder: 1 suits, 0 refused. The firmware's
    // header, as the records assemble it, goes into *header whatever the verdict.
    int CheckFirmwareFile(const uint8_t* image, int size, T_DecoderInfo* header);
    // The loader image against the connected decoder's loader area: 1 suits, 0 refused.
    int CheckLoaderFile(const uint8_t* image, int size);
    // Programs a record image into controller memory, record by record with each page erased
    // before its first data and every block read back; the bar follows the records' addresses.
    // An image that is not sound from end to end is refused before anything is erased. 1 / 0.
    int ProgramRecords(const uint8_t* image, int size, const UploadProgress& progress);
    // Erases every page that a record with data (count n: address, n - 3 data bytes, checksum)
    // touches above lastEnd, the last address of the pages prepared so far (0 before the first).
    // The new last prepared address, or 0 when an erase failed.
    uint32_t PrepareRecordPage(uint16_t address, uint8_t count, uint32_t lastEnd);
    // Loads length bytes (1..256) into the decoder's buffer, programs them at address and reads
    // them back: 1 when they all came back, else 0.
    int ProgramAndVerify(int length, uint16_t address, const uint8_t* data);
    // The update of a sound decoder: its loader first (from <BaseDir>/Loaders/TypeN/LoaderN.bil,
    // skipped while the loader is already active), then the code; the decoder link is opened
    // again with settings after each restart. 1 / 0 / -1.
    int UpdateFirmwareWithLoader(const LinkSettings& settings);
    // The update of a PTV2 or WZN Micro, whose resident code takes the code itself. 1 / 0 / -1.
    int UpdateFirmware(const LinkSettings& settings);
    // Rewrites the decoder's info page (0xFE00..0xFFFF) with the assembly number (a number
    // 0..65535 as typed) and the type name (19 characters at most) given. The page as it was is
    // first copied to DnHeader-<yyyyMMdd-HHmmss>.bin in the program folder (DnHeaderCopy); a
    // copy that cannot be written stops it before the erase. 0 done, -1 refused or failed (the
    // page as it was), -2 failed and the page not restored either (the copy holds it), -100
    // without a linked decoder.
    int WriteDecoderHeader(const QString& assembly, const QString& name);
    // The path of the info page's last copy.
    QString DnHeaderCopy;

    // The system's text for the last failed port operation; kept, never shown.
    QString LastError;

    // Emits the message signal: what the link has to tell in a box of its own.
    void Message(const QString& text, const QString& caption);
    // Asks the user through the question signal (Да / Нет): true for Да. A question nobody
    // answers (nothing connected, the box closed) is Нет, which every caller takes as the
    // answer that changes nothing in the decoder.
    bool Ask(const QString& text, const QString& caption);

    // Time limits of the programmer commands, in milliseconds.
    static constexpr int kWriteTimeoutMs = 3000;
    static constexpr int kReadByteTimeoutMs = 5000;
    static constexpr int kPingTimeoutMs = 100;
    static constexpr int kPingTries = 20;
    static constexpr int kAnswerTimeoutMs = 1000;
    static constexpr int kBaudAnswerTimeoutMs = 100;
    static constexpr int kBreakMs = 200;
    // The longest identify answer: version (2 bytes), name, its zero byte.
    static constexpr int kIdentifyMax = 32;

signals:
    // What the link shows. Windows connect them directly: the link holds the GUI thread while
    // it waits on the line, so each takes effect at once.
    void textChanged(LinkField field, const QString& text);
    // Text added to the end of the field's text (the handshake's progress dots).
    void textAppended(LinkField field, const QString& text);
    void enabledChanged(LinkField field, bool on);
    // A progress bar's position; one outside its range shows as the nearer end.
    void progressChanged(LinkField field, int position);
    void progressRangeChanged(LinkField field, int minimum, int maximum);
    // Paints the field now: while the link waits on the line the window gets no other chance.
    void paintRequested(LinkField field);
    // The port went away: a running station is shown off, without a word on the dead line.
    void stationLost();
    // The test station must stop before the programming track or the decoder link is used; its
    // stop ends with the link reset (ResetLink), so the programmer is back in its command mode at
    // 19200 baud. Answered before the link goes on (a direct connection).
    void stopStation();
    // A box with the link's text and caption, in the order the link raises them.
    void message(const QString& text, const QString& caption);
    // A question with the buttons Да and Нет; the receiver sets *yes for Да (connected
    // directly: the link waits for the answer).
    void question(const QString& text, const QString& caption, bool* yes);
    // A long operation runs (the hourglass) or has ended.
    void busy(bool on);
    // The connected sound decoder keeps count CVs (200..1024): the project's CV set and its
    // grid take that count.
    void decoderCvCount(int count);
    // A PTV2 or WZN Micro decoder was linked: its window opens with empty statuses.
    void controllerDecoderLinked();
    // The linked decoder is no longer linked (DecoderLinked went from 1 to 0), once per link.
    void decoderLinkEnded();

private:
    // Reads n answer bytes into buf within timeoutMs; true only when all n came. On a time-out
    // (or a dead port) the line is purged when purgeOnTimeout is set.
    bool ReadAnswer(uint8_t* buf, int n, int timeoutMs, bool purgeOnTimeout = true);
    bool PortUsable() const;
    void ShowProgrammerText(const QString& text);
    void ShowBaud(const QString& text);

    // The five-byte header of a decoder command, the answer of answerLength bytes (preset 0xFF)
    // read within timeoutMs; true when all of it came. The line is purged first when
    // purgeFirst is set, and after a time-out when purgeOnTimeout is.
    bool DecoderCommand(const uint8_t (&header)[5], uint8_t* answer, int answerLength, int timeoutMs,
                        bool purgeFirst, bool purgeOnTimeout = true);
    // The texts and state of a connection that lost the decoder.
    void ShowDecoderLost();
    // Takes the linked decoder's firmware for not whole and names it so on the page's decoder
    // line (the decoder's other texts stay).
    void ShowFirmwareIncomplete();
    // The byte at the activation mark's address into *mark: true when it was read.
    bool ReadLoaderMark(uint8_t* mark);
    // One direct-mode packet in a 'p' frame (instruction with the CV's bits 9..8, the CV's
    // bits 7..0, third byte) after a ping: the decoder's answer 'x' or 'y', or -1 when the
    // programmer did not accept the frame.
    int ServicePacket(uint8_t instruction, int cv, uint8_t third, int timeoutMs);
    // The DCC reset packet, and the decoder's time to take it: 0 / -1.
    int SendResetPacket();
    // Sends a frame and reads one answer byte within timeoutMs: the byte, -1 without one (the
    // line purged), -2 when the frame could not be written.
    int Exchange(const uint8_t* frame, int n, int timeoutMs);
    // Adds to the link's progress in field and paints it; pumps when asked.
    void ShowProgress(LinkField field, const QString& text, bool pump = true);
    // A link that did not come up: "Нет связи" in field, and the programmer back to station
    // work. -1.
    int LinkFailed(LinkField field, uint16_t dccTimeOut);
    // A field's text set, or added to.
    void Show(LinkField field, const QString& text);
    void Append(LinkField field, const QString& text);

    // The firmware upload's steps (firmware_upload.cpp).
    // Clears the upload's texts and bars.
    void ShowUpdateStart();
    // Checks that an image was opened and suits the decoder, telling why not: 1 / 0.
    int CheckOpenedFirmware();
    // Brings the sound decoder's loader and writes its activation mark: 1 when the mark reads
    // back, or the update's 0 / -1. The decoder starts the loader at its next restart.
    int BringLoader();
    // Whether the byte at the activation mark's address reads expected.
    bool MarkReads(uint8_t expected);
    // Writes the opened image as the decoder's code, telling its progress: 1 / 0.
    int WriteCode();
    // The decoder has its new code: linked again after its restart, the update is done. 1 / -1.
    int EndUpdate(const LinkSettings& settings);
    // After the decoder's restart: the link reset, the station's time-out, the decoder linked
    // again. 1 / 0.
    int Relink(const LinkSettings& settings);
    // Erases the info page and writes page (512 bytes) into it, each block tried again a few
    // times: true when every block read back right.
    bool WriteInfoPage(const uint8_t* page);
    void ShowStatus(const QString& text);

    // The connection compares the decoder's CV-set generation with the open project's, except
    // while an update links the decoder again: the new code may bring a new generation.
    bool CheckProjectGeneration = true;
    // The programming page's decoder line as the link last set it (Up_Info_Edit).
    QString DecoderLine;
};
