#include "platform/ui/widgets/check_list_box.h"

#include "platform/ui/widgets/cached_item_delegate.h"

namespace {
// The last check state OnClickCheck knows of, so that other item changes (text, colour)
// are not taken for clicks.
constexpr int KnownStateRole = Qt::UserRole + 0x4C;
}

CheckListBox::CheckListBox(QWidget* parent) : QListWidget(parent)
{
    // Every item is a check box and one line of text: one size fits all, and a page of these
    // lists comes into view without measuring each item's text again.
    setUniformItemSizes(true);
    setItemDelegate(new CachedItemDelegate(this));
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { prepare(first, last); });
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) {
        const bool on = it->checkState() == Qt::Checked;
        if (it->data(KnownStateRole).toBool() == on)
            return;
        it->setData(KnownStateRole, on);
        if (!silent_)
            emit OnClickCheck();
    });
}

void CheckListBox::prepare(int first, int last)
{
    const bool was = silent_;
    silent_ = true;
    for (int i = first; i <= last; ++i) {
        QListWidgetItem* it = item(i);
        if (!it)
            continue;
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        if (it->data(Qt::CheckStateRole).isNull())
            it->setCheckState(Qt::Unchecked);
        it->setData(KnownStateRole, it->checkState() == Qt::Checked);
    }
    silent_ = was;
}

bool CheckListBox::Checked(int i) const
{
    const QListWidgetItem* it = item(i);
    return it && it->checkState() == Qt::Checked;
}

void CheckListBox::setChecked(int i, bool on)
{
    QListWidgetItem* it = item(i);
    if (!it)
        return;
    const bool was = silent_;
    silent_ = true;
    it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    silent_ = was;
}
