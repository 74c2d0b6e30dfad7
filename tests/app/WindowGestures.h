// A person's gestures at the running program's main window that several window tests make,
// through WindowInput only: a dialog acted on while it is shown, the system diagram's device
// popup shown and its button clicked, a pane's item brought into sight with the mouse.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "WindowInput.h"
#include "app/views/DeviceActionDlg.h"
#include "app/views/WorkingView.h"
#include "store/TsxDataStore.h"
#include "support/ScriptedPrompt.h"

namespace velk::test {

// Acts on the next modal dialog once it is shown, from inside the event loop that runs it (the
// gesture that opens a dialog returns only when the dialog has closed). So that a failing test
// never hangs, a dialog that the act leaves open is closed after it (ClosedByAct says false then),
// and another dialog that comes up while the act runs is closed at once (Others counts it).
class NextDialog {
public:
    explicit NextDialog(std::function<void(QDialog&)> act) : act_(std::move(act))
    {
        finder_.setInterval(10);
        QObject::connect(&finder_, &QTimer::timeout, [this] { Act(); });
        guard_.setInterval(50);
        QObject::connect(&guard_, &QTimer::timeout, [this] {
            auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (other && other != acted_ && other->isVisible()) {
                ++others_;
                other->done(QDialog::Rejected);
            }
        });
        finder_.start();
    }

    bool Shown() const { return shown_; }
    bool ClosedByAct() const { return closedByAct_; }
    // Dialogs that came up while the act ran.
    int Others() const { return others_; }
    // A message box's text.
    const std::string& Text() const { return text_; }

private:
    void Act()
    {
        acted_ = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!acted_ || !acted_->isVisible())
            return;
        finder_.stop();
        shown_ = true;
        if (auto* box = qobject_cast<QMessageBox*>(acted_.data()))
            text_ = box->text().toStdString();
        guard_.start();
        act_(*acted_);
        guard_.stop();
        closedByAct_ = !acted_ || !acted_->isVisible();
        if (acted_ && acted_->isVisible())
            acted_->done(QDialog::Rejected);
    }

    std::function<void(QDialog&)> act_;
    QTimer finder_;
    QTimer guard_;
    QPointer<QDialog> acted_;
    bool shown_ = false;
    bool closedByAct_ = false;
    int others_ = 0;
    std::string text_;
};

// Right click on the device's picture on the system diagram shown in the view, and a click on
// the button of the device popup that comes up: the popup itself, not a scripted answer.
inline void ClickDevicePopupButton(WindowInput& input, CWorkingView& view, CTsxDataStore& store,
                                   const std::string& name, int button)
{
    DeviceRect rect;
    ASSERT_EQ(store.GetDeviceRect(name, rect), 1) << name;
    const QPoint centre = QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2) - view.ScrollPosition();
    ASSERT_TRUE(view.viewport()->rect().contains(centre)) << name << " is on the diagram in sight";
    Prompts().AnswerDialog([](ModalDialog& dialog) {
        EXPECT_EQ(dialog.DialogId(), CDeviceActionDlg::kDialogId);
        return dialog.RunModal();
    });
    // The popup comes at the press; the button is let go before the popup's button is clicked.
    const QPoint at = input.At(*view.viewport(), centre);
    bool released = false;
    NextDialog popup([&](QDialog& shown) {
        input.Release(at, Qt::RightButton);
        released = true;
        auto* window = dynamic_cast<CDeviceActionWindow*>(&shown);
        ASSERT_NE(window, nullptr) << "the device popup";
        ASSERT_NE(window->Button(button), nullptr);
        WindowInput popupInput(shown);
        popupInput.Click(popupInput.CentreOf(*window->Button(button)));
    });
    input.Press(at, Qt::RightButton);
    if (!released)
        input.Release(at, Qt::RightButton);
    EXPECT_TRUE(popup.Shown()) << "the device popup of " << name;
    EXPECT_TRUE(popup.ClosedByAct()) << "the click on the popup's button";
}

// Where a part of a scroll bar is drawn, in its coordinates: an arrow (QStyle::SC_ScrollBarAddLine
// or SubLine) or the trough beside the handle (SC_ScrollBarAddPage or SubPage).
inline QRect ScrollBarPart(const QScrollBar& bar, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.pageStep = bar.pageStep();
    option.singleStep = bar.singleStep();
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
}

// The main window sized, at that height, so that the working view's client area (the scrolled
// area, over whose top right corner, or above it, a face's buttons stand) is that wide (a scroll
// bar that comes or goes as it grows moves the edge again, hence a few tries); settle lets the
// window lay itself out after each.
inline void SizeForViewWidth(QWidget& frame, CWorkingView& view, int width, int height,
                             const std::function<void()>& settle)
{
    const auto shown = [&view] { return view.viewport()->width(); };
    for (int attempt = 0; attempt < 3 && shown() != width; ++attempt) {
        frame.setGeometry(QRect(0, 0, frame.width() + width - shown(), height));
        settle();
    }
    ASSERT_EQ(shown(), width);
}

// The tree's item of that text (trimmed), brought into sight as a person does it: a collapsed
// group opened by a click on its branch mark, the tree scrolled by clicks on the ends of its
// scroll bar. Its centre in the window; a failure and no point when the tree has no such item.
inline QPoint TreeItemInSight(WindowInput& input, QTreeWidget& tree, const std::string& text)
{
    QTreeWidgetItemIterator it(&tree);
    while (*it && (*it)->text(0).trimmed().toStdString() != text)
        ++it;
    QTreeWidgetItem* item = *it;
    if (item == nullptr) {
        ADD_FAILURE() << "no pane item " << text;
        return {};
    }
    const auto bringIntoSight = [&](QTreeWidgetItem* shown) {
        QScrollBar& bar = *tree.verticalScrollBar();
        for (int click = 0; click < 200; ++click) {
            const QRect row = tree.visualItemRect(shown);
            if (row.top() >= 0 && row.bottom() < tree.viewport()->height())
                return;
            // The bar's ends: its arrows, or the groove between the handle and the end.
            const bool down = row.top() >= 0;
            if (!bar.isVisible() || bar.value() == (down ? bar.maximum() : bar.minimum()))
                break;
            input.Click(input.At(bar, QPoint(bar.width() / 2, down ? bar.height() - 3 : 2)));
        }
        ADD_FAILURE() << "the scroll bar does not bring " << shown->text(0).toStdString() << " into sight";
    };
    if (QTreeWidgetItem* group = item->parent(); group && !group->isExpanded()) {
        bringIntoSight(group);
        const QRect row = tree.visualItemRect(group);
        input.Click(input.At(*tree.viewport(), QPoint(row.left() - tree.indentation() / 2, row.center().y())));
        EXPECT_TRUE(group->isExpanded()) << "the click on the branch mark opens " << group->text(0).toStdString();
    }
    bringIntoSight(item);
    return input.At(*tree.viewport(), tree.visualItemRect(item).center());
}

}  // namespace velk::test
