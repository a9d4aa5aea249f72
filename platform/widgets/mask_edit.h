#pragma once
// Placeholder: replaced by the full control.
#include <QLineEdit>

class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
};
