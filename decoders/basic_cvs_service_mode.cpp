// The decoder forms' "read all" and "write all": the list's defined CVs in DCC service mode on
// the programming track. The write is the programmer's one list write (WriteServiceCVs) with the
// forms' options.
#include <algorithm>

#include "decoders/basic_cvs.h"
#include "platform/pump.h"

namespace {

// How long a failed list write's text stays before the call returns.
constexpr int kWriteErrorShowMs = 1000;

void showStatus(const Programmer::ListStatus& status, const QString& text, bool paintNow = false)
{
    if (status)
        status(text, paintNow);
}

// Runs handle(record, CV number) on each defined record of the list's run, in order, until one
// fails (-1); a record it leaves alone gives 0, one it handled 1. The number handled, or -1.
template <class List, class Handle>
int forEachDefinedCV(List& list, Handle handle)
{
    int count = 0;
    const int end = std::min(list.First + int(list.Count), T_BASIC_CVs::kMaxCVs);
    for (int i = std::max(int(list.First), 0); list.First >= 0 && i < end; ++i) {
        if (!list.Cv[i].Defined)
            continue;
        const int r = handle(list.Cv[i], i + 1);
        if (r < 0)
            return -1;
        count += r;
    }
    return count;
}

} // namespace

int T_BASIC_CVs::FirstBeyondServiceMode() const
{
    int beyond = 0;
    forEachDefinedCV(*this, [&](const T_BASIC_CV&, int number) {
        if (number <= Programmer::kLastServiceCV)
            return 0;
        beyond = number;
        return -1;
    });
    return beyond;
}

int T_BASIC_CVs::ReadCVList(Programmer& programmer, const Programmer::ListStatus& status)
{
    const BusyScope busy(programmer);
    // The port is held from the first frame to the last: the pump between the CVs must not let
    // another command, such as a station tick, in between.
    platform::PortOperation op;
    if (!op)
        return -1;
    if (const int beyond = FirstBeyondServiceMode()) {
        showStatus(status, Programmer::ServiceRangeText(beyond));
        return -1;
    }
    if (programmer.EnterServiceMode() != 0)
        return -1;
    return forEachDefinedCV(*this, [&](T_BASIC_CV& cv, int number) {
        showStatus(status, QStringLiteral("читаем CV#") + QString::number(number));
        platform::pumpMessages(1);
        // No reset packet between the CVs.
        const int value = programmer.ReadCVBits(number - 1);
        if (value < 0)
            return -1;
        cv.SetValue(value);
        return 1;
    });
}

int T_BASIC_CVs::WriteCVList(Programmer& programmer, const Programmer::ListStatus& status)
{
    CVListWrite write;
    forEachDefinedCV(*this, [&](const T_BASIC_CV& cv, int number) {
        write.cvs.push_back({number, cv.GetValue(), cv.ReadOnly != 0});
        return 0;
    });
    write.pumpEachCV = true;
    write.pauseOnErrorMs = kWriteErrorShowMs;
    const auto what = [](int number, uint8_t value) { return QStringLiteral("CV#%1=%2").arg(number).arg(value); };
    CVListProgress progress;
    progress.refused = [&](int number) { showStatus(status, Programmer::ServiceRangeText(number)); };
    progress.writing = [&](int number, uint8_t value) { showStatus(status, QStringLiteral("пишем ") + what(number, value)); };
    progress.failed = [&](int number, uint8_t value) {
        showStatus(status, QStringLiteral("Ошибка записи ") + what(number, value), true);
    };
    // Stored again, so that its hook and its grid row show what the decoder now holds.
    progress.written = [&](int number, uint8_t value) { Cv[number - 1].SetValue(value); };
    const int written = WriteServiceCVs(programmer, write, progress);
    return written < 0 ? -1 : written;
}
