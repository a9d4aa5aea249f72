#pragma once
// Drawing on a bitmap with the original's canvas semantics (GDI):
//   - Rectangle, FillRect and Ellipse take (left, top, right, bottom) with right and bottom
//     exclusive: Rectangle(0, 0, 10, 5) covers x 0..9, y 0..4;
//   - MoveTo / LineTo keep a pen position; LineTo draws up to, not including, its end point
//     and leaves the pen there;
//   - Rectangle and Ellipse outline with the pen and fill with the brush (unless the brush is
//     clear); FillRect fills with the brush only; TextOut puts the text's top-left corner at
//     (x, y) on the brush colour (none when the brush is clear).
// Colours are TColor (0x00BBGGRR). A Canvas does not own its image; it opens a QPainter per
// call, so the image may be used by others between calls. While a clip rectangle is set (a
// paint box sets the part being painted), nothing lands outside it.
#include "platform/ui/widgets/vcl.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>

struct CanvasPen {
    TColor Color = clBlack;
    int Width = 1;
};

struct CanvasBrush {
    TColor Color = clWhite;
    bool Clear = false; // the original's bsClear
};

class Canvas {
public:
    explicit Canvas(QImage* image = nullptr) : image_(image) {}
    void setImage(QImage* image) { image_ = image; }
    QImage* image() const { return image_; }

    CanvasPen Pen;
    CanvasBrush Brush;
    QFont Font;
    TColor FontColor = clBlack;

    QPoint PenPos() const { return pen_; }
    void MoveTo(int x, int y) { pen_ = QPoint(x, y); }
    void LineTo(int x, int y);
    void Rectangle(int left, int top, int right, int bottom);
    void FillRect(const QRect& r); // r as QRect(left, top, width, height)
    void FillRect(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    void TextOut(int x, int y, const QString& text);
    void Draw(int x, int y, const QImage& picture);
    // Fills the whole image (within the clip) with the brush colour (a fresh bitmap's background).
    void Clear();
    QColor Pixel(int x, int y) const;

    // The part of the image drawing may change: the clip rectangle, else the whole image.
    QRect ClipRect() const;
    void setClip(const QRect& r) { clip_ = r; }  // an empty rectangle removes the clip

private:
    void clipTo(QPainter& p) const;

    QImage* image_;
    QPoint pen_;
    QRect clip_;
};
