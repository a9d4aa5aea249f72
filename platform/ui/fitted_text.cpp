/*
 * Shortens a path inside a text. fittedText binary-searches how many folder characters to replace
 * by an ellipsis, asking a fits predicate at each step. setFittedText builds that predicate from a
 * label's text room, and setFittedTitle builds it from a group box's label rectangle; both put the
 * full text in the tooltip only when it was cut.
 */
#include "platform/ui/fitted_text.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace platform {

QString fittedText(const QString& text, const std::function<bool(const QString&)>& fits)
{
    if (fits(text))
        return text;
    // The folders: what lies between the path's first and last separator.
    const qsizetype first = text.indexOf(QLatin1Char('/'));
    const qsizetype last = text.lastIndexOf(QLatin1Char('/'));
    // A single '/', or two adjacent ones, leaves no folder characters to cut.
    if (first < 0 || last - first < 2)
        return text;
    const qsizetype folders = last - first - 1;
    // Example: for "/home/user/file", first=0, last=10, folders=9 and middle=5; cut(3) removes
    // "e/u" to give "/hom…ser/file", and cut(9) removes all of "home/user".
    const qsizetype middle = first + 1 + folders / 2;
    const auto cut = [&](qsizetype n) {
        const qsizetype from = middle - n / 2;
        return text.left(from) + QChar(0x2026) + text.mid(from + n);
    };
    // The fewest characters cut that fit: the text is the shorter the more are cut.
    qsizetype low = 1;
    qsizetype high = folders;
    if (!fits(cut(high)))
        return cut(high);
    // Invariant: cut(high) fits and every count below low does not, which assumes that a shorter
    // text never fits worse.
    while (low < high) {
        const qsizetype mid = (low + high) / 2;
        if (fits(cut(mid)))
            high = mid;
        else
            low = mid + 1;
    }
    return cut(low);
}

void setFittedText(QLabel* label, const QString& text)
{
    const QFontMetrics fm(label->font());
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                      -label->margin());
    // A framed label indents its text by half an x unless told otherwise.
    const int indent = label->indent() >= 0 ? label->indent()
                       : label->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    const int width = room.width() - indent - kTextSlack;
    const int flags = label->wordWrap() ? Qt::TextWordWrap : 0;
    const auto fits = [&](const QString& t) {
        // A rectangle 2^20 px tall lets wrapped text take as many lines as it needs, so its height
        // can then be compared with the room.
        const QRect need = fm.boundingRect(QRect(0, 0, width, 1 << 20), flags, t);
        return need.width() <= width && need.height() <= room.height();
    };
    const QString shown = fittedText(text, fits);
    label->setText(shown);
    // The empty tooltip on an uncut text clears one left by an earlier, longer text.
    label->setToolTip(shown == text ? QString() : text);
}

void setFittedTitle(QGroupBox* box, const QString& title)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.textAlignment = box->alignment();
    opt.lineWidth = 1;
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const auto fits = [&](const QString& t) {
        opt.text = t;
        const QRect r = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
        // right() is inclusive in QRect, so +1 gives the label's outer edge, which must stay
        // within the box's width with the slack added.
        return r.right() + 1 + kTextSlack <= box->width();
    };
    const QString shown = fittedText(title, fits);
    box->setTitle(shown);
    box->setToolTip(shown == title ? QString() : title);
}

} // namespace platform
