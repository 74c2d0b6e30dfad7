#pragma once

#include <array>

#include <QDialog>

#include "srcdest/DeviceDefineModel.h"

class CComboAutoComplete;
class CLevelListView;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

// "Device Definition Dialog" (301) on screen: a thin view over CSrcDstDeviceDefineModel. Every
// typed group, extension and size goes to the model, whose fields are then shown again; OK and
// the four step buttons collect through the model. Controls carry their ids as object names.
class CSrcDstDeviceDefineDlg : public QDialog {
public:
    enum Control {
        kPromptText = 1073, kIndexEdit = 1013, kGroup8 = 1274, kExtension8 = 1011, kExtSize8 = 1012,
        kMaximum8 = 1276, kGroup4 = 1287, kExtension4 = 1057, kExtSize4 = 1017, kMaximum4 = 1282,
        kLongName = 1297, kDescription = 1296, kLevelList = 1258,
        kFirstDevice = 10, kPreviousDevice = 5, kNextDevice = 7, kLastDevice = 9
    };

    explicit CSrcDstDeviceDefineDlg(CSrcDstDeviceDefineModel& model, QWidget* parent = nullptr);

    void accept() override;  // OnOK
    void Step(CSrcDstDeviceDefineModel::Step step);

    QLineEdit* IndexEdit() const { return index_; }
    // side 0: the 8-character name, 1: the 4-character name.
    CComboAutoComplete* GroupBox(int side) const { return sides_[Side(side)].group; }
    QLineEdit* ExtensionEdit(int side) const { return sides_[Side(side)].extension; }
    QSpinBox* ExtSizeSpin(int side) const { return sides_[Side(side)].extSize; }
    QLineEdit* MaximumEdit(int side) const { return sides_[Side(side)].maximum; }
    QLineEdit* LongNameEdit() const { return alias_; }
    QLineEdit* DescriptionEdit() const { return description_; }
    CLevelListView* LevelList() const { return levels_; }
    QToolButton* StepButton(CSrcDstDeviceDefineModel::Step step) const { return steps_[static_cast<size_t>(step)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SideWidgets {
        CComboAutoComplete* group = nullptr;
        QLineEdit* extension = nullptr;
        QSpinBox* extSize = nullptr;
        QLineEdit* maximum = nullptr;
    };
    static size_t Side(int side) { return side == 0 ? 0 : 1; }

    void BuildSide(int side, class QGridLayout& grid, int row);
    // The model's fields into the widgets.
    void ShowFields();
    void ShowSide(int side);
    // The free texts (index, long name, description) into the model.
    void TakeFields();
    void OnGroupText(int side, const QString& text);
    void OnExtensionText(int side, const QString& text);
    void OnExtSize(int side, int value);
    bool ExtensionKey(const class QKeyEvent& key) const;
    bool ExtSizeKey(const class QKeyEvent& key) const;
    void IndexDigit(const QString& digit);

    CSrcDstDeviceDefineModel& model_;
    bool showing_ = false;
    QLineEdit* index_ = nullptr;
    std::array<SideWidgets, 2> sides_;
    QLineEdit* alias_ = nullptr;
    QLineEdit* description_ = nullptr;
    CLevelListView* levels_ = nullptr;
    std::array<QToolButton*, 4> steps_{};
};
