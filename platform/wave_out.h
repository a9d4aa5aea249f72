#pragma once
// Wave output: the default device, 16000 Hz, 8-bit unsigned, mono. Plays one buffer once or in
// a loop; stop() ends playback and completes the pending buffer. The completion callback runs
// on the audio thread: it must only post an event to the GUI thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class WaveOut {
public:
    using Completion = std::function<void()>;
    virtual ~WaveOut() = default;
    virtual bool open() = 0;           // false when there is no output device
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Starts playing data (copied or kept alive by the caller until completion); false when
    // the device is not open or already playing. done runs once when the buffer completes.
    virtual bool play(const uint8_t* data, size_t n, bool loop, Completion done) = 0;
    virtual void stop() = 0;
    virtual bool playing() const = 0;
};

// A player that really plays (PortAudio; its open() fails when there is no output device), or
// the installed factory's player when one is set. Making it probes nothing.
std::unique_ptr<WaveOut> makeWaveOut();
// A player without a device: open() fails, nothing ever plays.
std::unique_ptr<WaveOut> makeNullWaveOut();
void setWaveOutFactory(std::function<std::unique_ptr<WaveOut>()> factory);

// For tests: completes only when told to.
class FakeWaveOut : public WaveOut {
public:
    bool open() override { open_ = true; return true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool play(const uint8_t* data, size_t n, bool loop, Completion done) override;
    void stop() override;
    bool playing() const override { return playing_; }
    // Ends a once-played buffer as the device would (a looped one never ends by itself).
    void finish();
    size_t lastSize = 0;
    std::vector<uint8_t> lastData;  // a copy of the buffer last played
    bool lastLoop = false;
    int plays = 0;
private:
    bool open_ = false;
    bool playing_ = false;
    Completion done_;
};

} // namespace platform
