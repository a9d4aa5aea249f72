// The upload of a sound project with 256 KB of sound through the program's real serial code
// (Qt SerialPort) on a pseudo-terminal, to the simulated Quorix 16Mb sound decoder behind the
// simulated programmer, the line paced at 115200 baud: every byte, the decoder's answers
// included, costs its eleven bit times (8 data bits, 2 stop bits).
//
// The simulated devices answer at once and erase in no time, so the line is all the time the
// upload needs; what the wall clock adds to it is the program's own (and the pseudo-terminal's,
// and the simulator thread's). Counters, for the README's figures:
//   line_s          the line's busy time: the bit times of every byte both ways
//   wall_s          the upload's wall time (ProgramSoundDecoder, connection and CV set included)
//   wall_per_line   wall_s / line_s (aim: at most 1.05)
//   sent_bytes      the bytes the PC sent over the line during the upload
//   image_bytes     the compiled image's length
//   sent_per_image  sent_bytes / image_bytes (blocks the erase already holds are not sent)
//   floor_per_line  the same over 256 bare page writes (header, answer, block, answer) straight
//                   on the port, without the program: what the pseudo-terminal and the simulator
//                   thread add by themselves
// Informational: never a gate.
#include <benchmark/benchmark.h>

#include "bench/bench_window.h"

#include <QElapsedTimer>
#include <memory>
#include <vector>

#include "devsim/decoder_presets.h"
#include "devsim/programmer.h"
#include "devsim/pty_transport.h"
#include "link/prog.h"
#include "link/sound_upload.h"
#include "platform/port_list.h"
#include "sound/memory_variant.h"
#include "sound/project_cv_set.h"
#include "sound/project_cv_upload.h"
#include "tests/support/compiled_project.h"

namespace {

constexpr int kSoundBytes = 256 * 1024;
constexpr int kSounds = 8;

devsim::ResidentDecoderConfig instantDecoder()
{
    devsim::ResidentDecoderConfig c = devsim::soundDecoderConfig(16);
    c.answerMs = 0;
    c.pageEraseMs = 0;
    c.sectorEraseMs = 0;
    return c;
}

devsim::ProgrammerConfig instantProgrammer()
{
    devsim::ProgrammerConfig c;
    c.answerDelayMs = 0;
    return c;
}

void BM_SoundUpload256KBAt115200(benchmark::State& state)
{
    BenchProgramFolder folder;
    platform::setPortsFolder(folder.path());
    platform::setSystemPortFallback(false);
    devsim::ResidentDecoder decoder(instantDecoder());
    devsim::Programmer programmer(instantProgrammer());
    programmer.setDecoder(&decoder);
    devsim::PtyTransport transport(programmer);
    transport.setPaced(true);
    std::string error;
    if (!transport.start(folder.path(), 7, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Eight sounds of 32 KB.
    const testsupport::CompiledProject project(std::vector<int>(kSounds, kSoundBytes / kSounds), kFlashSize16Mb,
                                               QStringLiteral("bench.kt2"));
    T_CVs cvs;
    cvs.Count = 200;
    cvs.SetDefaultValues(2);
    const LinkSettings link = {SciBaud::B115200, 976};
    SoundUploadSettings settings;
    settings.writeCVSet = [&](PROG& p) { return WriteCVSetForUpload(cvs, p, link, 3); };
    settings.imageSize = kFlashSize16Mb;
    settings.functionKeys.fill(0);

    PROG prog(7);
    prog.BaseDir = folder.path();   // where the CV write keeps the decoder's image meanwhile
    if (prog.ConnectAtChosenBaud(link) != 0) {
        state.SkipWithError("the decoder did not link");
        return;
    }
    double wallS = 0, lineS = 0, sent = 0;
    for (auto _ : state) {
        const devsim::PtyTransport::LineUse before = transport.lineUse();
        QElapsedTimer wall;
        wall.start();
        const int r = ProgramSoundDecoder(&prog, project.image.data(), project.length, settings);
        wallS += double(wall.nsecsElapsed()) / 1e9;
        const devsim::PtyTransport::LineUse after = transport.lineUse();
        lineS += double(after.busyNs - before.busyNs) / 1e9;
        sent += double(after.fromPc - before.fromPc);
        if (r != 1)
            state.SkipWithError("the upload failed");
    }
    // The floor: page writes with nothing of the program around them.
    const devsim::PtyTransport::LineUse before = transport.lineUse();
    QElapsedTimer wall;
    wall.start();
    const std::vector<uint8_t> block(256, 0x3C);
    for (int p = 0; p < 256; ++p) {
        const uint8_t header[5] = {0x12, 0x00, 0x10, uint8_t(p), 0x00};
        uint8_t answer = 0;
        prog.Purge();
        prog.hPort->write(header, 5, 1000);
        prog.hPort->read(&answer, 1, 1000);
        prog.hPort->write(block.data(), block.size(), 1000);
        prog.hPort->read(&answer, 1, 1000);
    }
    const double floorWallS = double(wall.nsecsElapsed()) / 1e9;
    const double floorLineS = double(transport.lineUse().busyNs - before.busyNs) / 1e9;

    const double runs = double(state.iterations());
    state.counters["floor_per_line"] = floorWallS / floorLineS;
    state.counters["line_s"] = lineS / runs;
    state.counters["wall_s"] = wallS / runs;
    state.counters["wall_per_line"] = wallS / lineS;
    state.counters["sent_bytes"] = sent / runs;
    state.counters["image_bytes"] = project.length;
    state.counters["sent_per_image"] = sent / runs / project.length;
    transport.stop();
    programmer.setDecoder(nullptr);
}
BENCHMARK(BM_SoundUpload256KBAt115200)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchApplication(argc, argv);
    runBenchmarks(argc, argv);
    return 0;
}
