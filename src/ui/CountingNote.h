#pragma once

#include <QLabel>

class Dataset;

// A note in the corner of a view that says its rows are still being counted, while a long list is copied
// in the background: what the user asked for of the whole list (its end, the scroll bar's whole range)
// waits for that, and the view's data source says rowsReady then.
class CountingNote : public QLabel
{
public:
    explicit CountingNote(QWidget *view);

    // Whether every row of the dataset can be reached now; otherwise the note shows until settle is called.
    bool rowsReachable(const Dataset *dataset);
    // Hides the note once the rows can be reached; whether they can.
    bool settle(const Dataset *dataset);
};
