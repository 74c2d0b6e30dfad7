// The paint events sent to the objects it watches (installed as their event filter), counted.
#pragma once

#include <QEvent>
#include <QObject>

namespace velk::test {

class PaintCounter : public QObject {
public:
    int paints = 0;

    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

}  // namespace velk::test
