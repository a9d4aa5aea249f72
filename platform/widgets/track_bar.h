#pragma once
// Placeholder: replaced by the full control.
#include <QSlider>

class TrackBar : public QSlider {
    Q_OBJECT
public:
    explicit TrackBar(QWidget* parent = nullptr) : QSlider(parent) {}
};
