/*
 * Shows the function catalogue as a two-level tree and turns mouse actions on it into calls on the
 * host. RebuildFunctionTree copies the catalogue's texts into the tree; the handlers then work
 * from the selected items, where an item without children counts as a function. A double click
 * passes a function and its group to the host. A drag start leaves the dragged names with the
 * host, and a button release during a drag ends it and offers the drag name to the data store as a
 * device. The model row of the current view decides whether a function is accepted.
 */
#include "panels/framework/FuncDockingWnd.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "model/ConfNameFormatter.h"
#include "model/DeviceRecord.h"
#include "model/ModelNames.h"
#include "model/QrtData.h"
#include "panels/framework/Bitmaps.h"
#include "panels/framework/FunctionFileMgr.h"
#include "platform/Format.h"
#include "platform/Prompt.h"
#include "store/TsxDataStore.h"

namespace {

constexpr int kImageSize = 16;
constexpr int kGroupImage = 0;
constexpr int kPaneImagesBitmap = 202;
constexpr int kDragCursorBitmap = 296;

// The tree hands its drag start and its button release to the pane.
class FunctionTree : public QTreeWidget {
public:
    explicit FunctionTree(CFuncDockingWnd& pane) : QTreeWidget(&pane), pane_(pane) {}

protected:
    // The base version is not called, so Qt starts no drag of its own; the host runs the drag with
    // its cursor, mouse capture and flag.
    void startDrag(Qt::DropActions) override { pane_.OnBeginDrag(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The pane ends a running drag first; the tree's own release handling follows in either
        // case.
        if (event->button() == Qt::LeftButton)
            pane_.OnLButtonUp();
        QTreeWidget::mouseReleaseEvent(event);
    }

private:
    CFuncDockingWnd& pane_;
};

std::string TextOf(const QTreeWidgetItem* item)
{
    return item->text(0).toStdString();
}

std::string Trimmed(std::string text)
{
    CConfNameFormatter::Trim(text, 2);
    return text;
}

QIcon GroupIcon()
{
    const QPixmap strip = LoadBitmapResource(kPaneImagesBitmap);
    if (strip.isNull())
        return QIcon();
    // The pictures lie side by side in the strip, each 16 pixels wide, so picture n begins at x =
    // n * 16.
    return QIcon(strip.copy(kGroupImage * kImageSize, 0, kImageSize, kImageSize));
}

}  // namespace

CFuncDockingWnd::CFuncDockingWnd(CFunctionPaneHost& host, QWidget* parent) : QWidget(parent), host_(host)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tree_ = new FunctionTree(*this);
    tree_->setObjectName(QString::number(kTreeId));
    tree_->setColumnCount(1);
    tree_->setRootIsDecorated(true);
    tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree_->setDragEnabled(true);
    tree_->setIconSize(QSize(kImageSize, kImageSize));
    tree_->setHeaderLabel(kHeading);
    layout->addWidget(tree_);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { OnDblClk(); });
}

bool CFuncDockingWnd::TakesFunctionDblClk(const std::string& viewName)
{
    // Find gives null for a name that is no model, so such a view takes no functions.
    const CModelNames::Row* row = CModelNames::Find(viewName);
    return row && row->family == CModelNames::Family::Mkp;
}

bool CFuncDockingWnd::TakesFunctionDrag(const std::string& viewName)
{
    // The second Find needs no null test: the first condition holds only when the name has a row.
    return TakesFunctionDblClk(viewName) && CModelNames::Find(viewName)->editor != CModelNames::EditorKind::MkpDisplay;
}

QCursor CFuncDockingWnd::DragCursor()
{
    const QPixmap picture = LoadBitmapResource(kDragCursorBitmap);
    return picture.isNull() ? QCursor(Qt::DragCopyCursor) : QCursor(picture, 1, 1);
}

void CFuncDockingWnd::RebuildFunctionTree(CFunctionFileMgr& catalogue)
{
    tree_->setHeaderLabel(kHeading);
    tree_->clear();
    // Loading refills both lists, so they are read only after this call.
    catalogue.LoadFunctionFile();
    const CFunctionGroupList& groups = catalogue.GroupList;
    const CFunctionList& functions = catalogue.FunctionList;
    const QIcon groupIcon = GroupIcon();
    for (int g = 0; g < groups.GetCount(); ++g) {
        const std::string name = groups.GetNameAt(g);
        auto* groupItem = new QTreeWidgetItem(tree_, {QString::fromStdString(name)});
        groupItem->setIcon(0, groupIcon);
        // Sources and destinations come from the device panes, not from here.
        if (name == "Sources" || name == "Destinations")
            continue;
        const int number = groups.GetNumberAt(g);
        // Functions are matched by group number, not by position: one whose number belongs to no
        // group is not shown, and two groups sharing a number both list it.
        for (int f = 0; f < functions.GetCount(); ++f)
            if (functions.GetGroupAt(f) == number)
                new QTreeWidgetItem(groupItem, {QString::fromStdString(functions.GetNameAt(f))});
    }
}

std::vector<QTreeWidgetItem*> CFuncDockingWnd::SelectedItems() const
{
    std::vector<QTreeWidgetItem*> items;
    // The iterator walks the tree from top to bottom, so front() is the uppermost selected item
    // and back() the lowest, whatever order they were clicked in.
    for (QTreeWidgetItemIterator it(tree_, QTreeWidgetItemIterator::Selected); *it; ++it)
        items.push_back(*it);
    return items;
}

std::string CFuncDockingWnd::GetParentGroupText(QTreeWidgetItem* item)
{
    const QTreeWidgetItem* source = item->parent();
    if (!source) {
        // A top-level item with children clears the host's group, and the empty result makes
        // OnDblClk stop. A childless one, such as "Sources", serves as its own group.
        if (item->childCount() > 0) {
            host_.SetSelectedFunctionGroup({});
            return {};
        }
        source = item;
    }
    const std::string group = Trimmed(TextOf(source));
    host_.SetSelectedFunctionGroup(group);
    return group;
}

void CFuncDockingWnd::OnDblClk()
{
    const std::vector<QTreeWidgetItem*> selected = SelectedItems();
    if (selected.empty())
        return;
    QTreeWidgetItem* item = selected.front();
    if (item->childCount() > 0)
        return;
    const std::string function = Trimmed(TextOf(item));
    const std::string group = GetParentGroupText(item);
    if (group.empty())
        return;
    const std::string view = host_.CurrentViewName();
    if (TakesFunctionDblClk(view))
        host_.FunctionDblClk(view, function, group);
}

void CFuncDockingWnd::OnBeginDrag()
{
    std::vector<std::string> names;
    std::vector<std::string> groups;
    std::string dragName;
    const std::vector<QTreeWidgetItem*> selected = SelectedItems();
    for (QTreeWidgetItem* item : selected) {
        // Names come from childless items and groups from items with a parent, so the two lists
        // can differ in length: "Sources" adds a name but no group.
        if (item->childCount() == 0) {
            names.push_back(TextOf(item));
            dragName = names.back();
        } else {
            // The lowest item decides: a function followed by a group with children leaves the
            // drag name empty.
            dragName.clear();
        }
        if (const QTreeWidgetItem* parent = item->parent()) {
            groups.push_back(TextOf(parent));
            host_.SetSelectedFunctionGroup(groups.back());
        }
    }
    host_.SetDraggedFunctions(names, groups, dragName);
    // The host has its drag texts by now even if no drag follows. Testing for an empty selection
    // first keeps back() valid.
    if (selected.empty() || selected.back()->childCount() > 0)
        return;
    if (TakesFunctionDrag(host_.CurrentViewName()))
        host_.StartFunctionDrag();
}

void CFuncDockingWnd::OnLButtonUp()
{
    if (!host_.IsDragging())
        return;
    host_.EndDrag();
    // The name is read after EndDrag, so EndDrag must leave it in place. Ending the drag first
    // also frees the mouse before a message box can open.
    const std::string name = Trimmed(host_.GetDragName());
    if (!name.empty())
        DropDeviceOnPane(name);
}

// A device released over the pane joins the configuration, with what the roll call knows of
// it.
void CFuncDockingWnd::DropDeviceOnPane(const std::string& name)
{
    CTsxDataStore* store = host_.GetDataStore();
    if (!store)
        return;
    CQrtData listed;
    // A result of 1 means the store already has the device; the document is then neither changed
    // nor marked as modified.
    if (store->GetDeviceData(name, listed) == 1) {
        velk::ShowMessage(velk::Format(kAlreadyDefined, name.c_str()), velk::MB_OK);
        return;
    }
    host_.SetDocumentModified();
    CQrtData header;
    header.SetName(name);
    CDeviceRecord record;
    std::string model;
    // A device the roll call does not know is still added, with only its name set and an empty
    // model.
    if (host_.FindDiscoveredDevice(name, record)) {
        header.SetDeviceFamily(record.deviceFamily);
        header.SetDeviceType(record.deviceType);
        header.SetAddress(record.address);
        header.SetModel(record.model);
        // The record's own name replaces the trimmed drag name set above.
        header.SetName(record.name);
        header.SetPort(record.port);
        header.SetNodeId(record.nodeId);
        model = record.model;
    }
    store->AddDevice(header, model);
    host_.RefreshWorkingView("nothing");
}
