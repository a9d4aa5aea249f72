/*
 * Drawing calls land on a borrowed QImage: each opens its own QPainter, clipped to clip_ through
 * clipTo, with colours converted by vcl::toQColor. pen_ is the one position MoveTo, LineTo and
 * TextOut share, and it moves even when there is no image. One-pixel lines are stepped pixel by
 * pixel against ClipRect instead of going through a painter.
 */
#include "platform/ui/widgets/canvas.h"

#include <QFontMetrics>
#include <cstdlib>

// With no image the result is empty, so every pixel test in LineTo fails; a 20×20 clip at (5, 5)
// on a 10×10 image becomes the 5×5 square at (5, 5).
QRect Canvas::ClipRect() const
{
    if (!image_)
        return {};
    return clip_.isEmpty() ? image_->rect() : clip_ & image_->rect();
}

void Canvas::clipTo(QPainter& p) const
{
    if (!clip_.isEmpty())
        p.setClipRect(clip_);
}

void Canvas::LineTo(int x, int y)
{
    const QPoint from = pen_;
    pen_ = QPoint(x, y);
    if (!image_ || image_->isNull())
        return;
    const QColor c = vcl::toQColor(Pen.Color);
    // A QPainter line with round caps also covers its end point; only one-pixel lines leave it
    // out.
    if (Pen.Width > 1) {
        QPainter p(image_);
        clipTo(p);
        p.setPen(QPen(c, Pen.Width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from, pen_);
        return;
    }
    // A one-pixel line, stepped as GDI does, without its last point.
    int x0 = from.x(), y0 = from.y();
    // Error-term stepping with dy negated: from (0, 0) to (3, 1) err starts at 2 and the loop
    // plots (0, 0), (1, 0), (2, 1), then stops on reaching (3, 1) without plotting it; a
    // zero-length line plots nothing.
    const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    int err = dx + dy;
    const QRect bounds = ClipRect();
    while (x0 != x || y0 != y) {
        // setPixelColor ignores painter clipping, so each pixel is tested against the clip here.
        if (bounds.contains(x0, y0))
            image_->setPixelColor(x0, y0, c);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::Rectangle(int left, int top, int right, int bottom)
{
    if (!image_ || image_->isNull() || right <= left || bottom <= top)
        return;
    QPainter p(image_);
    clipTo(p);
    const int w = Pen.Width < 1 ? 1 : Pen.Width;
    if (!Brush.Clear)
        p.fillRect(QRect(left, top, right - left, bottom - top), vcl::toQColor(Brush.Color));
    const QColor pc = vcl::toQColor(Pen.Color);
    // The outline lies inside the rectangle, w pixels wide on each side.
    p.fillRect(QRect(left, top, right - left, qMin(w, bottom - top)), pc);
    p.fillRect(QRect(left, qMax(top, bottom - w), right - left, qMin(w, bottom - top)), pc);
    p.fillRect(QRect(left, top, qMin(w, right - left), bottom - top), pc);
    p.fillRect(QRect(qMax(left, right - w), top, qMin(w, right - left), bottom - top), pc);
}

void Canvas::FillRect(const QRect& r)
{
    FillRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

void Canvas::FillRect(int left, int top, int right, int bottom)
{
    if (!image_ || image_->isNull() || right <= left || bottom <= top)
        return;
    QPainter p(image_);
    clipTo(p);
    p.fillRect(QRect(left, top, right - left, bottom - top), vcl::toQColor(Brush.Color));
}

void Canvas::Ellipse(int left, int top, int right, int bottom)
{
    if (!image_ || image_->isNull() || right <= left || bottom <= top)
        return;
    QPainter p(image_);
    clipTo(p);
    p.setPen(QPen(vcl::toQColor(Pen.Color), Pen.Width < 1 ? 1 : Pen.Width));
    if (Brush.Clear)
        p.setBrush(Qt::NoBrush);
    else
        p.setBrush(vcl::toQColor(Brush.Color));
    p.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

void Canvas::TextOut(int x, int y, const QString& text)
{
    if (!image_ || image_->isNull() || text.isEmpty())
        return;
    QPainter p(image_);
    clipTo(p);
    p.setFont(Font);
    const QFontMetrics fm(Font);
    if (!Brush.Clear)
        p.fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()),
                   vcl::toQColor(Brush.Color));
    p.setPen(vcl::toQColor(FontColor));
    // drawText takes the baseline, so the top edge at y is moved down by the ascent.
    p.drawText(QPoint(x, y + fm.ascent()), text);
    pen_ = QPoint(x + fm.horizontalAdvance(text), y);
}

void Canvas::Draw(int x, int y, const QImage& picture)
{
    if (!image_ || image_->isNull() || picture.isNull())
        return;
    QPainter p(image_);
    clipTo(p);
    p.drawImage(QPoint(x, y), picture);
}

void Canvas::Clear()
{
    if (!image_ || image_->isNull())
        return;
    if (clip_.isEmpty()) {
        image_->fill(vcl::toQColor(Brush.Color));
        return;
    }
    QPainter p(image_);
    // Source mode writes the brush colour as it is, alpha included, instead of blending it over
    // the old pixels.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(ClipRect(), vcl::toQColor(Brush.Color));
}

QColor Canvas::Pixel(int x, int y) const
{
    if (!image_ || !image_->rect().contains(x, y))
        return {};
    return image_->pixelColor(x, y);
}
