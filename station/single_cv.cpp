#include "station/single_cv.h"

#include "link/programmer.h"

int ReadSingleCV(Programmer& programmer, int number)
{
    // The service-mode start switches the station off first.
    if (programmer.EnterServiceMode() != 0)
        return kSingleCVNoServiceMode;
    const int value = programmer.ReadCV(number - 1);
    programmer.StationOff();
    return value < 0 ? kSingleCVFailed : value;
}

int WriteSingleCV(Programmer& programmer, int number, uint8_t value)
{
    // The programmer's list write with this one CV; the station stops again after it, as after
    // a read.
    CVListWrite write;
    write.cvs = {{number, value}};
    write.stationOffAfter = true;
    const int written = WriteServiceCVs(programmer, write, {});
    if (written == -1)
        return kSingleCVNoServiceMode;
    return written < 0 ? kSingleCVFailed : 0;
}
