#include "platform/ui/widgets/panel.h"

#include "platform/ui/widgets/drag_manager.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

Panel::Panel(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::NoFrame);
}

void Panel::setCaption(const QString& text)
{
    if (caption_ == text)
        return;
    caption_ = text;
    changed();
}

void Panel::setColor(TColor c)
{
    if (color_ == c)
        return;
    color_ = c;
    changed();
}

void Panel::setBevelOuter(Bevel b)
{
    if (bevel_ == b)
        return;
    bevel_ = b;
    changed();
}

void Panel::changed()
{
    picture_ = QPixmap();
    update();
}

void Panel::BeginDrag(bool immediate, int threshold)
{
    DragManager::beginDragAt(this, pressed_ ? pressGlobal_ : QCursor::pos(), immediate, threshold);
}

bool Panel::Dragging() const
{
    return DragManager::dragging() && DragManager::source() == this;
}

// A page holds dozens of panels and repaints them all whenever it comes into view; laying out
// and shaping the captions each time kept the event loop busy. A panel looks the same until one
// of its properties changes, so its picture is kept and copied.
void Panel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const qreal dpr = devicePixelRatioF();
    // A copied picture matches the panel only on whole device pixels: not on fractional scales.
    if (dpr != std::floor(dpr)) {
        paintPicture(p);
        return;
    }
    if (picture_.isNull() || picture_.size() != size() * dpr || picture_.devicePixelRatio() != dpr) {
        picture_ = QPixmap(size() * dpr);
        picture_.setDevicePixelRatio(dpr);
        QPainter painter(&picture_);
        paintPicture(painter);
    }
    p.drawPixmap(0, 0, picture_);
}

void Panel::changeEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::EnabledChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        picture_ = QPixmap();
        break;
    default:
        break;
    }
    QFrame::changeEvent(e);
}

void Panel::paintPicture(QPainter& p) const
{
    const QRect r = rect();
    p.fillRect(r, vcl::toQColor(color_));
    if (bevel_ != None && r.width() > 1 && r.height() > 1) {
        const QColor light = palette().color(QPalette::Light);
        const QColor dark = palette().color(QPalette::Dark);
        const QColor tl = bevel_ == Raised ? light : dark;
        const QColor br = bevel_ == Raised ? dark : light;
        p.setPen(tl);
        p.drawLine(r.left(), r.top(), r.right(), r.top());
        p.drawLine(r.left(), r.top(), r.left(), r.bottom());
        p.setPen(br);
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    }
    if (!caption_.isEmpty()) {
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::ButtonText));
        p.setFont(font());
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, caption_);
    }
}

void Panel::mousePressEvent(QMouseEvent* e)
{
    pressed_ = true;
    pressGlobal_ = e->globalPosition().toPoint();
    const QPoint p = e->position().toPoint();
    emit OnMouseDown(e->button(), p.x(), p.y());
    e->accept();
}

void Panel::mouseReleaseEvent(QMouseEvent* e)
{
    const bool wasPressed = pressed_;
    pressed_ = false;
    // A drag that ran ends in the drag manager, which keeps the release from reaching us.
    if (wasPressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit OnClick();
    e->accept();
}

void Panel::mouseDoubleClickEvent(QMouseEvent* e)
{
    pressed_ = true;
    pressGlobal_ = e->globalPosition().toPoint();
    if (e->button() == Qt::LeftButton)
        emit OnDblClick();
    const QPoint p = e->position().toPoint();
    emit OnMouseDown(e->button(), p.x(), p.y());
    e->accept();
}
