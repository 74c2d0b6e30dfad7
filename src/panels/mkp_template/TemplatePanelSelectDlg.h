#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QDialog>

#include "platform/Prompt.h"

class CTsxDataStore;
class QListWidget;

// "Select Panel For Template" (409): the panel a template panel takes its inherited
// assignments from. The caller sets the edited panel's device name, its current template name
// and the candidates (ListCandidates), runs it with velk::RunDialog and on IDOK takes the chosen
// template name back: an empty name for "None". Cancel changes nothing.
class CTemplatePanelSelectDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 409;
    static constexpr int kListId = 1011;
    static constexpr const char* kCaption = "Select Panel For Template";
    static constexpr const char* kNone = "None";

    std::string DeviceName;
    // In: the current template name; out: the one chosen (empty for "None").
    std::string TemplateName;
    // What the list offers, sorted: the panels of the model and "None".
    std::vector<std::string> Candidates;

    // Every listed device of the model (the 64-, 128- and 192-key panels count as one model),
    // in the device list's order, but the edited panel itself and edit copies (names ending in
    // "$"), then "None"; sorted as the list shows them.
    static std::vector<std::string> ListCandidates(const CTsxDataStore& store, std::string_view model,
                                                   const std::string& deviceName);
    // The chosen item: its text, "None" giving the empty name; no item keeps the name passed in.
    void TakeChoice(const std::string* item);

    int DialogId() const override { return kDialogId; }
    int RunModal() override;
};

// The window of CTemplatePanelSelectDlg, 241 by 191 dialog units: the sorted list 1011 with the
// current template selected ("None" when there is none), OK (default) and Cancel.
class CTemplatePanelSelectWindow : public QDialog {
public:
    explicit CTemplatePanelSelectWindow(CTemplatePanelSelectDlg& data, QWidget* parent = nullptr);
    QListWidget* List() const { return list_; }
    void accept() override;

private:
    CTemplatePanelSelectDlg& data_;
    QListWidget* list_ = nullptr;
};
