// The real program's main window as the window benchmarks drive it: a click on a main tab, the
// refresh timer's tick that follows it, and the window's thread run until it is idle.
#pragma once

#include <string>

#include <QCoreApplication>
#include <QTabBar>

#include "app/frame/MainFrame.h"
#include "app/frame/MainWinTab.h"

namespace bench {

// Until nothing posted is left: what the events posted in turn runs too.
inline void SettleWindow()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The refresh timer's tick and what follows it, the window drawn.
inline void TickWindow(CMainFrame& frame, QWidget& drawn)
{
    frame.OnTimer(CMainFrame::kRefreshTimerId);
    SettleWindow();
    drawn.repaint();
    SettleWindow();
}

// A click on the tab: the tab bar's change reaches the strip, then the tick that takes the
// flags it raised; drawn is what is drawn after it.
inline void ClickTab(CMainWinTab& strip, CMainFrame& frame, int tab, QWidget& drawn)
{
    strip.TabBar()->setCurrentIndex(tab);
    TickWindow(frame, drawn);
}

// The index of the named tab, the strip left on its first tab; -1 when there is none.
inline int TabIndex(CMainWinTab& strip, const std::string& name)
{
    if (!strip.SelectTab(name))
        return -1;
    const int tab = strip.GetCurSel();
    strip.SetCurSel(0);
    return tab;
}

}  // namespace bench
