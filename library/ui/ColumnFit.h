// Fitting a grid's columns to their captions and contents on a sample of
// its rows, for grids too long to measure row by row: the screenful at
// either end and `spread` rows spread evenly between. Each sampled row is
// asked for all its cells in turn, so a model that reads a record per row
// reads each once. The widths are those the view's own fitting gives for the
// same rows (the delegate's size of a cell, the grid line, the caption),
// plus `extra` pixels.
//
// User-interface thread only.
#pragma once

class QTableView;

void xFitColumnsToSample(QTableView* grid, int extra = 0, int spread = 200);
