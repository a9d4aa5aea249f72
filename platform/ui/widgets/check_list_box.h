#pragma once
// A list of items that each carry a check box.
//   Checked(i) / setChecked(i, on)   the check mark of item i (false / ignored out of range);
//                                    setChecked never fires OnClickCheck
//   ItemIndex() / setItemIndex(i)    the selected item, -1 for none
//   addItem(text) etc.               every item added, also by a .ui file, gets a check box
//   Tag() / setTag(int)
// Signal: OnClickCheck() after the user toggled an item's check mark (mouse or space); the
// handler reads the states with Checked(i).
#include <QListWidget>

class CheckListBox : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE setTag)
public:
    explicit CheckListBox(QWidget* parent = nullptr);

    bool Checked(int i) const;
    void setChecked(int i, bool on);
    int ItemIndex() const { return currentRow(); }
    void setItemIndex(int i) { setCurrentRow(i); }

    int Tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

signals:
    void OnClickCheck();

private:
    void prepare(int first, int last);
    int tag_ = 0;
    bool silent_ = false;
};
