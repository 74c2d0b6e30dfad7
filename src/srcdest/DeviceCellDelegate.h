#pragma once

#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

class CTSListCtrl;

// Draws a cell of the device list as the style draws an item-view cell (the cell's colour
// under it, the selection, the text at the style's margin, centred in its height), but keeps
// each text it drew laid out: a list of thousands redrawn on every tab click shapes only the
// texts it has not met before. A text that does not fit its cell, a cell being edited or the
// cell with the focus is left to the style whole (it elides, frames or marks them).
// User-interface thread only.
class CDeviceCellDelegate : public QStyledItemDelegate {
public:
    explicit CDeviceCellDelegate(CTSListCtrl& list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The text laid out in the font, kept while the font stays the same (with the font's line
    // height).
    const QStaticText& LaidOut(const QString& text, const QFont& font) const;

    CTSListCtrl& list_;
    mutable QHash<QString, QStaticText> laidOut_;
    mutable QFont laidOutFont_;
    mutable qreal lineHeight_ = 0;
};
