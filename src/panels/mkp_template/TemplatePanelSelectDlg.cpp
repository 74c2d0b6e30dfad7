/*
 * Lets the user pick the panel a template inherits from. ListCandidates gathers the names, which
 * the caller puts in Candidates; RunModal then shows them in a window that works on the caller's
 * dialog object by reference. Only OK writes the choice back, through accept() and TakeChoice, so
 * closing any other way leaves TemplateName as it was.
 */
#include "panels/mkp_template/TemplatePanelSelectDlg.h"

#include <algorithm>

#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>

#include "model/ModelNames.h"
#include "platform/DialogButtons.h"
#include "platform/DialogFit.h"
#include "platform/QtPrompt.h"
#include "store/TsxDataStore.h"

namespace {

// The 64-, 128- and 192-key panels are one model for their templates.
bool SameTemplateModel(std::string_view a, std::string_view b)
{
    const auto largePanel = [](std::string_view model) {
        return model == "MKP-64" || model == "MKP-128" || model == "MKP-192";
    };
    // When a is not a large panel the names must be equal, so the order of the arguments does not
    // matter: MKP-64 matches MKP-192, MKP-48 only itself.
    return largePanel(a) ? largePanel(b) : a == b;
}

// The dialog's resource places its controls in dialog units of its font: a unit across is a
// quarter of the font's average character width, a unit down an eighth of its height.
class CUnits {
public:
    explicit CUnits(const QWidget& dialog)
    {
        const QFontMetrics metrics(dialog.font());
        const int alphabet = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // The 52 letters over 26 give twice the average width; adding 1 before halving rounds to
        // the nearest pixel, so 338 gives 13, then 7.
        baseX_ = (alphabet / 26 + 1) / 2;
        baseY_ = metrics.height();
    }
    QRect Rect(int x, int y, int width, int height) const
    {
        // Multiplying before the integer division keeps the precision: with baseX_ 7, x = 7 gives
        // 49 / 4 = 12, where dividing first would give 7.
        return QRect(x * baseX_ / 4, y * baseY_ / 8, width * baseX_ / 4, height * baseY_ / 8);
    }
    QSize Size(int width, int height) const { return QSize(width * baseX_ / 4, height * baseY_ / 8); }

private:
    int baseX_;
    int baseY_;
};

}  // namespace

std::vector<std::string> CTemplatePanelSelectDlg::ListCandidates(const CTsxDataStore& store, std::string_view model,
                                                                 const std::string& deviceName)
{
    std::vector<std::string> candidates;
    std::string name;
    // The walk starts at -1 and ends when -1 comes back; each step also puts the slot's device
    // name in name.
    for (int slot = store.GetNextDevice(-1, name); slot != -1; slot = store.GetNextDevice(slot, name)) {
        if (name != deviceName && !CModelNames::IsEditCopyName(name) &&
            SameTemplateModel(model, store.GetDeviceModel(name)))
            candidates.push_back(name);
    }
    // Added after the walk, so the list has an entry even when no other panel matches.
    candidates.emplace_back(kNone);
    std::sort(candidates.begin(), candidates.end());
    return candidates;
}

void CTemplatePanelSelectDlg::TakeChoice(const std::string* item)
{
    if (item != nullptr)
        TemplateName = *item == kNone ? std::string() : *item;
}

int CTemplatePanelSelectDlg::RunModal()
{
    CTemplatePanelSelectWindow window(*this, velk::DialogOwner());
    return velk::ExecForResult(window);
}

CTemplatePanelSelectWindow::CTemplatePanelSelectWindow(CTemplatePanelSelectDlg& data, QWidget* parent)
    : QDialog(parent), data_(data)
{
    setWindowTitle(CTemplatePanelSelectDlg::kCaption);
    const CUnits units(*this);
    setFixedSize(units.Size(241, 191));
    list_ = new QListWidget(this);
    list_->setObjectName(QString::number(CTemplatePanelSelectDlg::kListId));
    list_->setGeometry(units.Rect(7, 7, 162, 177));
    for (const std::string& candidate : data.Candidates)
        list_->addItem(QString::fromStdString(candidate));
    list_->sortItems();
    const QString current =
        QString::fromStdString(data.TemplateName.empty() ? CTemplatePanelSelectDlg::kNone : data.TemplateName);
    // A template name that is no longer among the candidates finds nothing, and no item is
    // selected here.
    const QList<QListWidgetItem*> found = list_->findItems(current, Qt::MatchExactly);
    if (!found.isEmpty())
        list_->setCurrentItem(found.front());
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName(QString::number(velk::IDOK));
    ok->setGeometry(units.Rect(184, 7, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    velk::PlaceResultButton(*this, "Cancel", velk::IDCANCEL, units.Rect(184, 24, 50, 14));
    velk::FitDialog(*this);
}

void CTemplatePanelSelectWindow::accept()
{
    const QListWidgetItem* item = list_->currentItem();
    const std::string text = item ? item->text().toStdString() : std::string();
    // With no current item a null pointer goes in, which keeps the earlier template name instead
    // of clearing it as "None" does.
    data_.TakeChoice(item ? &text : nullptr);
    done(velk::IDOK);
}
