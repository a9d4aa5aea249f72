#pragma once
// T_SoundPlayer: the wave-output player (Session::SoundPlayer()): 16000 Hz, 8-bit unsigned,
// mono, on the default output device. It plays one sound at a time from an unscrambled copy
// that it owns until the output reports the buffer done; the end of a playback is told through
// playFinished.
#include <QObject>
#include <atomic>
#include <cstdint>
#include <memory>

namespace platform {
class WaveOut;
}

class T_SoundPlayer : public QObject {
    Q_OBJECT
public:
    T_SoundPlayer();
    ~T_SoundPlayer() override;
    T_SoundPlayer(const T_SoundPlayer&) = delete;
    T_SoundPlayer& operator=(const T_SoundPlayer&) = delete;

    // Opens the output device; 0 when it is open, else 1 (no device, or it is held). Kept in
    // Result. Play calls it when the output is not open yet.
    int Open();
    // Plays size scrambled samples once or in a loop. 1 when playback started; 0 when a sound
    // is already playing, there is nothing to play, or the output failed (Result is then 1).
    int Play(const uint8_t* data, int size, bool loop);
    // Ends playback at once (the pending buffer completes). 1 when the output was reset.
    int Stop();
    // A sound is playing (its copy is held).
    bool Playing() const { return HeaderData.load() != nullptr; }

    int Result = 0;     // result of the last output call: 0 ok, 1 failed
    int OpenCalls = 0;  // how often Open ran
    int StopCalls = 0;  // how often Stop ran

signals:
    // The end of a playback, told on the audio thread (or on the caller's, in Stop): a window
    // may only post itself an event from there.
    void playFinished();

private:
    // The output's done report: releases the copy and tells playFinished.
    void SoundPlayerCallback();

    std::unique_ptr<platform::WaveOut> out_;
    std::atomic<uint8_t*> HeaderData{nullptr};  // the unscrambled copy being played
};
