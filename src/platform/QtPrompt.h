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

private:
    // The window a box or file dialog belongs to: the running modal dialog, else the active
    // window, else the parent.
    QWidget* Owner() const;
    template <typename F>
    auto OnUiThread(F f, decltype(f()) closedAnswer) -> decltype(f());

    QWidget* parent_;
    std::atomic<bool> closed_{false};
};

}  // namespace velk
