#include "platform/ui/widgets/track_bar.h"

#include <QEvent>

TrackBar::TrackBar(QWidget* parent) : QSlider(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(1);
    connect(this, &QAbstractSlider::valueChanged, this, [this](int) { emit OnChange(); });
    syncDirection();
}

void TrackBar::setOrientation(Qt::Orientation o)
{
    QSlider::setOrientation(o);
    syncDirection();
}

void TrackBar::syncDirection()
{
    // Qt puts a vertical slider's minimum at the bottom; the original at the top.
    const bool vertical = orientation() == Qt::Vertical;
    if (invertedAppearance() != vertical)
        setInvertedAppearance(vertical);
    if (invertedControls() != vertical)
        setInvertedControls(vertical);
}

bool TrackBar::event(QEvent* e)
{
    // The orientation may also be set through QSlider (a .ui file does); catch up before the
    // bar is drawn or used.
    switch (e->type()) {
    case QEvent::Polish:
    case QEvent::Show:
    case QEvent::Paint:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        syncDirection();
        break;
    default:
        break;
    }
    return QSlider::event(e);
}
