#pragma once

#include <QDialog>
#include <QTreeWidget>

#include "srcdest/CustomStatusModel.h"

class CTSListCtrl;

// The device tree of the custom status dialog: a drag out of it carries the names of the
// selected devices (never the root).
class CCustomStatusTree : public QTreeWidget {
public:
    static constexpr const char* kMimeType = "application/x-velk-device-names";

    explicit CCustomStatusTree(QWidget* parent = nullptr);
    // The names of the selected items without children.
    QStringList SelectedNames() const;
    // What a drag of those names carries.
    static QMimeData* NamesData(const QStringList& names);
    static QStringList NamesOf(const QMimeData& data);

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
};

// "Custom Status Configuration" (486) on screen: a thin view over CCustomStatusModel, with the
// device tree to drag or double-click devices from and the list of name pairs. Controls carry
// their ids as object names.
class CCustomStatusDlg : public QDialog {
public:
    enum Control { kList = 1011, kTree = 1292, kTreeBox = 1293, kDelete = 1230, kSave = 1291 };

    explicit CCustomStatusDlg(CCustomStatusModel& model, QWidget* parent = nullptr);

    void accept() override;  // OnOK
    void OnSave();
    void OnDelete();
    void OnEdit();
    // A drop of tree names at a list row (the row count: after the last pair).
    void DropAt(const QStringList& names, int row);
    CTSListCtrl* List() const { return list_; }
    CCustomStatusTree* Tree() const { return tree_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fill();
    void TakeSelection();
    void SelectPairs();
    void OnCellEdited(int packed);
    void OnTreeDoubleClick();
    bool ListKey(const class QKeyEvent& key);
    bool ViewportDragEvent(QEvent* event);

    CCustomStatusModel& model_;
    CCustomStatusTree* tree_ = nullptr;
    CTSListCtrl* list_ = nullptr;
    bool selecting_ = false;
};

// "Edit Custom Status" (116) on screen: a thin view over CEditCustomStatusModel.
class CEditCustomStatusDlg : public QDialog {
public:
    static constexpr int kList = 1214;

    explicit CEditCustomStatusDlg(CEditCustomStatusModel& model, QWidget* parent = nullptr);

    void accept() override;  // OnOK
    CTSListCtrl* List() const { return list_; }

private:
    CEditCustomStatusModel& model_;
    CTSListCtrl* list_ = nullptr;
};
