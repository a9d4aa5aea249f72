#pragma once
// The copies the program keeps in its folder of what it is about to erase in a decoder (the info
// page, the CV image), named by the time they were taken: <kind>-<yyyyMMdd-HHmmss>.bin, and a
// second one of the same second <kind>-<yyyyMMdd-HHmmss>-<n>.bin (n from 2), so that no copy is
// ever written over another: it may be the only record of what a decoder lost since.
#include <QDateTime>
#include <QString>
#include <optional>

// A free name in folder for a copy of kind ("DnHeader", "CVImage") taken now (the program's clock).
QString StampedCopyPath(const QString& folder, const QString& kind);

// When a copy of kind was taken, as its file name (without its folder) says; the number orders
// the copies of one second (1 for the first). Nothing for a name that is not such a copy's.
struct CopyStamp {
    QDateTime taken;
    int number = 1;
    bool operator<(const CopyStamp& other) const
    {
        return taken != other.taken ? taken < other.taken : number < other.number;
    }
};
std::optional<CopyStamp> StampOfCopy(const QString& fileName, const QString& kind);
