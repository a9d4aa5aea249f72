#include "platform/wave_out.h"

#include <portaudio.h>

#include <atomic>
#include <mutex>
#include <utility>

namespace platform {

namespace {

constexpr double kSampleRate = 16000.0;
constexpr uint8_t kSilence = 0x80;  // the middle of unsigned 8-bit samples

class NullWaveOut : public WaveOut {
public:
    bool open() override { return false; }
    void close() override {}
    bool isOpen() const override { return false; }
    bool play(const uint8_t*, size_t, bool, Completion) override { return false; }
    void stop() override {}
    bool playing() const override { return false; }
};

// The default output device through PortAudio. The samples are copied, so the caller may
// release its buffer at once; the completion runs once per played buffer, on the audio
// thread when the buffer ends by itself and on the caller's thread at the latest when stop()
// returns.
class PortAudioWaveOut : public WaveOut {
public:
    ~PortAudioWaveOut() override { close(); }

    bool open() override
    {
        if (stream_)
            return true;
        if (Pa_Initialize() != paNoError)
            return false;
        PaStreamParameters out{};
        out.device = Pa_GetDefaultOutputDevice();
        const PaDeviceInfo* info = out.device == paNoDevice ? nullptr : Pa_GetDeviceInfo(out.device);
        if (!info) {
            Pa_Terminate();
            return false;
        }
        out.channelCount = 1;
        out.sampleFormat = paUInt8;
        out.suggestedLatency = info->defaultLowOutputLatency;
        if (Pa_OpenStream(&stream_, nullptr, &out, kSampleRate, paFramesPerBufferUnspecified,
                          paClipOff, &PortAudioWaveOut::fill, this) != paNoError) {
            stream_ = nullptr;
            Pa_Terminate();
            return false;
        }
        Pa_SetStreamFinishedCallback(stream_, &PortAudioWaveOut::finished);
        return true;
    }

    void close() override
    {
        if (!stream_)
            return;
        stop();
        Pa_CloseStream(stream_);
        stream_ = nullptr;
        Pa_Terminate();
    }

    bool isOpen() const override { return stream_ != nullptr; }

    bool play(const uint8_t* data, size_t n, bool loop, Completion done) override
    {
        if (!stream_ || !data || n == 0 || pending_.load())
            return false;
        // A buffer that ended by itself leaves the stream inactive but not stopped.
        if (Pa_IsStreamStopped(stream_) == 0)
            Pa_StopStream(stream_);
        {
            std::lock_guard lock(mutex_);
            samples_.assign(data, data + n);
            pos_ = 0;
            loop_ = loop;
            done_ = std::move(done);
        }
        pending_ = true;
        if (Pa_StartStream(stream_) != paNoError) {
            std::lock_guard lock(mutex_);
            pending_ = false;
            done_ = nullptr;
            samples_.clear();
            return false;
        }
        return true;
    }

    void stop() override
    {
        if (!stream_)
            return;
        if (Pa_IsStreamStopped(stream_) == 0)
            Pa_AbortStream(stream_);
        // Host APIs report the end through the finished callback; this covers one that did not.
        complete();
    }

    bool playing() const override { return pending_.load(); }

private:
    static int fill(const void*, void* output, unsigned long frames,
                    const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* self)
    {
        auto* me = static_cast<PortAudioWaveOut*>(self);
        auto* out = static_cast<uint8_t*>(output);
        std::lock_guard lock(me->mutex_);
        const size_t n = me->samples_.size();
        for (unsigned long i = 0; i < frames; ++i) {
            if (me->pos_ >= n) {
                if (me->loop_ && n > 0) {
                    me->pos_ = 0;
                } else {
                    for (; i < frames; ++i)
                        out[i] = kSilence;
                    return paComplete;
                }
            }
            out[i] = me->samples_[me->pos_++];
        }
        return paContinue;
    }

    static void finished(void* self) { static_cast<PortAudioWaveOut*>(self)->complete(); }

    void complete()
    {
        if (!pending_.exchange(false))
            return;
        Completion done;
        {
            std::lock_guard lock(mutex_);
            done = std::move(done_);
            done_ = nullptr;
        }
        if (done)
            done();
    }

    PaStream* stream_ = nullptr;
    std::mutex mutex_;
    std::vector<uint8_t> samples_;
    size_t pos_ = 0;
    bool loop_ = false;
    Completion done_;
    std::atomic<bool> pending_{false};
};

std::function<std::unique_ptr<WaveOut>()>& installedFactory()
{
    static std::function<std::unique_ptr<WaveOut>()> f;
    return f;
}

} // namespace

std::unique_ptr<WaveOut> makeNullWaveOut()
{
    return std::make_unique<NullWaveOut>();
}

std::unique_ptr<WaveOut> makeWaveOut()
{
    if (auto& f = installedFactory())
        return f();
    // Nothing is probed here: the player's open() looks for the device, and fails without one.
    return std::make_unique<PortAudioWaveOut>();
}

void setWaveOutFactory(std::function<std::unique_ptr<WaveOut>()> factory)
{
    installedFactory() = std::move(factory);
}

bool FakeWaveOut::play(const uint8_t* data, size_t n, bool loop, Completion done)
{
    if (!open_ || playing_ || !data || n == 0)
        return false;
    lastData.assign(data, data + n);
    lastSize = n;
    lastLoop = loop;
    ++plays;
    playing_ = true;
    done_ = std::move(done);
    return true;
}

void FakeWaveOut::stop()
{
    if (!playing_)
        return;
    playing_ = false;
    Completion done = std::move(done_);
    done_ = nullptr;
    if (done)
        done();
}

void FakeWaveOut::finish()
{
    if (playing_ && !lastLoop)
        stop();
}

} // namespace platform
