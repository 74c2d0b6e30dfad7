#pragma once

#include <utility>

#include <QDialog>

#include "platform/Prompt.h"
#include "store/StoreChoice.h"

class QLineEdit;
class QPushButton;

// One of the store's questions (StoreChoice) shown through the prompt: its dialog id is the
// choice's, and RunModal runs the choice's window on the user-interface thread.
class CStoreChoiceDlg : public velk::ModalDialog {
public:
    explicit CStoreChoiceDlg(StoreChoice choice) : choice_(std::move(choice)) {}

    const StoreChoice& Choice() const { return choice_; }
    int DialogId() const override { return choice_.dialogId; }
    int RunModal() override;

private:
    StoreChoice choice_;
};

// The window of every store question: the title, the text, the object name in a read-only
// edit (control 1010) when the choice names one, and the choice's buttons in a row. Each button
// ends the window with its result; closing it counts as IDCANCEL.
class CStoreChoiceWindow : public QDialog {
public:
    explicit CStoreChoiceWindow(const StoreChoice& choice, QWidget* parent = nullptr);
    // The object name's edit; nullptr when the choice names none.
    QLineEdit* NameField() const;
    // The button that ends the window with that result, or nullptr.
    QPushButton* Button(int result) const;
};
