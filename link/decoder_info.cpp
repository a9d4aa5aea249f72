#include "link/decoder_info.h"

#include <cstring>

#include "platform/cp1251.h"

namespace {

uint16_t wordAt(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// Twenty bytes of a name field and a terminating zero.
void copyName(char* to, const uint8_t* from)
{
    std::memcpy(to, from, T_DecoderInfo::kNameLength);
    to[T_DecoderInfo::kNameLength] = '\0';
}

QString nameText(const char* name) { return platform::fromCp1251(name, qsizetype(std::strlen(name))); }

// The resident code's version and date show as signed bytes and the firmware's (header page,
// file) as unsigned, as the program has always shown them; the two agree below 128.
int shown(uint8_t byte, bool asSigned) { return asSigned ? int(int8_t(byte)) : int(byte); }

QString versionText(const uint8_t* v, bool asSigned)
{
    return QStringLiteral("%1.%2.%3")
        .arg(shown(v[0], asSigned))
        .arg(shown(v[1], asSigned))
        .arg(shown(v[2], asSigned));
}

QString dateText(const uint8_t* d, bool asSigned)
{
    return QString::asprintf("%02d/%02d/%02d", shown(d[0], asSigned), shown(d[1], asSigned),
                             shown(d[2], asSigned));
}

QString hex4(uint16_t word) { return QString::asprintf("%04X", unsigned(word)); }

// "<name>   Ver a.b.c   Date: dd/mm/yy", the line of the connection's two info edits.
QString identityLine(const char* name, const uint8_t* version, const uint8_t* date, bool asSigned)
{
    return nameText(name) + QStringLiteral("   Ver ") + versionText(version, asSigned)
           + QStringLiteral("   Date: ") + dateText(date, asSigned);
}

} // namespace

T_DecoderInfo::T_DecoderInfo()
    : Header{}, HdrName{}, HdrBytes{}, HdrWords{}, HdrHardware(0), Name{}, Kind(0), HardwareId(0),
      Version{}, Date{}, Name2{}, Words{}, Hardware(0)
{
    std::memset(Buf, 'w', sizeof Buf);
}

void T_DecoderInfo::ParseInfoBlock()
{
    copyName(Name, Buf);
    Kind = Buf[20];
    HardwareId = Buf[21];
    std::memcpy(Version, Buf + 22, 3);
    std::memcpy(Date, Buf + 25, 3);
    copyName(Name2, Buf + 28);
    for (int i = 0; i < 7; ++i)
        Words[i] = wordAt(Buf + 48 + 2 * i);
    Hardware = Buf[62];
}

void T_DecoderInfo::ParseHeader()
{
    copyName(HdrName, Header);
    std::memcpy(HdrBytes, Header + 20, 8);
    for (int i = 0; i < 8; ++i)
        HdrWords[i] = wordAt(Header + 28 + 2 * i);
    HdrHardware = Header[44];
}

namespace decoderinfo {

QString hexPairText(uint16_t first, uint16_t second)
{
    return QString::asprintf("%X:%X", unsigned(first), unsigned(second));
}

QString loaderTypeText(uint16_t word)
{
    return QStringLiteral("%1.%2").arg(word >> 8).arg(word & 0xFF);
}

InfoBlockTexts infoBlockTexts(const T_DecoderInfo& info)
{
    InfoBlockTexts t;
    t.dnInfo = identityLine(info.Name, info.Version, info.Date, true);
    t.name = nameText(info.Name);
    t.assemblyEdit = QStringLiteral("0x") + hex4(info.Words[T_DecoderInfo::wAssembly]);
    t.date = dateText(info.Date, true);
    t.loaderType = loaderTypeText(info.Words[T_DecoderInfo::wLoaderType]);
    t.loaderArea = hexPairText(info.Words[T_DecoderInfo::wLoaderFirst],
                               info.Words[T_DecoderInfo::wLoaderLast]);
    t.layout = QString::number(info.Hardware);
    return t;
}

HeaderTexts headerTexts(const T_DecoderInfo& info)
{
    HeaderTexts t;
    t.ints = hexPairText(info.HdrWords[T_DecoderInfo::hwRangeLow],
                         info.HdrWords[T_DecoderInfo::hwRangeHigh]);
    t.upInfo = identityLine(info.HdrName, info.HdrBytes + T_DecoderInfo::hbVersion,
                            info.HdrBytes + T_DecoderInfo::hbDate, false);
    t.assemblies = QStringLiteral("Dn=0x") + hex4(info.Words[T_DecoderInfo::wAssembly])
                   + QStringLiteral(", Up=0x") + hex4(info.HdrWords[T_DecoderInfo::hwAssembly]);
    return t;
}

FirmwareHeaderTexts firmwareHeaderTexts(const T_DecoderInfo& header)
{
    FirmwareHeaderTexts t;
    t.soft = nameText(header.HdrName) + QStringLiteral("   Ver ")
             + versionText(header.HdrBytes + T_DecoderInfo::hbVersion, false);
    t.date = dateText(header.HdrBytes + T_DecoderInfo::hbDate, false);
    t.ints = hexPairText(header.HdrWords[T_DecoderInfo::hwRangeLow],
                         header.HdrWords[T_DecoderInfo::hwRangeHigh]);
    t.loaderType = loaderTypeText(header.HdrWords[T_DecoderInfo::hwLoaderType]);
    t.loaderArea = hexPairText(header.HdrWords[T_DecoderInfo::hwLoaderFirst],
                               header.HdrWords[T_DecoderInfo::hwLoaderLast]);
    t.assembly = QString::number(header.HdrWords[T_DecoderInfo::hwAssembly]);
    t.layout = QString::number(header.HdrHardware);
    return t;
}

QString generationMismatchText(const T_DecoderInfo& info, int projectGeneration)
{
    return QStringLiteral("Подключен декодер версии \"")
           + versionText(info.HdrBytes + T_DecoderInfo::hbVersion, false)
           + QStringLiteral("\"\nоткрытый проект предназначен для декодеров версий \"")
           + QString::number(projectGeneration) + QStringLiteral(".xx.xx\"");
}

bool nameContains(const char* name, const char* what) { return std::strstr(name, what) != nullptr; }

uint32_t decoderCapacity(const char* name)
{
    if (nameContains(name, "16Mb"))
        return 0x200000;
    if (nameContains(name, "8Mb") || std::strcmp(name, "Quorix") == 0)
        return 0xFFFFF;
    return 0;
}

} // namespace decoderinfo
