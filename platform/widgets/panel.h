#pragma once
// Placeholder: replaced by the full control.
#include <QFrame>

class Panel : public QFrame {
    Q_OBJECT
public:
    explicit Panel(QWidget* parent = nullptr) : QFrame(parent) {}
};
