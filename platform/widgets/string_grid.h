#pragma once
// Placeholder: replaced by the full control.
#include <QTableWidget>

class StringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr) : QTableWidget(parent) {}
};
