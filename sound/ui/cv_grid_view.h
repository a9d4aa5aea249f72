#pragma once
// The project CV set on a grid (the main window's CVs_StringGrid): row n shows CV n (number,
// decimal, hex and binary value, description) under a header row, one row for each CV in use.
// It follows the set's signals from construction on.
#include <QObject>
#include <cstdint>

class StringGrid;
class T_CVs;
struct T_CV;

class CVGridView : public QObject {
    Q_OBJECT
public:
    CVGridView(T_CVs& cvs, StringGrid& grid, QObject* parent = nullptr);

    // The grid's columns.
    enum Column { ColNumber, ColDec, ColHex, ColBin, ColDesc };
    // The Hex and Bin cells of a row for a value 0..255.
    static void ShowHexBin(StringGrid& grid, int row, uint8_t value);
    // The Dec, Hex and Bin cells of the CV's row as the CV holds it: blank while it is unknown.
    static void ShowValue(StringGrid& grid, const T_CV& cv);

private:
    // A reset CV shows blank value cells; a stored one its value, written only when the row
    // shows another (an unchanged value keeps whatever the row shows, the description too).
    void showRow(int number);
    void showDescriptions();
    void showRowCount();

    T_CVs& cvs_;
    StringGrid& grid_;
};
