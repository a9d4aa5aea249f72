#pragma once
// Shared set-up for the CV list tests: a temporary folder, scripted dialogs, a CV form's
// controls wired the way every CV form wires them (the grid showing the list through its
// adapter), and .cvs images built byte by byte from the file's layout (independently of the
// writer).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "decoders/basic_cvs.h"
#include "decoders/ui/cvs_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/widgets/string_grid.h"
#include "widgets/widget_test_util.h"

namespace cvstest {

// A CV form's "CV" page: the grid, the description memo in its group box, the read-only box,
// and one more control to move the focus to.
struct CvForm {
    QWidget window;
    StringGrid* grid;
    QGroupBox* box;
    QPlainTextEdit* memo;
    QCheckBox* readOnly;
    QLineEdit* other;
    // The form's list; shared_ptr deletes it as the type it was made as.
    std::shared_ptr<T_BASIC_CVs> owner;
    T_BASIC_CVs* list = nullptr;
    std::unique_ptr<T_CVsGridAdapter> view;   // the grid's adapter to the list

    CvForm()
    {
        auto* lay = new QVBoxLayout(&window);
        grid = new StringGrid(&window);
        box = new QGroupBox(QStringLiteral("Описание"), &window);
        auto* boxLay = new QVBoxLayout(box);
        memo = new QPlainTextEdit(box);
        readOnly = new QCheckBox(QStringLiteral("Только для чтения"), box);
        boxLay->addWidget(memo);
        boxLay->addWidget(readOnly);
        other = new QLineEdit(&window);
        lay->addWidget(grid);
        lay->addWidget(box);
        lay->addWidget(other);
        window.resize(600, 500);
        grid->setEditing(true);
        CVs_InitGrid(grid);

        using platform::connectGuarded;
        connectGuarded(grid, &StringGrid::OnSelectCell, &window, [this](int, int row, bool&) {
            CVs_GridSelectCell(row, {grid, memo, box, readOnly}, list);
        });
        connectGuarded(grid, &StringGrid::OnExit, &window,
                       [this] { CVs_ApplyGridCell(grid->Tag(), grid, list); });
        connectGuarded(grid, &StringGrid::OnKeyPress, &window,
                       [this](char& key) { CVs_StringGridKeyPress(grid, key, list); });
        connectGuarded(grid, &StringGrid::OnKeyUp, &window, [this](int) { CVs_StringGridKeyUp(grid); });
    }

    // A new list on the grid: the old one goes first, then the new one is shown from the
    // start (Reset) and laid out.
    template <class List = T_BASIC_CVs>
    List* newList()
    {
        list = nullptr;
        view.reset();
        owner.reset();
        auto made = std::make_shared<List>();
        owner = made;
        view = std::make_unique<T_CVsGridAdapter>(grid, *made);
        list = made.get();
        list->Reset();
        list->ShowInGrid();
        return made.get();
    }

    // Selects column 1 of row and types text into it, as the user does.
    void type(int row, const QString& text)
    {
        wt::activate(&window);
        grid->setFocus();
        grid->setCurrent(kCVColDec, row);
        for (QChar c : text)
            wt::type(grid, c);
    }
};

// A test with its own folder and a dialog script that records every box.
class CVsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        previous_ = platform::dialogs::script();
        platform::dialogs::setScript(&script_);
    }
    void TearDown() override { platform::dialogs::setScript(previous_); }

    QString path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
    platform::dialogs::Script& dialogs() { return script_; }

    static QByteArray readBytes(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeBytes(const QString& p, const QByteArray& bytes)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

private:
    QTemporaryDir dir_;
    platform::dialogs::Script script_;
    platform::dialogs::Script* previous_ = nullptr;
};

// A .cvs image made from the layout: the 10000-byte header, then records appended as given.
// bytes() fills in the length field (plus lengthError) at the end.
class Image {
public:
    Image(int first, int count) : bytes_(10000, '\0')
    {
        put16(4, uint16_t(first));
        put16(6, uint16_t(count));
    }
    Image& text(int offset, const QByteArray& b)
    {
        bytes_.replace(offset, b.size(), b);
        return *this;
    }
    Image& record(int number, uint8_t defined, uint8_t flag2, uint8_t value, uint16_t row,
                  uint8_t readOnly, const QByteArray& description = {})
    {
        const int at = int(bytes_.size());
        bytes_.resize(at + 8);
        put16(at, uint16_t(number));
        bytes_[at + 2] = char(defined);
        bytes_[at + 3] = char(flag2);
        bytes_[at + 4] = char(value);
        put16(at + 5, row);
        bytes_[at + 7] = char(readOnly);
        bytes_.append(description).append('\0');
        return *this;
    }
    Image& raw(const QByteArray& b)
    {
        bytes_.append(b);
        return *this;
    }
    QByteArray bytes(int lengthError = 0) const
    {
        QByteArray out = bytes_;
        const uint32_t n = uint32_t(out.size() + lengthError);
        for (int i = 0; i < 4; ++i)
            out[i] = char((n >> (8 * i)) & 0xFF);
        return out;
    }

private:
    void put16(int at, uint16_t v)
    {
        bytes_[at] = char(v & 0xFF);
        bytes_[at + 1] = char(v >> 8);
    }
    QByteArray bytes_;
};

} // namespace cvstest
