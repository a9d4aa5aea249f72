#pragma once
// Names and texts in files and on the wire are Windows-1251; the UI is Unicode.
// Convert at the boundary; cut fixed-size fields after encoding.
#include <QByteArray>
#include <QString>

namespace platform {

// Encodes text; a character cp1251 cannot hold becomes '?' and clears *ok.
QByteArray toCp1251(const QString& text, bool* ok = nullptr);
bool fitsCp1251(const QString& text);
// The first character of text that cp1251 cannot hold (both units of a pair); empty when all fit.
QString firstNonCp1251(const QString& text);
QString fromCp1251(const char* data, qsizetype n);
QString fromCp1251(const QByteArray& bytes);
// The text of a zero-terminated field of at most n bytes (no zero: all n bytes).
QString fromCp1251Field(const unsigned char* field, qsizetype n);

} // namespace platform
