#include "srcdest/DeviceCellDelegate.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include "platform/TSListCtrl.h"

namespace {

// Enough for every text of a few lists of thousands; past it the texts are laid out anew.
constexpr qsizetype kMostTextsKept = 20000;

// Printable ASCII is drawn in the font itself, so its line is as high as the font's ascent and
// descent; another character may come from a fallback font with a line of its own.
bool IsPrintableAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

// The cells the style draws whole: those whose text it would align otherwise or draw in
// another font, and those it frames or marks beside the text. (A text that fits its cell is
// one line whether the view wraps words or not.)
bool LeftToStyle(const QStyleOptionViewItem& option)
{
    constexpr QStyle::State kMarked = QStyle::State_HasFocus | QStyle::State_Editing;
    constexpr QStyleOptionViewItem::ViewItemFeatures kBeside =
        QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
    return (option.state & kMarked) || (option.features & kBeside) || option.direction != Qt::LeftToRight ||
           (option.displayAlignment & Qt::AlignHorizontal_Mask) != Qt::AlignLeft || !IsPrintableAscii(option.text);
}

// A cell the style would draw nothing under its text for: neither selected, marked, hovered nor
// alternate, with no background of its own.
bool IsPlain(const QStyleOptionViewItem& option)
{
    constexpr QStyle::State kShown =
        QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_Editing | QStyle::State_MouseOver;
    return !(option.state & kShown) && !(option.features & QStyleOptionViewItem::Alternate) &&
           option.backgroundBrush.style() == Qt::NoBrush;
}

}  // namespace

CDeviceCellDelegate::CDeviceCellDelegate(CTSListCtrl& list) : QStyledItemDelegate(&list), list_(list)
{
}

const QStaticText& CDeviceCellDelegate::LaidOut(const QString& text, const QFont& font) const
{
    if (lineHeight_ <= 0 || font != laidOutFont_ || laidOut_.size() >= kMostTextsKept) {
        laidOut_.clear();
        laidOutFont_ = font;
        const QFontMetricsF metrics(font);
        lineHeight_ = metrics.ascent() + metrics.descent();
    }
    auto it = laidOut_.find(text);
    if (it == laidOut_.end()) {
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font);
        it = laidOut_.insert(text, laid);
    }
    return *it;
}

void CDeviceCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->fillRect(option.rect, list_.GetCellColor(index.row(), index.column()));
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : list_.style();
    // The style's text margin on either side (item views: the focus frame's margin and one).
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    const QStaticText* laid = nullptr;
    if (!cell.text.isEmpty()) {
        laid = LeftToStyle(cell) ? nullptr : &LaidOut(cell.text, cell.font);
        if (!laid || laid->size().width() > textRect.width()) {
            style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
            return;
        }
    }
    // The background and the selection as the style draws them (a plain cell has neither), then
    // the text.
    cell.text.clear();
    cell.features &= ~QStyleOptionViewItem::HasDisplay;
    if (!IsPlain(cell))
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    if (!laid)
        return;
    QPalette::ColorGroup group = (cell.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(cell.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const QPalette::ColorRole role = (cell.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    // The text's line placed in the cell's height as the style places it.
    const QSize line = QSizeF(laid->size().width(), lineHeight_).toSize();
    const QRect placed = QStyle::alignedRect(Qt::LeftToRight, cell.displayAlignment & Qt::AlignVertical_Mask, line,
                                             textRect);
    painter->save();
    painter->setClipRect(option.rect);
    painter->setPen(cell.palette.color(group, role));
    painter->setFont(cell.font);
    painter->drawStaticText(QPointF(textRect.x(), placed.y()), *laid);
    painter->restore();
}
