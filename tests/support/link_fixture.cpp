/*
 * Implements the link fixture. open() either reopens the session's link or replaces the owned one,
 * then opens it on the simulator's port. linkDecoder() builds on open() by placing a decoder and
 * replaying the handshake. clearLogs() marks where trace() and elapsed() begin, and
 * programmerTrace() turns the programmer's log into comparable strings.
 */
#include "support/link_fixture.h"

#include "devsim/sim_log.h"

namespace testsupport {

PROG& LinkTest::open()
{
    if (sessionLink_) {
        link_ = &env.session->Prog();
    } else {
        prog_.reset();  // its exclusive hold on the port goes first
        prog_ = std::make_unique<PROG>();
        link_ = prog_.get();
        view.attach(*link_);
    }
    link_->OpenPort(env.comPort);
    link_->BaseDir = env.programDir();
    EXPECT_EQ(link_->Connected, 1);
    clearLogs();
    return *link_;
}

devsim::ResidentDecoder& LinkTest::linkDecoder(devsim::ResidentDecoderConfig config)
{
    // Read before config is moved into the simulator, since the handshake frames below still need
    // it.
    const uint8_t polarity = config.polarity;
    decoder_ = &sim().putOnTrack<devsim::ResidentDecoder>(std::move(config));
    PROG& p = open();
    const struct {
        Bytes frame;
        Bytes answer;
    } steps[] = {
        {{0x70, 0x05, 0x7C, 0x07, 253}, {'b', 'x'}},
        {{0x80, 0x02}, {'b'}},
        {{0x8A, 0x03, polarity}, {uint8_t(polarity + 2)}},
        {{0x81, 0x03, uint8_t(polarity + 3)}, {'b'}},
    };
    // Each frame must be answered with exactly as many bytes as expected within 2000 ms; otherwise
    // the failure names the frame.
    for (const auto& s : steps) {
        EXPECT_TRUE(p.Write(s.frame.data(), int(s.frame.size())));
        Bytes answer(s.answer.size());
        p.hPort->read(answer.data(), answer.size(), 2000);
        EXPECT_EQ(answer, s.answer) << "the link handshake failed at " << devsim::hex(s.frame);
    }
    // Matches the select frame's value, e.g. polarity 1 gives link id 4.
    p.LinkId = uint8_t(polarity + 3);
    clearLogs();
    return *decoder_;
}

void LinkTest::clearLogs()
{
    programmer().clearLogs();
    if (decoder_)
        decoder_->clearLog();
    start_ = sim().now();
}

Trace programmerTrace(const devsim::Programmer& programmer, bool framesOnly)
{
    Trace t;
    for (const devsim::LogEntry& e : programmer.log()) {
        using K = devsim::LogEntry::Kind;
        // With framesOnly, only frames, unknown bytes, bytes to the decoder and purges are kept;
        // line, break and other entries are skipped.
        if (framesOnly && e.kind != K::Frame && e.kind != K::Unknown && e.kind != K::ToDecoder
            && e.kind != K::Purge)
            continue;
        std::string s = devsim::kindName(e.kind);
        if (e.kind == K::Line)
            s += " " + std::to_string(e.line.baud) + "/" + std::to_string(e.line.stopBits);
        if (e.kind == K::Break)
            s += e.on ? " on" : " off";
        if (!e.bytes.empty())
            s += " " + devsim::hex(e.bytes);
        t.push_back(s);
    }
    return t;
}

Trace operator+(Trace a, const Trace& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace testsupport
