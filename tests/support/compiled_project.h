#pragma once
// A sound project compiled by the image compiler, for the tests and benches that upload one:
// sounds of the given sizes in slots 0.., each with its own sample pattern, sound k played by
// table k + 1; no other setting beyond what a compile needs.
#include <QString>
#include <cstdint>
#include <vector>

#include "app/file_helpers.h"
#include "sound/image_compiler.h"
#include "sound/sound_table.h"

namespace testsupport {

struct CompiledProject {
    CompiledProject(const std::vector<int>& sizes, int flashSize, const QString& name = QStringLiteral("upload"))
    {
        for (int n = 0; n < 128; ++n)
            tables[size_t(n)].Number = n;
        for (CompileSound& s : in.sounds)
            s.listName = QStringLiteral("...");
        for (size_t i = 0; i < sizes.size(); ++i) {
            std::vector<uint8_t>& s = samples.emplace_back(size_t(sizes[i]));
            for (size_t k = 0; k < s.size(); ++k)
                s[k] = uint8_t(k * (i + 3) + i);
            XorWithKey(s.data(), int(s.size()), SoundDataKey);
            const QString file = QStringLiteral("s%1.wav").arg(i);
            in.sounds[i] = {file, s.data(), int(s.size()), 100};
            tables[i + 1].SlotNames[0] = file;
        }
        in.tables = tables.data();
        in.decoderVersion = 2;
        in.schemeType = 1;
        in.numFiles = uint8_t(sizes.size());
        in.numSoundTables = 44;
        for (auto& b : in.brake)
            b = platform::TypedInt::of(QStringLiteral("16"));
        in.thresholdD1ToStop = platform::TypedInt::of(QStringLiteral("0"));
        in.gearInterval = platform::TypedInt::of(QStringLiteral("0"));
        in.projectName = name;
        in.flashSize = flashSize;
        image.resize(size_t(flashSize));
        length = CompileImage(in, image.data(), flashSize).length;
    }
    CompiledProject(const CompiledProject&) = delete;
    CompiledProject& operator=(const CompiledProject&) = delete;

    std::vector<SOUNDTABLE> tables = std::vector<SOUNDTABLE>(128);
    std::vector<std::vector<uint8_t>> samples;
    CompileInput in;
    std::vector<uint8_t> image;
    int length = 0;
};

} // namespace testsupport
