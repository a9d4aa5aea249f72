#include "platform/ui/widgets/cached_item_delegate.h"

#include <QAbstractScrollArea>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <cmath>

namespace {

// Everything an item's picture depends on.
struct ItemLook {
    QString text;
    QSize size;
    int state = 0;
    int features = 0;
    int checkState = 0;
    int alignment = 0;
    int elide = 0;
    int position = 0;
    int direction = 0;
    bool decorationSelected = false;
    QFont font;
    qint64 palette = 0;
    const void* style = nullptr;
    qreal dpr = 1;
    QRgb background = 0;

    bool operator==(const ItemLook&) const = default;
};

size_t qHash(const ItemLook& k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.size.width(), k.size.height(), k.state, k.features, k.checkState,
                      k.alignment, k.palette, k.background);
}

// The pictures of all views together, bounded by their bytes: a few pages of items. (Images
// rather than pixmaps: they may outlive the application object.)
QCache<ItemLook, QImage>& pictures()
{
    static QCache<ItemLook, QImage> cache(4 * 1024 * 1024);
    return cache;
}

// The plain colour the view shows under its items, or an invalid colour when there is none.
QColor plainBackground(const QWidget* view)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(view);
    const QWidget* viewport = area ? area->viewport() : nullptr;
    if (!viewport || !viewport->autoFillBackground())
        return {};
    const QBrush brush = viewport->palette().brush(viewport->backgroundRole());
    if (brush.style() != Qt::SolidPattern || !brush.isOpaque())
        return {};
    return brush.color();
}

} // namespace

void CachedItemDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem look(option);
    initStyleOption(&look, index);
    const QColor background = plainBackground(option.widget);
    const qreal dpr = p->device() ? p->device()->devicePixelRatio() : 0;
    // A copied picture matches the item only on whole device pixels: not on fractional scales.
    const bool plain = background.isValid() && dpr >= 1 && dpr == std::floor(dpr) && look.icon.isNull() && look.backgroundBrush.style() == Qt::NoBrush
                       && !index.data(Qt::ForegroundRole).isValid()
                       && !(look.features & (QStyleOptionViewItem::Alternate | QStyleOptionViewItem::HasDecoration));
    if (!plain || option.rect.isEmpty()) {
        QStyledItemDelegate::paint(p, option, index);
        return;
    }

    ItemLook key;
    key.text = look.text;
    key.size = option.rect.size();
    key.state = int(look.state);
    key.features = int(look.features);
    key.checkState = int(look.checkState);
    key.alignment = int(look.displayAlignment);
    key.elide = int(look.textElideMode);
    key.position = int(look.viewItemPosition);
    key.direction = int(look.direction);
    key.decorationSelected = look.showDecorationSelected;
    key.font = look.font;
    key.palette = look.palette.cacheKey();
    key.style = option.widget ? option.widget->style() : nullptr;
    key.dpr = dpr;
    key.background = background.rgba();

    if (const QImage* picture = pictures().object(key)) {
        p->drawImage(option.rect.topLeft(), *picture);
        return;
    }
    auto* picture = new QImage(option.rect.size() * key.dpr, QImage::Format_RGB32);
    picture->setDevicePixelRatio(key.dpr);
    picture->fill(background);
    {
        // The item is painted at its own place, so that it lies on the pixel grid as on screen.
        QPainter painter(picture);
        painter.translate(-option.rect.topLeft());
        QStyledItemDelegate::paint(&painter, option, index);
    }
    p->drawImage(option.rect.topLeft(), *picture);
    pictures().insert(key, picture, picture->sizeInBytes());
}

int CachedItemDelegate::cachedPictures()
{
    return int(pictures().count());
}
