/*
 * A click on one of these buttons looks its caption up in a table and calls the matching operation
 * on the nearest parent window that is a CEditorHost. The caption, type code and device name come
 * from SetTarget, which has to run before a click can do anything. The text on the button plays no
 * part in the choice. Painting is separate: the owner-drawn kind picks grey levels from the
 * pressed and hover state, which the mouse handlers keep current.
 */
#include "controller/VButton.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "controller/HostedEditor.h"

namespace {

using K = CVButton::Kind;

// The ids are the hexadecimal values the editors have always used; they are not consecutive.
constexpr CVButton::Definition kCommandButtons[CVButton::kCommandButtonCount] = {
    {0x98765, "OK", K::OwnerDrawn, false, true},
    {0x98766, "Cancel", K::OwnerDrawn, false, true},
    {0x98767, "Verify", K::OwnerDrawn, false, true},
    {0x98768, "Edit Group Names", K::OwnerDrawn, true, true},
    {0x98769, "Custom Status", K::OwnerDrawn, false, true},
    {0x98770, "Add Device", K::OwnerDrawn, false, true},
    {0x98771, "Add Group", K::OwnerDrawn, false, true},
    {0x98772, "Replicate", K::OwnerDrawn, false, true},
    {0x98773, "Edit Device", K::OwnerDrawn, false, true},
    {0x98774, "Grp Delete", K::OwnerDrawn, false, true},
    {0x98775, "Delete", K::OwnerDrawn, false, true},
    {0x98776, "Store", K::PushButton, false, false},
    {0x98777, "Validate 4 char names", K::CheckBox, true, false},
};

// Built from two corner points, which QRect counts as inside, so this is one pixel wide and high;
// the rectangle below is given as position and size.
const QRect kOkRect(QPoint(1, 1), QPoint(1, 1));
const QRect kPlaceholderRect(10, 10, 100, 30);

// What a click does, by caption.
enum Around : unsigned {
    kOkFlag = 1,         // OK-in-progress raised before, cleared after
    kCancelFlag = 2,     // Cancel-in-progress raised before, cleared after, then the tab activated
    kRedraw = 4,         // the view repainted at the next tick
    kRepaintFirst = 8,   // the button repaints itself before the call
};
// A row sets exactly one of the two member pointers: op takes the code and the name, codeOp the
// code alone. OnClicked calls codeOp whenever op is null, so a row with neither would call through
// a null pointer.
struct CaptionAction {
    const char* caption;
    void (CEditorHost::*op)(int, const std::string&);
    void (CEditorHost::*codeOp)(int);
    unsigned around;
};
// The captions are compared whole, case and spaces included, so " Logical/Physical " matches only
// with its outer blanks. The around bits combine: OK carries 1 | 4 = 5, Cancel 2 | 4 = 6.
constexpr CaptionAction kCaptionActions[] = {
    {"OK", &CEditorHost::EditorOk, nullptr, kOkFlag | kRedraw},
    {"Cancel", &CEditorHost::OnEditorCancel, nullptr, kCancelFlag | kRedraw},
    {"Add Device", &CEditorHost::EditorAddDevice, nullptr, 0},
    {"Add Group", &CEditorHost::EditorAddGroup, nullptr, 0},
    {"Replicate", &CEditorHost::EditorReplicate, nullptr, 0},
    {"Edit Device", &CEditorHost::EditorEditDevice, nullptr, 0},
    {"Grp Delete", &CEditorHost::EditorGroupDelete, nullptr, 0},
    {"Delete", &CEditorHost::EditorDelete, nullptr, 0},
    {"Store", &CEditorHost::EditorStore, nullptr, kRedraw},
    {"Verify", &CEditorHost::EditorVerify, nullptr, 0},
    {"Edit Group Names", nullptr, &CEditorHost::EditorEditGroupNames, 0},
    {"Custom Status", nullptr, &CEditorHost::EditorCustomStatus, 0},
    {"Validate 4 char names", nullptr, &CEditorHost::EditorValidate4CharNames, 0},
    // The captions of the panel editors' own command buttons.
    {"Quit", &CEditorHost::OnQuit, nullptr, 0},
    {"Prog/Exit", &CEditorHost::OnProgExit, nullptr, 0},
    {" Logical/Physical ", &CEditorHost::ToggleLogicalPhysical, nullptr, kRepaintFirst},
    {"Program", &CEditorHost::EditorProgram, nullptr, 0},
    {"Select Template", &CEditorHost::SelectTemplate, nullptr, 0},
    {"Template is:", &CEditorHost::SelectTemplate, nullptr, 0},
};

QColor Grey(int level)
{
    return QColor(level, level, level);
}

}  // namespace

std::span<const CVButton::Definition> CVButton::CommandButtons()
{
    return kCommandButtons;
}

std::array<CVButton*, CVButton::kCommandButtonCount> CVButton::CreateCommandButtons(QWidget* parent)
{
    // The parent owns the buttons through Qt's object tree; the array only lends the pointers. Its
    // order is that of the table, so index 0 is OK, which the geometry line relies on.
    std::array<CVButton*, kCommandButtonCount> buttons{};
    for (size_t i = 0; i < kCommandButtonCount; ++i) {
        buttons[i] = new CVButton(kCommandButtons[i], parent);
        buttons[i]->setGeometry(i == 0 ? kOkRect : kPlaceholderRect);
        // An explicit hide is needed for Store and the check box: a child that was never hidden
        // would appear together with its parent.
        buttons[i]->setVisible(kCommandButtons[i].visible);
    }
    return buttons;
}

CVButton::CVButton(const Definition& definition, QWidget* parent)
    : QPushButton(QString::fromUtf8(definition.text), parent), id_(definition.id), kind_(definition.kind)
{
    setObjectName(QString::number(definition.id));
    setCheckable(kind_ == Kind::CheckBox);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, Qt sends move events only while a mouse button is held, and the hover
    // shade would not appear.
    setMouseTracking(true);
    connect(this, &QPushButton::clicked, this, [this] { OnClicked(); });
}

void CVButton::SetTarget(int typeCode, const std::string& deviceName, const std::string& caption)
{
    typeCode_ = typeCode;
    deviceName_ = deviceName;
    caption_ = caption;
}

CEditorHost* CVButton::Host() const
{
    // The search runs at each click, so a button moved to another parent finds its new host. The
    // dynamic_cast crosses from the widget to the host interface, and the innermost match wins.
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        if (auto* host = dynamic_cast<CEditorHost*>(widget))
            return host;
    return nullptr;
}

void CVButton::OnClicked()
{
    const auto action = std::find_if(std::begin(kCaptionActions), std::end(kCaptionActions),
                                     [this](const CaptionAction& row) { return caption_ == row.caption; });
    CEditorHost* host = Host();
    if (action == std::end(kCaptionActions) || !host)
        return;
    // repaint() draws at once, whereas update() would wait for the event loop and so come after
    // the call.
    if (action->around & kRepaintFirst)
        repaint();
    if (action->around & kOkFlag)
        host->SetOkInProgress(1);
    if (action->around & kCancelFlag)
        host->SetCancelInProgress(1);
    if (action->op)
        (host->*action->op)(typeCode_, deviceName_);
    else
        (host->*action->codeOp)(typeCode_);
    // The flags are held for exactly the length of the operation, and Cancel's is already down
    // when the tab is activated.
    if (action->around & kOkFlag)
        host->SetOkInProgress(0);
    if (action->around & kCancelFlag) {
        host->SetCancelInProgress(0);
        // The view is back on the System tab by now, so the code as load mode changes nothing.
        host->ActivateSelectedTab(typeCode_);
    }
    if (action->around & kRedraw)
        host->RaiseRedrawFlag();
}

CVButton::Shade CVButton::CurrentShade() const
{
    // Pressed is tested first, so a button held down under the mouse shows the pressed levels, not
    // the hovered ones.
    if (isDown())
        return kPressedShade;
    return hover_ ? kHoveredShade : kNormalShade;
}

void CVButton::paintEvent(QPaintEvent* event)
{
    switch (kind_) {
    case Kind::OwnerDrawn: {
        QPainter painter(this);
        DrawItem(painter);
        break;
    }
    case Kind::PushButton:
        QPushButton::paintEvent(event);
        break;
    case Kind::CheckBox: {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // A check box style expects exactly one of On and Off, so both are cleared before the one
        // that fits is set.
        option.state &= ~(QStyle::State_On | QStyle::State_Off);
        option.state |= isChecked() ? QStyle::State_On : QStyle::State_Off;
        painter.drawControl(QStyle::CE_CheckBox, option);
        break;
    }
    }
}

void CVButton::DrawItem(QPainter& painter)
{
    // Drawn off screen first, then copied, so the button never flickers.
    const Shade shade = CurrentShade();
    // A new pixmap has undefined content; the fill below covers all of it. The inner block ends
    // the painter on the pixmap before the pixmap is copied.
    QPixmap buffer(size());
    {
        QPainter memory(&buffer);
        const QRect item = buffer.rect();
        memory.fillRect(item, Grey(shade.fill));
        memory.setPen(Grey(shade.text));
        memory.setFont(font());
        memory.drawText(item, Qt::AlignCenter | Qt::TextSingleLine, text());
        // For a 100 by 30 button in the normal shade, deflate 2 puts the frame's corners at (2, 2)
        // and (97, 27). The bottom and right lines come last, so the bottom-left and top-right
        // corners take their level.
        const QRect frame = item.adjusted(shade.deflate, shade.deflate, -shade.deflate, -shade.deflate);
        memory.setPen(Grey(shade.topLeft));
        memory.drawLine(frame.topLeft(), frame.topRight());
        memory.drawLine(frame.topLeft(), frame.bottomLeft());
        memory.setPen(Grey(shade.bottomRight));
        memory.drawLine(frame.bottomLeft(), frame.bottomRight());
        memory.drawLine(frame.topRight(), frame.bottomRight());
    }
    painter.drawPixmap(0, 0, buffer);
}

void CVButton::mouseMoveEvent(QMouseEvent* event)
{
    // Only the first move after entering asks for a repaint; later ones change nothing that is
    // drawn.
    if (!hover_) {
        hover_ = true;
        update();
    }
    QPushButton::mouseMoveEvent(event);
}

void CVButton::leaveEvent(QEvent* event)
{
    hover_ = false;
    update();
    QPushButton::leaveEvent(event);
}
