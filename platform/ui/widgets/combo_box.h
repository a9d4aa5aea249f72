#pragma once
// A combo box with the original's events:
//   dropDown()   just before the list opens (the handler may refill the items)
//   OnChange()     the user chose an item (even the one already shown) or, when editable,
//                  typed into the text; never on a programmatic change
//
//   ItemIndex() / setItemIndex(i)   current item, -1 for none; no OnChange
//   Text() / setText(t)             the shown text; setText selects the item with exactly that
//                                   text (or, when editable, shows the text); no OnChange
//   Items()                         the item texts
//   Tag() / setTag(int)
// Editable() follows QComboBox::isEditable (the original's csDropDown vs csDropDownList).
#include <QComboBox>
#include <QStringList>

class ComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE setTag)
public:
    explicit ComboBox(QWidget* parent = nullptr);

    int ItemIndex() const { return currentIndex(); }
    void setItemIndex(int i);
    QString Text() const { return currentText(); }
    void setText(const QString& text);
    QStringList Items() const;

    int Tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

    void showPopup() override;

signals:
    void dropDown();
    void OnChange();

private:
    void hookEditor();
    int tag_ = 0;
    bool hooked_ = false;
};
