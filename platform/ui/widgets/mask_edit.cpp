/*
 * Lets a line edit take edit masks written as "mask;save;blank" by translating them into a Qt
 * input mask and a list of positions that say, for each shown character, whether it is a literal
 * or an input slot. setEditMask parses the trailing save and blank fields, builds the Qt mask with
 * every literal escaped, and fills positions_. It then puts the previous content back through
 * Text() and setText(). Text() reads the displayed text position by position, and setText() builds
 * the whole displayed string the same way. Both fall back to plain QLineEdit text when positions_
 * is empty.
 */
#include "platform/ui/widgets/mask_edit.h"

namespace {

// The original's mask characters and Qt's equivalents.
QChar qtInputChar(QChar c)
{
    // Required and optional digits swap letters because Qt's '9' is a required digit and its '0'
    // an optional one. A null QChar marks a character with no Qt equivalent, and setEditMask then
    // makes it a literal.
    switch (c.unicode()) {
    case '0': return QLatin1Char('9');
    case '9': return QLatin1Char('0');
    case '#': return QLatin1Char('#');
    case 'L': return QLatin1Char('A');
    case 'l': return QLatin1Char('a');
    case 'A': return QLatin1Char('N');
    case 'a': return QLatin1Char('n');
    case 'C': return QLatin1Char('X');
    case 'c': return QLatin1Char('x');
    default: return QChar();
    }
}

// Digits count only below code 128, so digits from other scripts are refused. An unknown mask
// character refuses everything, and setText then leaves that position blank.
bool fitsInput(QChar c, QChar qtMaskChar)
{
    switch (qtMaskChar.unicode()) {
    case '9': case '0': return c.isDigit() && c.unicode() < 128;
    case '#': return (c.isDigit() && c.unicode() < 128) || c == QLatin1Char('+') || c == QLatin1Char('-');
    case 'A': case 'a': return c.isLetter();
    case 'N': case 'n': return c.isLetterOrNumber();
    case 'X': case 'x': return c.isPrint();
    default: return false;
    }
}

} // namespace

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) {}

void MaskEdit::setEditMask(const QString& mask)
{
    // Read before any field is reset, so the old text is taken with the old mask's layout.
    const QString oldText = Text();
    editMask_ = mask;
    positions_.clear();
    qtMask_.clear();
    saveLiterals_ = true;
    blank_ = QLatin1Char('_');

    QString body = mask;
    // The fields are taken from the end: "...;save;blank" or "...;save".
    const int last = body.lastIndexOf(QLatin1Char(';'));
    if (last >= 0) {
        // Example: for "00;1;_", last is 4 and prev is 2, giving save "1", blank '_' and body
        // "00". For "00;0" there is no prev, so save is "0" and body is "00".
        const int prev = last > 0 ? body.lastIndexOf(QLatin1Char(';'), last - 1) : -1;
        if (prev >= 0) {
            saveLiterals_ = body.mid(prev + 1, last - prev - 1) != QLatin1String("0");
            // An empty blank field keeps the '_' default.
            if (last + 1 < body.size())
                blank_ = body.at(last + 1);
            body.truncate(prev);
        } else {
            saveLiterals_ = body.mid(last + 1) != QLatin1String("0");
            body.truncate(last);
        }
    }

    QString qt;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (c == QLatin1Char('!'))
            continue;
        if (c == QLatin1Char('>') || c == QLatin1Char('<')) {
            // "<>" becomes Qt's '!', which turns case conversion off. A lone '>' or '<' passes
            // through unchanged. None of them adds a position.
            if (c == QLatin1Char('<') && i + 1 < body.size() && body.at(i + 1) == QLatin1Char('>')) {
                qt += QLatin1Char('!');
                ++i;
            } else {
                qt += c;
            }
            continue;
        }
        QChar literal;
        if (c == QLatin1Char('\\')) {
            // A trailing backslash has nothing to escape and ends the parse.
            if (i + 1 >= body.size())
                break;
            literal = body.at(++i);
        } else if (c == QLatin1Char('_')) {
            literal = QLatin1Char(' ');
        } else {
            const QChar in = qtInputChar(c);
            if (!in.isNull()) {
                positions_.push_back({false, in});
                qt += in;
                continue;
            }
            literal = c;
        }
        // Example: "00-00" becomes the Qt mask "99\-99", with two inputs, a literal '-' and two
        // more inputs.
        positions_.push_back({true, literal});
        qt += QLatin1Char('\\');
        qt += literal;
    }

    // Only a mask with no characters left after the fields gets here. The input mask is removed
    // and the old text is restored as plain text.
    if (positions_.empty()) {
        qtMask_.clear();
        setInputMask(QString());
        QLineEdit::setText(oldText);
        return;
    }
    qtMask_ = qt + QLatin1Char(';') + blank_;
    setInputMask(qtMask_);
    // This is MaskEdit::setText, so the old text is re-spread over the new positions.
    setText(oldText);
}

QString MaskEdit::Text() const
{
    if (positions_.empty())
        return QLineEdit::text();
    const QString shown = displayText();
    QString out;
    for (size_t i = 0; i < positions_.size(); ++i) {
        // A display shorter than the positions reads as placeholders.
        const QChar c = int(i) < shown.size() ? shown.at(int(i)) : blank_;
        if (positions_[i].literal) {
            if (saveLiterals_)
                out += positions_[i].ch;
        } else {
            // Example: mask "00-00;0;_" showing "12-__" gives "12  ", with the literal dropped and
            // each placeholder turned into a space.
            out += c == blank_ ? QLatin1Char(' ') : c;
        }
    }
    return out;
}

void MaskEdit::setText(const QString& text)
{
    if (positions_.empty()) {
        QLineEdit::setText(text);
        return;
    }
    // Build the whole shown text, position by position, and hand it to the mask in one go.
    QString shown;
    int k = 0;
    for (const Position& p : positions_) {
        if (p.literal) {
            // With saved literals, the text holds a character where each literal is. One character
            // is consumed whatever its value, and the mask's own literal is shown.
            if (saveLiterals_ && k < text.size())
                ++k;
            shown += p.ch;
            continue;
        }
        QChar c = k < text.size() ? text.at(k++) : blank_;
        // A space or a character the slot refuses shows the placeholder, so the position stays
        // empty.
        if (c == QLatin1Char(' ') || !fitsInput(c, p.ch))
            c = blank_;
        shown += c;
    }
    QLineEdit::setText(shown);
}
