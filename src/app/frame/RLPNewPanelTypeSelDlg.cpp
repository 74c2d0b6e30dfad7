#include "app/frame/RLPNewPanelTypeSelDlg.h"

#include <QListWidget>
#include <QPushButton>

#include "app/DialogUnits.h"
#include "model/ModelNames.h"
#include "platform/DialogButtons.h"
#include "platform/DialogFit.h"

int CRLPNewPanelTypeSelDlg::RunModal()
{
    CRLPNewPanelTypeSelWindow window(*this);
    return velk::ExecForResult(window);
}

CRLPNewPanelTypeSelWindow::CRLPNewPanelTypeSelWindow(CRLPNewPanelTypeSelDlg& data, QWidget* parent)
    : QDialog(parent), data_(data)
{
    setWindowTitle("Panel Type");
    const CDialogUnits units(*this);
    setFixedSize(units.Size(214, 286));
    list_ = new QListWidget(this);
    list_->setObjectName("1040");
    list_->setGeometry(units.Rect(31, 18, 110, 261));
    list_->addItem("Unknown");
    for (const CModelNames::Row& row : CModelNames::Rows())
        if (CModelNames::IsPanelModel(row.model))
            list_->addItem(QString::fromUtf8(row.model.data(), static_cast<qsizetype>(row.model.size())));
    list_->sortItems();
    list_->setCurrentItem(list_->findItems("Unknown", Qt::MatchExactly).front());
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("1");
    ok->setGeometry(units.Rect(157, 7, 50, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("2");
    cancel->setGeometry(units.Rect(157, 24, 50, 14));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(velk::IDCANCEL); });
    // Choosing a model in the list ends the dialog with it.
    connect(list_, &QListWidget::itemClicked, this, [this] { OnOK(); });
    connect(list_, &QListWidget::itemActivated, this, [this] { OnOK(); });
    velk::FitDialog(*this);
}

void CRLPNewPanelTypeSelWindow::OnOK()
{
    if (QListWidgetItem* item = list_->currentItem())
        data_.ChosenModel = item->text().toStdString();
    done(velk::IDOK);
}
