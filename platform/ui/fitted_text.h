#pragma once
// Texts that name a file by its path in a room made for a usual name: a status line, a group's
// title. The path's folders give way: an ellipsis takes the middle of what lies between its
// first and last '/', so that the path's beginning, the file's name and the rest of the text
// stay, and no more is cut than the whole text needs to fit. The control's tooltip then holds
// the whole text.
#include <QString>
#include <functional>

class QGroupBox;
class QLabel;

namespace platform {

// Pixels a text leaves free beyond what its font needs: another desktop may render the same
// font a little wider.
constexpr int kTextSlack = 3;

// text with the middle of its path's folders cut as little as fits(text) needs; text itself
// when it fits already or names no folder, the folders cut whole when even that does not fit.
QString fittedText(const QString& text, const std::function<bool(const QString&)>& fits);

// Shows text in the label (word-wrapped over its lines when it wraps) or as the group's title,
// fitted to its room; the tooltip holds the whole text when it was cut, and nothing otherwise.
void setFittedText(QLabel* label, const QString& text);
void setFittedTitle(QGroupBox* box, const QString& title);

} // namespace platform
