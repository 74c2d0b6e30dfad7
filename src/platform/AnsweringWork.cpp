/*
 * Lets the window redraw and run timers during long work: a step that comes 50 ms or more after
 * the last answer reports progress, then handles the waiting events.
 */
#include "platform/AnsweringWork.h"

#include <utility>

#include <QCoreApplication>

namespace velk {

CAnsweringWork::CAnsweringWork(ShowProgress showProgress) : showProgress_(std::move(showProgress))
{
    ++Depth();
    sinceAnswered_.start();
}

CAnsweringWork::~CAnsweringWork()
{
    --Depth();
    if (shown_)
        showProgress_(0, 0);
}

int& CAnsweringWork::Depth()
{
    static int depth = 0;
    return depth;
}

void CAnsweringWork::Step(int done, int count)
{
    if (sinceAnswered_.elapsed() < kAnswerEvery.count())
        return;
    // Work that ends within the first stretch shows no bar.
    if (showProgress_) {
        showProgress_(done, count);
        shown_ = true;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Restarted after the events ran, so the time they took does not count towards the next
    // stretch.
    sinceAnswered_.restart();
}

}  // namespace velk
