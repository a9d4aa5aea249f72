// Kept item pictures must never show a stale look: a view with the caching delegate looks,
// pixel for pixel, like a twin painted by the style directly, before and after every change.
#include "platform/ui/widgets/cached_item_delegate.h"
#include "platform/ui/widgets/check_list_box.h"
#include "widget_test_util.h"

#include <gtest/gtest.h>

#include <QStyledItemDelegate>
#include <QTableWidget>
#include <cmath>
#include <functional>

namespace {

// Two views built by the same fill: kept keeps whatever delegate it has after fill, while plain is
// given a plain QStyledItemDelegate, so any pixel difference between them comes from the caching.
template <class View>
struct Twins {
    View kept, plain;
    explicit Twins(const std::function<void(View&)>& fill)
    {
        for (View* v : {&kept, &plain}) {
            v->resize(220, 130);
            fill(*v);
            v->show();
        }
        // Set after fill so that it replaces a CachedItemDelegate that fill installs, as the table
        // test does.
        plain.setItemDelegate(new QStyledItemDelegate(&plain));
        // Lets both views be laid out and painted before the first comparison.
        QApplication::processEvents();
    }
    // Each change goes to both views in the same order, so they stay twins.
    void change(const std::function<void(View&)>& f)
    {
        f(kept);
        f(plain);
    }
    bool lookAlike() { return kept.grab().toImage() == plain.grab().toImage(); }
};

template <class View>
using Step = std::pair<const char*, std::function<void(View&)>>;

TEST(CachedItemDelegate, CheckListLooksAsTheStylePaintsItAfterEveryChange)
{
    Twins<CheckListBox> t([](CheckListBox& l) {
        l.addItems({QStringLiteral("Выход 1"), QStringLiteral("Выход 2"), QStringLiteral("Выход 3")});
    });
    // The check list box must bring the caching delegate itself; otherwise the test would compare
    // two plain delegates.
    ASSERT_TRUE(dynamic_cast<CachedItemDelegate*>(t.kept.itemDelegate()));
    ASSERT_TRUE(t.lookAlike());
    const QImage first = t.kept.grab().toImage();

    const Step<CheckListBox> steps[] = {
        {"check", [](CheckListBox& l) { l.setChecked(1, true); }},
        {"text", [](CheckListBox& l) { l.item(2)->setText(QStringLiteral("Выход 8")); }},
        {"current", [](CheckListBox& l) { l.setCurrentRow(0); }},
        {"uncheck", [](CheckListBox& l) { l.setChecked(1, false); }},
        {"disabled", [](CheckListBox& l) { l.setEnabled(false); }},
    };
    for (const auto& [what, f] : steps) {
        t.change(f);
        EXPECT_TRUE(t.lookAlike()) << what;
    }
    // Guards against views that never repaint: equal twins that are still unchanged since the
    // first grab would pass every step.
    EXPECT_NE(t.kept.grab().toImage(), first) << "the changes show";

    // The same looks again cost no new pictures (none are kept on a fractional scale).
    const int kept = CachedItemDelegate::cachedPictures();
    const qreal dpr = t.kept.devicePixelRatioF();
    // Pictures are kept exactly when the device pixel ratio is a whole number, so at 1.0 some
    // exist and at 1.5 none do.
    EXPECT_EQ(kept > 0, dpr == std::floor(dpr));
    t.kept.grab();
    // A repeat grab with nothing changed must reuse the kept pictures rather than add new ones.
    EXPECT_EQ(CachedItemDelegate::cachedPictures(), kept);
}

TEST(CachedItemDelegate, TableLooksAsTheStylePaintsItAfterEveryChange)
{
    Twins<QTableWidget> t([](QTableWidget& g) {
        g.setItemDelegate(new CachedItemDelegate(&g));
        g.setRowCount(4);
        g.setColumnCount(3);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                g.setItem(r, c, new QTableWidgetItem(QString::number(r * 3 + c)));
    });
    ASSERT_TRUE(t.lookAlike());

    const Step<QTableWidget> steps[] = {
        {"current", [](QTableWidget& g) { g.setCurrentCell(1, 1); }},
        {"text", [](QTableWidget& g) { g.item(1, 1)->setText(QStringLiteral("255")); }},
        {"another current", [](QTableWidget& g) { g.setCurrentCell(2, 0); }},
        {"wider column", [](QTableWidget& g) { g.setColumnWidth(0, 120); }},
        // An item with a colour of its own is painted directly, and correctly.
        {"own colour", [](QTableWidget& g) { g.item(0, 2)->setForeground(Qt::red); }},
    };
    for (const auto& [what, f] : steps) {
        t.change(f);
        EXPECT_TRUE(t.lookAlike()) << what;
    }
}

} // namespace
