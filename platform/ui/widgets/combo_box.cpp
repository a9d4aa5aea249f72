/*
 * ComboBox reports user choices through OnChange, from activated and from the line editor's
 * textEdited; hookEditor connects the editor once, and runs again before each popup because an
 * editor only exists once the box is editable. The setters use setCurrentIndex and setEditText,
 * which emit neither.
 */
#include "platform/ui/widgets/combo_box.h"

#include <QEvent>
#include <QLineEdit>

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this](int) { emit OnChange(); });
    hookEditor();
}

void ComboBox::hookEditor()
{
    // textEdited is the user's typing only; setEditText / setCurrentIndex do not emit it.
    if (hooked_ || !lineEdit())
        return;
    hooked_ = true;
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString&) { emit OnChange(); });
}

void ComboBox::setItemIndex(int i)
{
    // Out-of-range indexes clear the selection.
    if (i < -1 || i >= count())
        i = -1;
    setCurrentIndex(i);
}

void ComboBox::setText(const QString& text)
{
    const int i = findText(text, Qt::MatchExactly);
    if (i >= 0)
        setCurrentIndex(i);
    else if (isEditable())
        setEditText(text);
    else
        setCurrentIndex(-1);
}

QStringList ComboBox::Items() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << itemText(i);
    return out;
}

void ComboBox::showPopup()
{
    hookEditor();
    emit dropDown();
    QComboBox::showPopup();
}
