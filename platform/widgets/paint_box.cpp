#include "platform/widgets/paint_box.h"

#include <QMouseEvent>
#include <QPainter>

PaintBox::PaintBox(QWidget* parent) : QWidget(parent), canvas_(&image_)
{
    setAttribute(Qt::WA_NoSystemBackground, false);
}

void PaintBox::paintImage()
{
    const QSize s = size().expandedTo(QSize(1, 1));
    if (image_.size() != s)
        image_ = QImage(s, QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    canvas_.setImage(&image_);
    emit OnPaint();
}

void PaintBox::Repaint()
{
    paintImage();
    repaintingFromImage_ = true;
    repaint();
    repaintingFromImage_ = false;
}

void PaintBox::paintEvent(QPaintEvent*)
{
    if (!repaintingFromImage_)
        paintImage();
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
