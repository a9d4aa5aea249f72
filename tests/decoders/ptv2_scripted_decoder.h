#pragma once
// A PTV2 in place of the link for the PTV2 window's decoder side: its controller memory with the
// CV image, its identity, the rate chosen for decoder links, and a log of what it was asked.
#include <QString>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "decoders/ptv2_decoder.h"
#include "link/prog.h"

namespace ptv2test {

class ScriptedDecoder : public T_PTV2_Link {
public:
    int kind = 1;
    QString name = QStringLiteral("PTV2");
    int imageAddress = 0x100;
    int cvCount = 167;
    std::vector<uint8_t> memory = std::vector<uint8_t>(0x100 + T_PTV2_Decoder::kCVImageSize, 1);
    int nackIndex = -1;        // the CV write that fails
    SciBaud choice = SciBaud::Auto;   // the rate chosen for decoder links

    std::vector<std::pair<QString, int>> links;   // (baud, code)
    std::vector<std::pair<int, int>> reads;       // (address, length)
    std::vector<std::pair<int, int>> writes;      // (index, value)
    int serviceModeResets = 0;
    bool linkWorks = true;
    int linked = 0;            // the link's DecoderLinked

    std::vector<std::string>* calls = nullptr;   // when set: every call, in order

    uint8_t& cvInMemory(int number) { return memory[size_t(imageAddress + number - 1)]; }

    bool decoderLinked() override { return linked == 1; }
    void forgetDecoder() override
    {
        log("forget");
        linked = 0;
    }
    std::vector<Attempt> linkAttempts() override
    {
        std::vector<Attempt> out;
        for (const LinkAttempt& a : LinkAttempts(choice))
            out.push_back({QString::fromLatin1(a.baud), a.code});
        return out;
    }
    int linkDecoder(const QString& baud, uint8_t code) override
    {
        log("link " + baud.toStdString());
        links.emplace_back(baud, code);
        if (!linkWorks)
            return -1;
        linked = 1;
        return 0;
    }
    int connectDecoder(Identity& id) override
    {
        log("identity");
        if (!linkWorks)
            return 0;
        id = {kind, imageAddress, cvCount, QStringLiteral("PTV2 v2.2.0"), name};
        return 1;
    }
    int readDecoderMemory(int address, uint8_t* buffer, int n) override
    {
        log("read");
        reads.emplace_back(address, n);
        if (n < 1 || n > T_PTV2_Decoder::kReadChunk || address < 0 || size_t(address + n) > memory.size())
            return -1;
        std::memcpy(buffer, memory.data() + address, size_t(n));
        return 0;
    }
    int resetServiceMode() override
    {
        ++serviceModeResets;
        linked = 0;   // service mode ends the decoder link
        return 0;
    }
    int writeDecoderCV(int index, uint8_t value) override
    {
        writes.emplace_back(index, value);
        if (index == nackIndex)
            return -1;
        memory[size_t(imageAddress + index)] = value;
        return 0;
    }
    void purgePort() override { log("purge"); }

private:
    void log(const std::string& call)
    {
        if (calls)
            calls->push_back(call);
    }
};

} // namespace ptv2test
