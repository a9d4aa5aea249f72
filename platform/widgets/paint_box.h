#pragma once
// Placeholder: replaced by the full control.
#include <QWidget>

class PaintBox : public QWidget {
    Q_OBJECT
public:
    explicit PaintBox(QWidget* parent = nullptr) : QWidget(parent) {}
};
