/*
 * Drives the platform wave output for one sound at a time. Open creates or reuses the output, and
 * Play copies and unscrambles the samples into HeaderData before handing that copy over.
 * SoundPlayerCallback frees the copy when the output reports it done. A non-null HeaderData marks
 * a playback in progress, so Play refuses a second sound until the callback or the destructor has
 * taken the copy back.
 */
#include "sound/sound_player.h"

#include <cstdlib>
#include <cstring>

#include "app/file_helpers.h"
#include "platform/wave_out.h"

T_SoundPlayer::T_SoundPlayer() = default;

T_SoundPlayer::~T_SoundPlayer()
{
    if (out_) {
        out_->stop();
        out_->close();
    }
    std::free(HeaderData.exchange(nullptr));
}

int T_SoundPlayer::Open()
{
    ++OpenCalls;
    // An output that could not be opened (no device, or one held by another program) is
    // looked for afresh.
    if (!out_ || !out_->isOpen())
        out_ = platform::makeWaveOut();
    Result = out_->open() ? 0 : 1;
    return Result;
}

int T_SoundPlayer::Play(const uint8_t* data, int size, bool loop)
{
    if (HeaderData.load() || !data || size <= 0)
        return 0;
    if ((!out_ || !out_->isOpen()) && Open() != 0)
        return 0;
    auto* copy = static_cast<uint8_t*>(std::malloc(size_t(size)));
    if (!copy)
        return 0;
    std::memcpy(copy, data, size_t(size));
    XorWithKey(copy, size, SoundDataKey);
    HeaderData.store(copy);
    if (!out_->play(copy, size_t(size), loop, [this] { SoundPlayerCallback(); })) {
        Result = 1;
        std::free(HeaderData.exchange(nullptr));
        return 0;
    }
    Result = 0;
    return 1;
}

int T_SoundPlayer::Stop()
{
    ++StopCalls;
    if (!out_ || !out_->isOpen())
        return 0;
    out_->stop();
    return 1;
}

void T_SoundPlayer::SoundPlayerCallback()
{
    // Because of the exchange, only one caller ever gets the copy, so a second done report, or one
    // racing the destructor, frees nothing twice.
    uint8_t* copy = HeaderData.exchange(nullptr);
    if (!copy)
        return;
    std::free(copy);
    emit playFinished();
}
