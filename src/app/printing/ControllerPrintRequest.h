#pragma once

#include <QAbstractItemView>
#include <QPointer>

// The controller's print request: which list of the controller's tie-line dialog is to be
// printed, and those lists. Held by the application object; written by the tie-line dialog's
// print buttons (through the request the start-up hands the dialog) and taken back when the
// controller page is left; read by the main view and the controller printer. All on the
// user-interface thread.
//
// The lists are the dialog's: the request keeps them as guarded pointers behind this face, so a
// list that has gone reads as none and a print request never reaches it.
class CControllerPrintRequest {
public:
    // -1 none, 0 tie lines, 1 pools, 2 pools and tie lines (printed under the pools' list).
    int ControllerPrintKind() const { return kind_; }
    // A request of the kind; a list given is the one the kind prints (none when kind is -1).
    void Request(int kind, QAbstractItemView* list = nullptr)
    {
        kind_ = kind;
        if (kind >= 0 && list)
            SetList(kind, list);
    }
    // The list that the kind prints becomes this one; the request's kind stays.
    void SetList(int kind, QAbstractItemView* list) { (PrintsPools(kind) ? pools_ : tieLines_) = list; }
    void Clear() { kind_ = -1; }

    QAbstractItemView* PoolPrintList() const { return pools_.data(); }
    QAbstractItemView* TieLinePrintList() const { return tieLines_.data(); }
    // The list a kind prints: 1 and 2 the pools, 0 and 3 the tie lines; nullptr for no kind or
    // a list that has gone.
    QAbstractItemView* ListOf(int kind) const
    {
        if (kind < 0 || kind > 3)
            return nullptr;
        return PrintsPools(kind) ? PoolPrintList() : TieLinePrintList();
    }

private:
    static bool PrintsPools(int kind) { return kind == 1 || kind == 2; }

    int kind_ = -1;
    QPointer<QAbstractItemView> pools_;
    QPointer<QAbstractItemView> tieLines_;
};
