#pragma once
// What the practice controller tells the desktop after an operation, one signal per kind of
// change, so that each page listens to what it shows. The controller emits each signal at
// most once per operation (a skip of many bars tells once, at its end).

#include <QObject>

namespace vantor {

class PracticeSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The boxes, radio groups, captions or the chart changed.
    void Changed();
    // The account's figures changed (funds, lots, the position text and its colour).
    void AccountChanged();
    // Rows were written to the journal (trades, equity points, an initialisation).
    void JournalChanged();
    // The replay position or the loaded bars moved (a step, a step back, a load, a skip).
    void BarRevealed();
};

} // namespace vantor
