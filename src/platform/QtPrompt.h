#pragma once

#include <atomic>

#include <QString>

#include "Prompt.h"

class QWidget;

namespace velk {

// Shows Qt dialogs. Calls from another thread are carried to the user-interface thread, and
// the calling thread waits for the answer; it must hold no lock that the user-interface thread
// needs. Once Close() has been called (the event loop has ended and the program is waiting for
// its worker threads), a thread that asks, or is still waiting, gets the answer that changes
// nothing (IDOK to a plain box, IDCANCEL or "closed" to every question) instead of waiting for
// a user-interface thread that no longer answers.
class QtPrompt : public Prompt {
public:
    // parent: the window the dialogs belong to when no dialog of the program runs and none of
    // its windows is active, or nullptr; may be set later.
    explicit QtPrompt(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    void Close() { closed_ = true; }

    int MessageBox(const std::string& text, unsigned style, const std::string& caption) override;
    // A message's text as its box shows it: a drive path (c:\tsx) is never broken after its
    // drive letter when the box wraps the text.
    static QString ShownText(const std::string& text);
    int Choice(const std::string& caption, const std::string& text,
               const std::vector<std::string>& buttons) override;
    std::optional<std::string> FileName(const FileDialogRequest& request) override;
    std::optional<std::string> Folder(const std::string& caption, const std::string& start) override;
    int Dialog(ModalDialog& dialog) override;

    // The window a box, file dialog or dialog belongs to: the running modal dialog, else the
    // active window, else the parent.
    QWidget* Owner() const;

private:
    template <typename F>
    auto OnUiThread(F f, decltype(f()) closedAnswer) -> decltype(f());

    QWidget* parent_;
    std::atomic<bool> closed_{false};
};

// The window a dialog of the program is opened over and belongs to (its parent): the owner the
// installed Qt prompt names, or without one the running modal dialog, else the active window.
// A dialog of no parent would be the window manager's to place (often mid-screen, perhaps on
// another monitor) and would not stay with the program's window. User-interface thread only.
QWidget* DialogOwner();

}  // namespace velk
