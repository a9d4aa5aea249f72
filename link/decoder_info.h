#pragma once
// What a decoder of the maker says about itself: the 100-byte info block its resident code
// answers with, and the 64-byte header page at the start of its application (the firmware's
// own header; a firmware file brings one of the same layout). Both are kept raw and parsed.
// The texts the connection and the firmware dialog show are built here, so that the windows
// only place them.
//
// Info block (multi-byte numbers big-endian, names NUL-padded cp1251):
//     0  20   type name ("Quorix 16Mb", "PTV2", "WZN Micro", ...)
//    20   1   kind: 1 controller decoder (PTV2, WZN Micro), 2 sound decoder
//    21   1   hardware id
//    22   3   version of the resident code
//    25   3   date
//    28  20   second name
//    48  14   seven words: application start (the header page), lower and upper bound of a
//             firmware's number range, loader type (high.low), first and last address of the
//             loader area (the first byte holds the loader's activation mark), assembly number
//    62   1   layout number
// Header page:
//     0  20   firmware name
//    20   8   bytes: 21 hardware id, 22..24 version (22 is the CV-set generation), 25..27 date
//    28  16   eight words: w0..w1 number range, w2 loader type, w3..w4 loader area, w5 CV image
//             address, w6 CV count (0xFFFF: none), w7 assembly number
//    44   1   layout number
#include <QString>
#include <cstddef>
#include <cstdint>

struct T_DecoderInfo {
    static constexpr size_t kBufSize = 512;
    static constexpr size_t kInfoBlockSize = 100;
    static constexpr size_t kHeaderBufSize = 256;
    static constexpr size_t kHeaderSize = 64;
    static constexpr size_t kNameLength = 20;

    // Indexes of Words (info bytes 48 + 2 * index).
    enum InfoWord {
        wApplicationStart = 0, wRangeLow = 1, wRangeHigh = 2, wLoaderType = 3, wLoaderFirst = 4,
        wLoaderLast = 5, wAssembly = 6,
    };
    // Indexes of HdrWords (header bytes 28 + 2 * index).
    enum HeaderWord {
        hwRangeLow = 0, hwRangeHigh = 1, hwLoaderType = 2, hwLoaderFirst = 3, hwLoaderLast = 4,
        hwCvAddress = 5, hwCvCount = 6, hwAssembly = 7,
    };
    // Indexes of HdrBytes (header bytes 20 + index).
    enum HeaderByte { hbHardwareId = 1, hbVersion = 2, hbDate = 5 };

    T_DecoderInfo();

    uint8_t Buf[kBufSize];           // the info block is read into its start; 'w' until then
    uint8_t Header[kHeaderBufSize];  // the header page is read into its start
    char HdrName[kNameLength + 1];
    uint8_t HdrBytes[8];
    uint16_t HdrWords[8];
    uint8_t HdrHardware;
    char Name[kNameLength + 1];
    uint8_t Kind;
    uint8_t HardwareId;
    uint8_t Version[3];
    uint8_t Date[3];
    char Name2[kNameLength + 1];
    uint16_t Words[7];
    uint8_t Hardware;

    // Fill the fields from Buf and from Header.
    void ParseInfoBlock();
    void ParseHeader();
};

namespace decoderinfo {

// The connection's texts from the info block.
struct InfoBlockTexts {
    QString dnInfo;        // Dn_Info_Edit: name, resident version and date
    QString name;          // DnName_Label, DnName_Edit
    QString assemblyEdit;  // DnAssembly_Edit: "0x" and four hex digits
    QString date;          // DnDate_Label
    QString loaderType;    // DnLType_Label
    QString loaderArea;    // DnLAdde_Label
    QString layout;        // DnLayOut_Label
};
InfoBlockTexts infoBlockTexts(const T_DecoderInfo& info);

// The connection's texts from the header page (with the info block's assembly number).
struct HeaderTexts {
    QString ints;          // DnInts_Label: the number range
    QString upInfo;        // Up_Info_Edit: firmware name, version and date
    QString assemblies;    // DnAssembly_Label: the decoder's and the firmware's assembly
};
HeaderTexts headerTexts(const T_DecoderInfo& info);

// The texts of a firmware file's header, shown on the programming page's file group.
struct FirmwareHeaderTexts {
    QString soft;          // I_Soft_Label
    QString date;          // I_Date_Label
    QString ints;          // I_Ints_Label
    QString loaderType;    // I_LType_Label
    QString loaderArea;    // I_LAddr_Label
    QString assembly;      // I_Assembly_Label
    QString layout;        // I_LayOut_Label
};
FirmwareHeaderTexts firmwareHeaderTexts(const T_DecoderInfo& header);

// The refusal shown when the decoder's firmware generation (header byte 22) is not the open
// project's.
inline constexpr char kGenerationCaption[] = "ОШИБКА";
QString generationMismatchText(const T_DecoderInfo& info, int projectGeneration);

// The byte at the loader area's start (info word 56) that makes a sound decoder start in its
// loader; and what a byte of erased flash reads.
inline constexpr uint8_t kLoaderMark = 0xFC;
inline constexpr uint8_t kErasedByte = 0xFF;

// What the page's two decoder lines say once no decoder is linked.
inline constexpr char kDecoderLostText[] = "Нет связи с декодером";
// What the page's decoder line (Up_Info_Edit) says of a decoder whose firmware is not whole.
inline constexpr char kFirmwareIncompleteLine[] = "Софт загружен не полностью";

// Two words in upper-case hex without leading zeros, joined by ':'.
QString hexPairText(uint16_t first, uint16_t second);
// A loader type word as its high and low byte in decimal, joined by '.'.
QString loaderTypeText(uint16_t word);

// True when the NUL-terminated name contains what.
bool nameContains(const char* name, const char* what);

// The sound flash a sound decoder has, in bytes, from its type name: 0 for a name that tells
// none.
uint32_t decoderCapacity(const char* name);

} // namespace decoderinfo
