#pragma once
// A paint box: an area the owner draws in its OnPaint handler. It keeps an off-screen image of
// its size; OnPaint draws on that image through Canvas() (see canvas.h for the original's
// drawing rules), and the image is then shown. As on the original's screen, a paint covers
// only the part that needs it: during OnPaint the canvas is clipped to that part (ClipRect()),
// and the rest of the image keeps what was drawn before. Drawing on Canvas() outside OnPaint
// also lands on the image and shows after update() / Repaint().
//
//   Canvas()        the canvas over the image (pen, brush and pen position persist)
//   image()         the image as last painted (transparent where nothing was drawn)
//   Repaint()       paint the whole box now: clear the image, run OnPaint, show it (works
//                   offscreen too)
//   Tag() / setTag(int)
// Signals: OnPaint() each time the box is painted; OnMouseDown(button, x, y); OnClick().
#include "platform/ui/widgets/canvas.h"

#include <QImage>
#include <QWidget>

class PaintBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE setTag)
public:
    explicit PaintBox(QWidget* parent = nullptr);

    ::Canvas& Canvas() { return canvas_; }
    const QImage& image() const { return image_; }
    void Repaint();

    int Tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

signals:
    void OnPaint();
    void OnMouseDown(Qt::MouseButton button, int x, int y);
    void OnClick();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void paintImage(const QRect& area);

    QImage image_;
    ::Canvas canvas_;
    int tag_ = 0;
    bool repaintingFromImage_ = false;
};
