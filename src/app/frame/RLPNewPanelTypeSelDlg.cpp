/*
 * Runs the panel model choice as a modal window that writes its result straight into the caller's
 * data object. User selections in the list, by mouse or arrow key, lead to OnOK, while selections
 * made by the code go through SelectQuietly, whose flag keeps the same list signal from ending the
 * dialog. Cancel bypasses OnOK and so leaves ChosenModel untouched.
 */
#include "app/frame/RLPNewPanelTypeSelDlg.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "app/DialogUnits.h"
#include "model/ModelNames.h"
#include "platform/DialogButtons.h"
#include "platform/DialogFit.h"
#include "platform/QtPrompt.h"

namespace {

// The combo box's edit field above its list, in dialog units.
constexpr int kEditHeight = 12;

}  // namespace

int CRLPNewPanelTypeSelDlg::RunModal()
{
    CRLPNewPanelTypeSelWindow window(*this, velk::DialogOwner());
    return velk::ExecForResult(window);
}

CRLPNewPanelTypeSelWindow::CRLPNewPanelTypeSelWindow(CRLPNewPanelTypeSelDlg& data, QWidget* parent)
    : QDialog(parent), data_(data)
{
    setWindowTitle("Panel Type");
    const CDialogUnits units(*this);
    setFixedSize(units.Size(214, 286));
    edit_ = new QLineEdit(this);
    edit_->setObjectName("1040");
    edit_->setGeometry(units.Rect(31, 18, 110, kEditHeight));
    edit_->installEventFilter(this);
    list_ = new QListWidget(this);
    list_->setObjectName("1040list");
    list_->setGeometry(units.Rect(31, 18 + kEditHeight, 110, 261 - kEditHeight));
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->addItem(CRLPNewPanelTypeSelDlg::kUnknown);
    for (const CModelNames::Row& row : CModelNames::Rows())
        if (CModelNames::IsPanelModel(row.model))
            list_->addItem(QString::fromUtf8(row.model.data(), static_cast<qsizetype>(row.model.size())));
    list_->sortItems();
    // The row is looked up only after sorting, which moves it. front() needs a match, and the item
    // added above guarantees one.
    SelectQuietly(list_->row(list_->findItems(CRLPNewPanelTypeSelDlg::kUnknown, Qt::MatchExactly).front()));
    // The proposal is selected, as in a dialog's first edit field: what the user types replaces it.
    edit_->selectAll();
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("1");
    ok->setGeometry(units.Rect(157, 7, 50, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("2");
    cancel->setGeometry(units.Rect(157, 24, 50, 14));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(velk::IDCANCEL); });
    // textEdited is raised by typing but not by setText, so the text SelectQuietly writes does not
    // start another search.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) { OnTextEdited(text); });
    // Choosing a model in the list ends the dialog with it.
    connect(list_, &QListWidget::currentRowChanged, this, [this] {
        if (!selectingQuietly_)
            OnOK();
    });
    // Clicking the row that is already current changes no row, so the click needs its own
    // connection.
    connect(list_, &QListWidget::itemClicked, this, [this] { OnOK(); });
    connect(list_, &QListWidget::itemActivated, this, [this] { OnOK(); });
    velk::FitDialog(*this);
}

void CRLPNewPanelTypeSelWindow::SelectQuietly(int row)
{
    selectingQuietly_ = true;
    list_->setCurrentRow(row);
    if (row != -1)
        list_->scrollToItem(list_->item(row));
    selectingQuietly_ = false;
    // While the user types, the field keeps its text; otherwise the first letter would be replaced
    // by the whole name of the item found.
    if (QListWidgetItem* item = list_->currentItem(); item && !edit_->hasFocus())
        edit_->setText(item->text());
}

void CRLPNewPanelTypeSelWindow::OnTextEdited(const QString& text)
{
    int found = -1;
    // Every item starts with an empty text, so an emptied field is excluded here and selects
    // nothing.
    for (int row = 0; row < list_->count() && found == -1 && !text.isEmpty(); ++row)
        if (list_->item(row)->text().startsWith(text, Qt::CaseInsensitive))
            found = row;
    SelectQuietly(found);
}

bool CRLPNewPanelTypeSelWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The arrow keys in the edit field move the list's selection, which chooses the item.
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // With no row selected currentRow is -1: Down gives 0, the first item, and Up gives
            // -2, which the range check drops. The key is consumed either way.
            const int row = list_->currentRow() + (key == Qt::Key_Down ? 1 : -1);
            if (row >= 0 && row < list_->count())
                list_->setCurrentRow(row);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CRLPNewPanelTypeSelWindow::OnOK()
{
    // A selection change and the click that made it both end the dialog: the first decides.
    if (ended_)
        return;
    ended_ = true;
    // There is no current item after typed text that matched nothing, since SelectQuietly(-1)
    // cleared it.
    const QListWidgetItem* item = list_->currentItem();
    data_.ChosenModel = item ? item->text().toStdString() : CRLPNewPanelTypeSelDlg::kUnknown;
    done(velk::IDOK);
}
