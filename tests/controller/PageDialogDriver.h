#pragma once

#include <functional>

#include <QPushButton>

#include "controller/LevelDefineDlg.h"
#include "controller/RouterDefDlg.h"
#include "platform/DialogButtons.h"
#include "support/ScriptedPrompt.h"

namespace velk::test {

// Answers the next dialog of that kind through its window: fill sets the controls as a user
// would, then OK is pressed (the window checks and may stay open; fill may press it itself).
// The dialog's result is the window's.
template <class Data, class Window>
void AnswerThroughWindow(std::function<void(Window&)> fill, bool pressOk = true)
{
    Prompts().AnswerDialog([fill, pressOk](ModalDialog& dialog) {
        Window window(static_cast<Data&>(dialog));
        fill(window);
        if (pressOk && window.result() != QDialog::Accepted)
            ResultButton(window, IDOK)->click();
        return window.result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
}

inline void AnswerRouterDialog(std::function<void(CRouterDefWindow&)> fill, bool pressOk = true)
{
    AnswerThroughWindow<CRouterDefDlg, CRouterDefWindow>(std::move(fill), pressOk);
}

inline void AnswerLevelDialog(std::function<void(CLevelDefineWindow&)> fill, bool pressOk = true)
{
    AnswerThroughWindow<CLevelDefineDlg, CLevelDefineWindow>(std::move(fill), pressOk);
}

}  // namespace velk::test
