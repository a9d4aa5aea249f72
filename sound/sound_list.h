#pragma once
// How the sound list (ListFiles_StringGrid) shows its rows: the empty-slot mark in column 0
// and the length in seconds.
#include <QString>
#include <cstdint>

// Column 0 of a row whose slot holds no sound.
inline const QString kEmptyRow = QStringLiteral("...");

// Seconds at 16000 samples per second, as the list shows them: point as decimal separator,
// no trailing zeros, at most 5 characters. size / 16000 has at most seven decimals, so the
// fixed form is exact before it is cut.
QString secondsText(int64_t size);
