#pragma once
// Placeholder: replaced by the full control.
#include <QListWidget>

class CheckListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CheckListBox(QWidget* parent = nullptr) : QListWidget(parent) {}
};
