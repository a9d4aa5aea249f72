#pragma once
// An item delegate that keeps the picture of every item it paints and shows it again while
// the item looks the same.
//
// An item view repaints all its visible items whenever its page comes into view, and the
// style lays out, elides and shapes each item's text anew every time (tens of thousands of
// instructions an item). A page of check-list boxes holds hundreds of items: painting them
// kept the event loop, and with it the station timer, busy for tens of milliseconds.
//
// An item's picture is a function of what its style option carries (text, check state, state
// flags, size, font, palette, alignment, elision), of the style and of the plain colour of the
// view's background under it; equal looks give equal pictures, so the picture is drawn once
// on that background, exactly as the view would have drawn it, and copied afterwards. Items
// that carry an icon, a brush or a text colour of their own, alternate rows and views whose
// background is not one plain colour are painted directly.
#include <QStyledItemDelegate>

class CachedItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // How many pictures are kept (for tests).
    static int cachedPictures();
};
