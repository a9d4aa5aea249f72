#pragma once
// The original's integer conversions, one definition for the whole program: optional blanks
// around the number, an optional sign, decimal digits, or the hex forms "$1F" / "0x1F".
#include <QString>
#include <stdexcept>

namespace platform {

// Raised by StrToInt; the handler guard shows it as "'<text>' is not a valid integer value"
// in a box captioned "Fonarix2".
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& text);
    QString message() const;
};

// Strict: throws EConvertError for anything that is not a whole number in int's range.
int StrToInt(const QString& text);
// Defaulting: def for anything StrToInt would refuse.
int StrToIntDef(const QString& text, int def);
// Defaulting, but a whole number beyond int's range, however many digits it has, is taken as
// int's nearest limit: typed into an edit, it is a large number, not something else.
int StrToIntClampedDef(const QString& text, int def);
// True and the value in *out when StrToInt would succeed.
bool TryStrToInt(const QString& text, int* out);

// A number as typed into an edit, converted once: its value when the text is a whole number.
// The text stays for the conversion error that a strict reading of a bad one raises.
struct TypedInt {
    QString text;
    bool valid = false;
    int value = 0;       // 0 unless valid

    static TypedInt of(const QString& text);
    // StrToInt of the text: the value, or EConvertError.
    int strict() const;
    // StrToIntDef of the text.
    int orDefault(int def) const { return valid ? value : def; }
};

} // namespace platform
