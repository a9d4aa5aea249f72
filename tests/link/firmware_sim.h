#pragma once
// Firmware and loader files for the simulated decoders (devsim/decoder_presets.h), written by
// the rules of firmware_fixture.h, and the window set up to update them.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QString>
#include <string>

#include "devsim/resident_decoder.h"
#include "firmware_fixture.h"

namespace fwtest {

// What a status line or a group's title of the window says in whole: one that names a file by
// a path too long for its room keeps all of its text in its tooltip.
inline QString wholeText(const QLabel* label) { return label->toolTip().isEmpty() ? label->text() : label->toolTip(); }
inline QString wholeText(const QGroupBox* box) { return box->toolTip().isEmpty() ? box->title() : box->toolTip(); }

// The firmware a simulated decoder runs, as a file would bring it.
inline Firmware firmwareOf(const devsim::HeaderPage& h)
{
    Firmware f;
    f.name = h.name;
    f.hardwareId = h.hardwareId;
    std::copy(h.version.begin(), h.version.end(), f.version);
    std::copy(h.date.begin(), h.date.end(), f.date);
    const uint16_t words[8] = {h.rangeLow, h.rangeHigh, h.loaderType, h.loaderFirst,
                               h.loaderLast, h.cvAddress, h.cvCount, h.assembly};
    std::copy(words, words + 8, f.words);
    f.layout = h.hardware;
    return f;
}

// A simulated decoder as the file fixtures describe decoders.
inline Decoder decoderOf(const devsim::ResidentDecoderConfig& c)
{
    const devsim::InfoBlock& i = c.info;
    Decoder d;
    d.name = i.name;
    d.kind = i.kind;
    d.hardwareId = i.hardwareId;
    std::copy(i.version.begin(), i.version.end(), d.version);
    std::copy(i.date.begin(), i.date.end(), d.date);
    d.applicationStart = i.headerAddress;
    d.rangeLow = i.rangeLow;
    d.rangeHigh = i.rangeHigh;
    d.loaderType = i.loaderType;
    d.loaderFirst = i.loaderFirst;
    d.loaderLast = i.loaderLast;
    d.assembly = i.assembly;
    d.layout = i.layout;
    d.running = firmwareOf(c.header);
    return d;
}

// The device line of the decoder's family.
inline std::string deviceOf(const devsim::ResidentDecoderConfig& c)
{
    return c.info.kind == 2 ? "Quorix" : c.info.name;
}

// The next version of the firmware the decoder runs (the same generation unless given).
inline Firmware nextFirmware(const devsim::ResidentDecoderConfig& c, int generation = -1)
{
    Firmware f = firmwareOf(c.header);
    if (generation >= 0)
        f.version[0] = uint8_t(generation);
    f.version[2] = uint8_t(f.version[2] + 1);
    return f;
}

inline Bytes firmwareFileFor(const devsim::ResidentDecoderConfig& c, const Firmware& f)
{
    return firmwareFile(deviceOf(c), decoderOf(c), f);
}

// A loader over the first two pages of the loader area; it leaves the mark's byte alone.
inline uint16_t loaderStart(const devsim::ResidentDecoderConfig& c)
{
    return uint16_t(c.info.loaderFirst + 0x10);
}
inline Bytes loaderFor(const devsim::ResidentDecoderConfig& c)
{
    return records(loaderStart(c), code(600, 9));
}

inline QString writeFile(const QString& path, const Bytes& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    return path;
}

// Where the program looks for the loader of a decoder whose loader type number is n.
inline QString loaderPath(const QString& programDir, int n)
{
    return programDir + QStringLiteral("/Loaders/Type%1/Loader%1.bil").arg(n);
}

} // namespace fwtest
