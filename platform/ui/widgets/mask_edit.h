#pragma once
// A masked edit that takes the original's edit masks, "mask;save;blank":
//   mask    '0' required digit, '9' optional digit, '#' optional digit or sign,
//           'L' / 'l' required / optional letter, 'A' / 'a' required / optional letter or
//           digit, 'C' / 'c' required / optional any character, '>' / '<' / "<>" upper /
//           lower / no case conversion, '\x' the literal x, '_' a literal blank, anything else
//           a literal character. Not supported: '!' (leading-blank trimming; ignored).
//   save    '1' (default): Text() includes the literal characters; '0': it leaves them out
//   blank   the placeholder shown in empty positions (default '_')
// Required positions are not enforced on leaving the edit.
//
//   EditMask() / setEditMask(mask)    also the property "EditMask" in .ui files
//   Text()      the original's text: one character per position, an empty position as a
//               blank ' ' (never the placeholder), literals as the save flag says. With the
//               mask "9999;1; " and "3" typed in the last position Text() is "   3".
//   setText(t)  fills the positions from t in order (a blank or placeholder leaves a position
//               empty; literals are skipped in t when saved); without a mask, plain text
//   Tag() / setTag(int)
// QLineEdit's textChanged serves as the original's OnChange (fires on every real change,
// programmatic ones included).
#include <QLineEdit>
#include <QString>
#include <vector>

class MaskEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString EditMask READ EditMask WRITE setEditMask)
    Q_PROPERTY(int Tag READ Tag WRITE setTag)
public:
    explicit MaskEdit(QWidget* parent = nullptr);

    QString EditMask() const { return editMask_; }
    void setEditMask(const QString& mask);

    QString Text() const;
    void setText(const QString& text);

    int Tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

    // The mask in Qt's inputMask syntax (for tests and diagnostics).
    QString qtMask() const { return qtMask_; }

private:
    struct Position {
        bool literal;
        QChar ch;   // the literal, or the Qt mask character of an input position
    };
    QString editMask_;
    QString qtMask_;
    std::vector<Position> positions_;
    bool saveLiterals_ = true;
    QChar blank_ = QLatin1Char('_');
    int tag_ = 0;
};
