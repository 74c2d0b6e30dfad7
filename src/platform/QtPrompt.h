#pragma once

#include "Prompt.h"

class QWidget;

namespace velk {

// Shows Qt dialogs. Calls from another thread are carried to the user-interface thread as a
// blocking queued call; the caller must hold no lock that the user-interface thread needs.
class QtPrompt : public Prompt {
public:
    // parent: the window the dialogs belong to, or nullptr; may be set later.
    explicit QtPrompt(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    int MessageBox(const std::string& text, unsigned style, const std::string& caption) override;
    int Choice(const std::string& caption, const std::string& text,
               const std::vector<std::string>& buttons) override;
    std::optional<std::string> FileName(const FileDialogRequest& request) override;
    std::optional<std::string> Folder(const std::string& caption, const std::string& start) override;
    int Dialog(ModalDialog& dialog) override;

private:
    QWidget* parent_;
};

}  // namespace velk
