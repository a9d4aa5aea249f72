#pragma once
// A screen reader working the check boxes and radio buttons of a settings page with "toggle",
// the one action Qt offers it on a radio button.
#include <QList>
#include <functional>

class QAbstractButton;
class QWidget;
class T_BASIC_CVs;

namespace testsupport {

// Asks the button's accessible description for "toggle".
void accessibleToggle(QAbstractButton* button);

// Toggles every check box and radio button of pages through accessibility, one after the
// other, and expects each to act as one click: a button a click can change is clicked once,
// changes (a radio button ends checked) and stores what it shows, so that the pages drawn again
// from their list by redraw show the same marks; a display-only button (one a mouse click passes
// through) neither changes nor clicks. Returns the number of buttons clicked.
int expectTogglesStore(const QList<QWidget*>& pages, const std::function<void()>& redraw);
// The same for a decoder form's pages, drawn again from its list CV by CV.
int expectTogglesStore(const QList<QWidget*>& pages, T_BASIC_CVs& list);

} // namespace testsupport
