/*
 * Provides the tree and the shared behaviour of the device panes. CDeviceTree turns Qt's mouse and
 * tooltip events into callbacks, telling a click from a drag, and CDevicePane forwards these to
 * virtual methods that a derived pane overrides. FillCatalogue lists a controller's devices and,
 * together with ClearTree, keeps the finished items for reuse: shownRoot_ points to the root while
 * the tree owns it, and kept_.root owns it while it is out of the tree. The remaining methods
 * check new device names against the store and find the item a click meant.
 */
#include "app/frame/DevicePane.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QVBoxLayout>

#include "app/ControllerServices.h"
#include "app/VelkApp.h"
#include "app/document/VelkDoc.h"
#include "app/views/SystemDiagramPainter.h"
#include "app/views/WorkingView.h"
#include "model/ModelNames.h"
#include "platform/Format.h"
#include "platform/NameBytes.h"
#include "platform/Prompt.h"

namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CDeviceTree

CDeviceTree::CDeviceTree(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName("200");
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setRootIsDecorated(true);
    setFrameShape(QFrame::StyledPanel);
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));
    header()->setSectionsClickable(false);
    header()->setStretchLastSection(true);
}

QTreeWidgetItem* CDeviceTree::FirstSelectedItem() const
{
    // The iterator walks the tree from top to bottom, so with several items selected the topmost
    // is returned, not the one selected first.
    for (QTreeWidgetItemIterator it(const_cast<CDeviceTree*>(this), QTreeWidgetItemIterator::Selected); *it; ++it)
        return *it;
    return nullptr;
}

std::vector<QTreeWidgetItem*> CDeviceTree::SelectedItemsInOrder() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return {items.begin(), items.end()};
}

void CDeviceTree::LayOutNow()
{
    doItemsLayout();
    // The scroll area places its scroll bars at a layout request; the view asks for one later.
    QEvent layout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &layout);
}

void CDeviceTree::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first so that the selection is up to date when OnRightClick runs, as the
    // handlers work from the selected item.
    QTreeWidget::mousePressEvent(event);
    pressPoint_ = event->position().toPoint();
    pressedOnItem_ = event->button() == Qt::LeftButton && itemAt(pressPoint_) != nullptr;
    dragging_ = false;
    if (event->button() == Qt::RightButton && OnRightClick)
        OnRightClick(pressPoint_);
}

void CDeviceTree::mouseMoveEvent(QMouseEvent* event)
{
    // Once a drag has begun, moves are kept from the base class, which would otherwise go on
    // changing the selection that is being dragged.
    if (dragging_)
        return;
    const QPoint point = event->position().toPoint();
    if ((event->buttons() & Qt::LeftButton) && pressedOnItem_ &&
        (point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
        dragging_ = true;
        if (OnBeginDrag)
            OnBeginDrag();
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void CDeviceTree::mouseReleaseEvent(QMouseEvent* event)
{
    // The drag state is copied and cleared before the callback, because OnClick may run a modal
    // dialog and the tree must not still think a button is down. A release that ends a drag is not
    // reported as a click.
    const bool dragged = dragging_;
    dragging_ = false;
    pressedOnItem_ = false;
    QTreeWidget::mouseReleaseEvent(event);
    if (!dragged && event->button() == Qt::LeftButton && OnClick)
        OnClick(event->position().toPoint());
}

void CDeviceTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && OnDoubleClick)
        OnDoubleClick(event->position().toPoint());
}

bool CDeviceTree::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::string text = ToolTipText ? ToolTipText(help->pos()) : std::string();
        // An empty text hides the tip, so the description of the item left behind does not linger.
        // Returning true keeps the base class from showing a tip of its own.
        if (text.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), QString::fromStdString(text), viewport());
        return true;
    }
    return QTreeWidget::viewportEvent(event);
}

QIcon PaneImage(int index)
{
    QPixmap strip = DiagramPicture(202);
    if (strip.isNull() || index < 0 || index > 9)
        return {};
    // The strip holds ten pictures of 16 pixels side by side: index 3 is cut from x = 48 to 63.
    // White pixels become transparent, so a picture must not use pure white for anything meant to
    // be seen.
    QPixmap image = strip.copy(16 * index, 0, 16, 16);
    image.setMask(image.createMaskFromColor(Qt::white));
    return QIcon(image);
}

// ---------------------------------------------------------------------------------------------
// CDevicePane

CDevicePane::CDevicePane(CVelkApp& app, CControllerServices& controller, QWidget* parent)
    : QWidget(parent), app_(app), controller_(controller)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tree_ = new CDeviceTree(this);
    layout->addWidget(tree_);
    tree_->OnClick = [this](QPoint point) { OnClickTree(point); };
    tree_->OnRightClick = [this](QPoint point) { OnRClickTree(point); };
    tree_->OnDoubleClick = [this](QPoint point) { OnDblClkTree(point); };
    tree_->OnBeginDrag = [this] { OnBeginDrag(); };
    tree_->ToolTipText = [this](QPoint point) { return ToolTipText(point); };
}

int CDevicePane::ContentCodeForView(const std::string& viewName)
{
    if (viewName == "viewprogdev")
        return 17;
    if (viewName == "srcdesteditor")
        return 18;
    // A type code of 0 stands for no match and falls back to 10, the code the device-types pane
    // also uses for its list of types.
    const int code = CModelNames::GetTypeCode(viewName);
    return code != 0 ? code : 10;
}

bool CDevicePane::IsCatalogueView(const std::string& viewName)
{
    return viewName == "srcdesteditor" || CModelNames::Find(viewName) != nullptr;
}

std::string CDevicePane::Heading() const
{
    return tree_->headerItem()->text(0).toStdString();
}

void CDevicePane::SetHeading(const std::string& heading)
{
    tree_->setHeaderLabel(QString::fromStdString(heading));
}

std::string CDevicePane::FindClashingDevice(const CTsxDataStore& store, const std::string& name)
{
    // Names are compared as the store would hold them, cut to 16 bytes and regardless of case.
    // "Conference Room 1" and "Conference Room 2" both become "Conference Room " and so clash.
    const std::string stored = velk::NameCut(name, CQrtData::kNameChars);
    const std::string lower = Lower(stored);
    // Two different names can still lead to the same edit copy name, and their copies would then
    // collide in the store, so that name is compared as well.
    const std::string copyName = Lower(CModelNames::MakeEditCopyName(stored));
    std::string listed;
    // Slot -1 both starts the walk and marks its end. The clash is returned as the store spells
    // it, for use in the message.
    for (int slot = store.GetNextDevice(-1, listed); slot != -1; slot = store.GetNextDevice(slot, listed)) {
        if (Lower(listed) == lower || Lower(CModelNames::MakeEditCopyName(listed)) == copyName)
            return listed;
    }
    return {};
}

bool CDevicePane::CheckNewDeviceName(const CTsxDataStore& store, const std::string& name)
{
    // A name ending in "$" is an edit copy's: sends would skip the device and the next opening
    // of the document would delete it with the edit copies.
    if (CVelkEditor::IsEditCopyName(velk::NameCut(name, CQrtData::kNameChars))) {
        velk::ShowMessage(velk::Format(kEditCopyNameText, name.c_str()));
        return false;
    }
    const std::string clash = FindClashingDevice(store, name);
    if (clash.empty())
        return true;
    velk::ShowMessage(velk::Format("Device %s already defined in configuration", clash.c_str()));
    return false;
}

bool CDevicePane::CheckOneController()
{
    const std::string controller = controller_.FindControllerName();
    if (controller.empty())
        return true;
    velk::ShowMessage(velk::Format(
        "QX-7 device %s already exists in document.  Currently, only one QX-7 is allowed in a configuration",
        controller.c_str()));
    return false;
}

QTreeWidgetItem* CDevicePane::ClickedLeaf(QPoint point) const
{
    // The point only has to lie on some item; the item returned comes from the selection, which
    // the tree has updated before it calls the handler. An item with children counts as a folder
    // and gives null.
    if (!tree_->itemAt(point))
        return nullptr;
    QTreeWidgetItem* first = tree_->FirstSelectedItem();
    return first && first->childCount() == 0 ? first : nullptr;
}

bool CDevicePane::FillCatalogue(const char* rootText, bool destinations, int image)
{
    // This must come before the comparison with kept_: it moves the root being shown back into
    // kept_.root. Without it that pointer would be null and the items would be rebuilt on every
    // call.
    ClearTree();
    const std::string controller = controller_.FindControllerName();
    if (controller.empty()) {
        auto* root = new QTreeWidgetItem(tree_, QStringList(rootText));
        root->setIcon(0, PaneImage(0));
        return false;
    }
    CatalogueListing devices = controller_.LoadCatalogue(controller, destinations);
    // The same listing (nothing stored since) is the same devices without a look at them.
    const bool sameDevices = kept_.devices == devices || (kept_.devices && *kept_.devices == *devices);
    if (kept_.root && kept_.rootText == rootText && kept_.image == image && sameDevices) {
        // The same devices as last time: their items go back as they were.
        shownRoot_ = kept_.root.release();
        tree_->addTopLevelItem(shownRoot_);
        return true;
    }
    auto root = std::make_unique<QTreeWidgetItem>(QStringList(rootText));
    root->setIcon(0, PaneImage(0));
    // The items in the order the tree's sort by text gives (QString's, equal names as listed),
    // made in that order: the tree's own sort compares thousands of items through their data.
    std::vector<std::pair<QString, const CatalogueDevice*>> named;
    named.reserve(devices->size());
    // The pairs point into the listing instead of copying its devices, so the listing must stay
    // alive until the loop below has made the items.
    for (const CatalogueDevice& device : *devices)
        named.emplace_back(QString::fromStdString(device.name), &device);
    // QString's order goes by code unit, so capitals come before small letters: "Zeta" is listed
    // ahead of "alpha".
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // One image shared by every item: thousands of devices are listed at a click.
    const QIcon icon = PaneImage(image);
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(named.size()));
    for (const auto& [name, device] : named) {
        auto* item = new QTreeWidgetItem(QStringList(name));
        item->setIcon(0, icon);
        item->setData(0, Qt::UserRole, device->deviceIndex);
        items.append(item);
    }
    shownRoot_ = root.release();
    tree_->addTopLevelItem(shownRoot_);
    // Adding the whole list at once tells the view of one insertion instead of one for each
    // device.
    shownRoot_->addChildren(items);
    // The kept root stays null here because the tree owns the items now. The text, image and
    // listing are noted so that the next call can tell whether the items still fit.
    kept_ = {nullptr, rootText, image, std::move(devices)};
    return true;
}

void CDevicePane::ClearTree()
{
    if (shownRoot_) {
        const int at = tree_->indexOfTopLevelItem(shownRoot_);
        // The root has to be taken out before the clear below, which deletes whatever is still in
        // the tree. Any other items, such as device types, are deleted, while a catalogue kept
        // from earlier is left alone.
        if (at >= 0)
            kept_.root.reset(tree_->takeTopLevelItem(at));
        shownRoot_ = nullptr;
    }
    tree_->clear();
}

void CDevicePane::SortAndExpand(QTreeWidgetItem* item)
{
    // Only the children are sorted, level by level down; the item's place among its own siblings
    // does not change.
    item->sortChildren(0, Qt::AscendingOrder);
    for (int i = 0; i < item->childCount(); ++i)
        SortAndExpand(item->child(i));
    item->setExpanded(true);
}

void CDevicePane::RefreshWorkingView()
{
    if (CWorkingView* view = app_.GetWorkingView())
        view->RefreshView();
}

CVelkDoc* CDevicePane::Document() const
{
    return app_.GetDocument();
}

void CDevicePane::mouseReleaseEvent(QMouseEvent* event)
{
    // Reaches the pane while it holds the capture of a drag that began in the main view.
    if (event->button() == Qt::LeftButton)
        OnLButtonUp();
    QWidget::mouseReleaseEvent(event);
}
