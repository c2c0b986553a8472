// The row or column of the grid that holds a point, as the player's probes find it.
#pragma once

// The cell of coordinate `at` (pixels from the grid's top or left edge) in a line of `cells`
// cells 10 pixels wide: false outside the grid. The game divides the coordinate by 10 and
// truncates toward zero, so a point less than a cell above or left of the grid still lies in
// cell 0. Truncating first and dividing the whole number gives the same cell for every double,
// without a division: the quotient in double is rounded, but a coordinate below a multiple 10k
// lies at least the spacing of doubles just below 10k from it, a tenth of which is more than
// half the spacing just below k (the spacing at 10k is 8 to 16 times that at k), so the rounded
// quotient never reaches k; a multiple of 10 divides exactly. The same holds at the edges -1 and
// `cells`, so the bounds can be tested on the coordinate itself.
inline bool grid_cell(double at, int cells, int& cell) {
    if (!(at > -10.0 && at < 10.0 * cells)) return false;
    cell = static_cast<int>(at) / 10;
    return true;
}
