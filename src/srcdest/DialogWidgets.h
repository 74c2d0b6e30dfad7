#pragma once

#include <string>

#include <QDialog>

#include "platform/DialogButtons.h"
#include "platform/Prompt.h"
#include "platform/QtPrompt.h"

class QLineEdit;
class QWidget;

// The few helpers the source/destination dialogs build their controls with. A control carries
// its control id as its object name, so tests find it by that number.
namespace srcdestwidgets {

QLineEdit* AddEdit(QWidget& parent, int id, int maxLength, bool readOnly = false);
// Shows the text unless the edit shows it already; the caret stays where it was.
void ShowText(QLineEdit& edit, const std::string& text);
std::string Text(const QLineEdit& edit);
// Device names keep their inner blanks: they are shown in a fixed-pitch font, the widget
// wide enough for the given number of characters (0: width unchanged).
void UseNameFont(QWidget& widget, int characters = 0);
// Takes typing, or is read-only and drawn so.
void SetEditable(QLineEdit& edit, bool editable);

// A dialog model's modal run: its window over it; IDOK or IDCANCEL.
template <class Window, class Model>
int RunWindow(Model& model)
{
    Window window(model, velk::DialogOwner());
    return velk::ExecForResult(window) == QDialog::Accepted ? velk::IDOK : velk::IDCANCEL;
}

}  // namespace srcdestwidgets
