#pragma once

#include <string>
#include <vector>

#include <QDialog>

#include "platform/Prompt.h"

class CLevelRows;
class QComboBox;
class QLineEdit;
class QListWidget;

// "Level Definition" (317): one level of the controller page's level list. The opener fills
// the fields, the router names and the link to the level list, runs it with velk::RunDialog and
// on IDOK reads the fields back (the follow text rebuilt from the ticked levels).
class CLevelDefineDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 317;
    static constexpr size_t kNameLength = 16;  // bytes of UTF-8: a letter such as é takes two
    enum Control { kIndexEdit = 1010, kNameEdit = 1122, kTypeList = 1121, kRouterList = 1123, kFollowList = 1261,
                   kDiscEdit = 1105 };

    // One item of "Follow Levels:": a row of the level list.
    struct FollowItem {
        std::string name;
        int levelNumber = -1;
        bool enabled = true;
        bool ticked = false;
    };

    static const std::vector<std::string>& LevelTypes();

    std::string Index;
    std::string Name;
    std::string LevelType;
    std::string RouterName;
    std::string FollowText;
    std::string DiscInput;
    std::vector<std::string> RouterNames;
    const CLevelRows* Levels = nullptr;
    std::vector<FollowItem> FollowItems;

    int DialogId() const override { return kDialogId; }
    int RunModal() override;

    // The follow items from the level list, ticked by the follow text.
    void FillFollowLevels();
    // The ticked items' level numbers joined by ",".
    std::string TickedFollowText() const;
    // 0 when the fields are acceptable; else the control that gets the focus (message shown).
    // Takes the follow text from the ticked items first.
    int OnOK();
};

// The window of CLevelDefineDlg.
class CLevelDefineWindow : public QDialog {
public:
    explicit CLevelDefineWindow(CLevelDefineDlg& data, QWidget* parent = nullptr);

    QLineEdit* NameEdit() const { return name_; }
    QComboBox* TypeList() const { return type_; }
    QComboBox* RouterList() const { return router_; }
    QListWidget* FollowList() const { return follow_; }
    QLineEdit* DiscEdit() const { return disc_; }
    void accept() override;

private:
    CLevelDefineDlg& data_;
    QLineEdit* name_ = nullptr;
    QComboBox* type_ = nullptr;
    QComboBox* router_ = nullptr;
    QListWidget* follow_ = nullptr;
    QLineEdit* disc_ = nullptr;
};
