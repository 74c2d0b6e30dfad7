#pragma once

#include <string>
#include <vector>

class QBoxLayout;
class QComboBox;
class QDialog;
class QFormLayout;
class QLineEdit;
class QWidget;

// The few control kinds the controller page's dialogs are built from. Every control is named
// by its control id, so tests find it by that number.
namespace pagewidgets {

QLineEdit* AddEdit(QDialog& dialog, QFormLayout& form, const char* label, int id, const std::string& text);
// A drop-down list of the entries; selects the first entry that begins with the text (none for
// an empty text).
QComboBox* AddChoice(QDialog& dialog, QFormLayout& form, const char* label, int id,
                     const std::vector<std::string>& entries, const std::string& text);
void SelectStartingWith(QComboBox& list, const std::string& text);
// A dialog's check result: 0 accepted (false); else the control of that id gets the focus (true).
bool FocusRefusedField(QDialog& dialog, int control);
// "OK" and "Cancel" at the bottom right.
void AddOkCancel(QDialog& dialog, QBoxLayout& layout);

}  // namespace pagewidgets
