#pragma once
// A panel as the original's forms use it: a raised box with a centred caption, a background
// colour in the original's 0x00BBGGRR form, an integer Tag, and mouse events for the handlers
// that open a sound table (double click) or start dragging it (mouse down + BeginDrag).
//
//   Caption() / setCaption(text)     centred text (also the Qt property "caption"/"text")
//   Color() / setColor(TColor)       background; clBtnFace (the default) follows the palette
//   Tag() / setTag(int)              the property "Tag" (tag.h's Tag()/SetTag() reach it too)
//   BevelOuter() / setBevelOuter()   Raised (default), Lowered or None
//   BeginDrag(immediate, threshold)  start a drag with this panel as the source (drag_manager.h)
//   Dragging()                       a drag from this panel is pending or running
// Signals: OnMouseDown(button, x, y) on every press (a double click's second press included,
// after OnDblClick), OnClick() on a release over the panel that ended no drag, OnDblClick().
#include "platform/ui/widgets/vcl.h"

#include <QFrame>
#include <QPixmap>
#include <QString>

class Panel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString caption READ Caption WRITE setCaption)
    Q_PROPERTY(QString text READ Caption WRITE setText)
    Q_PROPERTY(int Tag READ Tag WRITE setTag)
public:
    enum Bevel { None, Lowered, Raised };

    explicit Panel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void setCaption(const QString& text);
    void setText(const QString& text) { setCaption(text); }

    TColor Color() const { return color_; }
    void setColor(TColor c);

    int Tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    Bevel BevelOuter() const { return bevel_; }
    void setBevelOuter(Bevel b);

    void BeginDrag(bool immediate = false, int threshold = 1);
    bool Dragging() const;

signals:
    void OnMouseDown(Qt::MouseButton button, int x, int y);
    void OnClick();
    void OnDblClick();

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void changed();
    void paintPicture(QPainter& p) const;

    QString caption_;
    int tag_ = 0;
    TColor color_ = clBtnFace;
    Bevel bevel_ = Raised;
    QPoint pressGlobal_;
    bool pressed_ = false;
    QPixmap picture_;  // the panel as last painted; empty once a property changed
};
