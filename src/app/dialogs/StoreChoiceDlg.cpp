/*
 * Builds a question window at run time from a StoreChoice: its texts, an optional object name and
 * one button per entry. The number of the button pressed travels back as the result of RunModal.
 */
#include "app/dialogs/StoreChoiceDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/DialogButtons.h"
#include "platform/QtPrompt.h"

namespace {

constexpr const char* kNameFieldId = "1010";

}  // namespace

int CStoreChoiceDlg::RunModal()
{
    CStoreChoiceWindow window(choice_, velk::DialogOwner());
    return velk::ExecForResult(window);
}

CStoreChoiceWindow::CStoreChoiceWindow(const StoreChoice& choice, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromStdString(choice.title));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QString::fromStdString(choice.text), this);
    text->setWordWrap(true);
    layout->addWidget(text);
    // An empty name creates no edit at all, which is why NameField() then finds nothing.
    if (!choice.objectName.empty()) {
        auto* name = new QLineEdit(QString::fromStdString(choice.objectName), this);
        name->setObjectName(kNameFieldId);
        name->setReadOnly(true);
        layout->addWidget(name);
    }
    auto* row = new QHBoxLayout;
    for (const StoreChoice::Button& button : choice.buttons) {
        QPushButton* made = velk::AddResultButton(*this, *row, button.caption.c_str(), button.result);
        // The default is matched by result, not by position; if no button carries defaultResult,
        // none is set here.
        if (button.result == choice.defaultResult)
            made->setDefault(true);
    }
    layout->addLayout(row);
}

QLineEdit* CStoreChoiceWindow::NameField() const
{
    return findChild<QLineEdit*>(kNameFieldId);
}

QPushButton* CStoreChoiceWindow::Button(int result) const
{
    return velk::ResultButton(*this, result);
}
