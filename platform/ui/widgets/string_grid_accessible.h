#pragma once
// The string grid as assistive technology sees it: a table whose column headers are the grid's
// fixed rows and whose rows are the rows below them, and nothing else.
//
// Qt describes a table view by its model: the fixed rows, which the grid keeps as its first
// rows (hidden in the view, drawn by its header), would be the table's first rows, and its
// column headers would be the model's numbers 1, 2, 3... Here a column's header is its title
// (the texts of the fixed rows in that column), and row 0 of the table is the grid's first row
// below them.
//
// Children, in this order: one column header per column (none when the grid has no fixed
// row), then the cells row by row. Each cell answers as a table cell (its row and column in
// that table, its column header), is selected and focused as the grid's current cell is, and
// is named by its text (the in-place editor's while it is open).

class StringGrid;

namespace platform {

// Installs the description for every string grid; the first grid made does it, and a call
// again does nothing.
void installStringGridAccessibility();

// The index, among the grid's accessible children, of the cell in grid column c and grid row
// r; -1 for a fixed cell or one outside the grid.
int stringGridAccessibleChild(const StringGrid& grid, int c, int r);

} // namespace platform
