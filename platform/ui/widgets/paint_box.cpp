#include "platform/ui/widgets/paint_box.h"

#include <QMouseEvent>
#include <QPainter>

PaintBox::PaintBox(QWidget* parent) : QWidget(parent), canvas_(&image_)
{
    setAttribute(Qt::WA_NoSystemBackground, false);
}

void PaintBox::paintImage(const QRect& area)
{
    const QSize s = size().expandedTo(QSize(1, 1));
    QRect clip = area;
    if (image_.size() != s) {
        image_ = QImage(s, QImage::Format_ARGB32_Premultiplied);
        clip = image_.rect();  // a new image holds nothing worth keeping
    }
    clip &= image_.rect();
    {
        QPainter p(&image_);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(clip, Qt::transparent);
    }
    canvas_.setImage(&image_);
    canvas_.setClip(clip);
    emit OnPaint();
    canvas_.setClip(QRect());
}

void PaintBox::Repaint()
{
    paintImage(rect());
    repaintingFromImage_ = true;
    repaint();
    repaintingFromImage_ = false;
}

// Only the part that needs painting is cleared and drawn by the owner (the painter below is
// clipped to it as well): a box inside a scroll box, as the scheme diagram, is several times
// wider than what shows of it.
void PaintBox::paintEvent(QPaintEvent* e)
{
    if (!repaintingFromImage_)
        paintImage(e->rect());
    QPainter p(this);
    p.drawImage(QPoint(0, 0), image_);
}

void PaintBox::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    emit OnMouseDown(e->button(), p.x(), p.y());
}

void PaintBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit OnClick();
}
