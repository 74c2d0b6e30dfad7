#pragma once

#include <array>
#include <span>
#include <string>

#include <QPushButton>

class CEditorHost;

// An editor's command button: it carries a command caption, a device type code and a device
// name, and a click calls the working-view operation that the caption names, with the code and
// the name (CEditorHost, found among the button's parent windows). "OK" and "Cancel" raise and
// clear the application's OK- or Cancel-in-progress flag around the call; OK, Cancel and Store
// then have the view repainted at the next timer tick. A caption that names no operation, or a
// button whose caption was never set, does nothing.
//
// Most command buttons draw themselves in grey levels (normal, hovered, pressed); "Store" is a
// plain push button and "Validate 4 char names" a check box, which dispatch the same way.
// User-interface thread only.
class CVButton : public QPushButton {
public:
    enum class Kind { OwnerDrawn, PushButton, CheckBox };

    // One command button of an editor, as it is created.
    struct Definition {
        int id;
        const char* text;
        Kind kind;
        bool multiLine;
        bool visible;
    };
    static constexpr size_t kCommandButtonCount = 13;

    // The grey levels of one drawing state: fill, text, how far the 3-D frame is deflated, and
    // the frame's top-left and bottom-right levels.
    struct Shade {
        int fill;
        int text;
        int deflate;
        int topLeft;
        int bottomRight;
        bool operator==(const Shade&) const = default;
    };
    static constexpr Shade kPressedShade{222, 0, 1, 128, 255};
    static constexpr Shade kHoveredShade{210, 0, 1, 232, 140};
    static constexpr Shade kNormalShade{180, 50, 2, 222, 140};

    // The thirteen command buttons of an editor, in the order they are created.
    static std::span<const Definition> CommandButtons();
    // Creates them as children of the parent (the working view), with their ids, texts and
    // visibility; the OK button in the rectangle (1, 1, 1, 1), the others in a placeholder
    // rectangle until the host places them.
    static std::array<CVButton*, kCommandButtonCount> CreateCommandButtons(QWidget* parent);

    CVButton(const Definition& definition, QWidget* parent);

    // The caption selects the action of a click; the code and the name go with it.
    void SetTarget(int typeCode, const std::string& deviceName, const std::string& caption);
    // The click, for every kind of command button.
    void OnClicked();

    int Id() const { return id_; }
    Kind GetKind() const { return kind_; }
    const std::string& Caption() const { return caption_; }
    int TypeCode() const { return typeCode_; }
    const std::string& DeviceName() const { return deviceName_; }
    bool IsHovered() const { return hover_; }
    // The grey levels the button draws with in its present state.
    Shade CurrentShade() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    CEditorHost* Host() const;
    void DrawItem(QPainter& painter);

    int id_;
    Kind kind_;
    std::string caption_;
    std::string deviceName_;
    int typeCode_ = 0;
    bool hover_ = false;
};
