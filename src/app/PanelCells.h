// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class Program;
class QLabel;

// What is particular to the panel model: clearing the fare cells, the start-up defaults and the
// ticket-number label styles, for as many labels as the model has.
class PanelCells
{
public:
    explicit PanelCells(Program &prog);

    void clearFareCells();
    void InitModelProp();
    // Style is the index of the options list "整理券番号表示設定" (0..11); ZeroPad non-zero adds a
    // leading zero to one-digit numbers.
    void setTicketNumberStyle(int16_t Style, int16_t ZeroPad);

    // The number in full-width digits, at least two of them when zeroPad is set.
    static QString TicketNumberText(int number, bool zeroPad);
    // The word of label 1 for styles 2..11; empty for the others.
    static QString FirstLabelWord(int16_t Style);
    // The number label i (1..labels) shows in a style, or -1 when the style writes none there.
    static int labelNumber(int16_t Style, int labelIndex, int labels = 24);
    // The fare monitor's ticket numbers of columns 1..columns in a style: label 1's word where
    // the style has one, and a column's own number under a style outside 0..11.
    static QStringList MonitorLabels(int16_t Style, int16_t ZeroPad, int columns);

private:
    QLabel &label(int index);

    Program &prog;
};
