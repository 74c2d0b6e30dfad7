#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "model/Device.h"

// Named only, so that the key's includers need no Qt header.
class QRect;

// Where a key is drawn in the working view (left, top, right, bottom).
using ButtonRect = DeviceRect;
// A key's rectangle (or any of the key list's) as a painter takes it.
QRect ToQRect(const ButtonRect& rect);
// A colour as the panel files and faces keep it: red + green*256 + blue*65536.
using ColorValue = uint32_t;
// Invalidates a rectangle of the view the key is drawn in, background erased. Editors
// without a view pass none.
using InvalidateRect = std::function<void(const ButtonRect&)>;

// One key of a panel face: what it shows (labels, colours, rectangle), what it is assigned
// (an upper and a lower device by catalogue index and 8-character name, a key function by
// group and number) and the numbers under which the panel file names it. What the values
// mean on a given face is the editor's business. A plain record; every field has a setter
// and a getter.
class CButtonDef {
public:
    CButtonDef() = default;
    virtual ~CButtonDef() = default;
    CButtonDef(const CButtonDef&) = default;
    CButtonDef& operator=(const CButtonDef&) = default;

    // Stores the flag as 0 or 1 and, when a view is given, invalidates the rectangle in it.
    void SetInherited(int flag, const InvalidateRect& invalidate = {}, const ButtonRect& rect = {});
    int GetInherited() const { return inherited_; }

    void SetAuxDevice(int value) { auxDevice_ = value; }
    int GetAuxDevice() const { return auxDevice_; }
    void SetFunctionNumber(int value) { functionNumber_ = value; }
    int GetFunctionNumber() const { return functionNumber_; }
    void SetFunctionGroup(int value) { functionGroup_ = value; }
    int GetFunctionGroup() const { return functionGroup_; }
    void SetLowerDeviceName(const std::string& value) { lowerDeviceName_ = value; }
    const std::string& GetLowerDeviceName() const { return lowerDeviceName_; }
    void SetUpperDeviceName(const std::string& value) { upperDeviceName_ = value; }
    const std::string& GetUpperDeviceName() const { return upperDeviceName_; }
    void SetTag(int value) { tag_ = value; }
    int GetTag() const { return tag_; }
    void SetLowerButtonNumber(int value) { lowerButtonNumber_ = value; }
    int GetLowerButtonNumber() const { return lowerButtonNumber_; }
    void SetThirdLabel(const std::string& value) { thirdLabel_ = value; }
    const std::string& GetThirdLabel() const { return thirdLabel_; }
    void SetDeviceKind(int value) { deviceKind_ = value; }
    int GetDeviceKind() const { return deviceKind_; }
    void SetUpperDevice(int value) { upperDevice_ = value; }
    int GetUpperDevice() const { return upperDevice_; }
    void SetLowerDevice(int value) { lowerDevice_ = value; }
    int GetLowerDevice() const { return lowerDevice_; }
    void SetButtonNumber(int value) { buttonNumber_ = value; }
    int GetButtonNumber() const { return buttonNumber_; }
    void SetOrdinal(int value) { ordinal_ = value; }
    int GetOrdinal() const { return ordinal_; }
    void SetInUse(int value) { inUse_ = value; }
    int GetInUse() const { return inUse_; }
    void SetFixedAssignment(int value) { fixedAssignment_ = value; }
    int GetFixedAssignment() const { return fixedAssignment_; }
    void SetTextColor(ColorValue value) { textColor_ = value; }
    ColorValue GetTextColor() const { return textColor_; }
    void SetLowerLabel(const std::string& value) { lowerLabel_ = value; }
    const std::string& GetLowerLabel() const { return lowerLabel_; }
    void SetUpperLabel(const std::string& value) { upperLabel_ = value; }
    const std::string& GetUpperLabel() const { return upperLabel_; }
    void SetLowerColor(ColorValue value) { lowerColor_ = value; }
    ColorValue GetLowerColor() const { return lowerColor_; }
    void SetUpperColor(ColorValue value) { upperColor_ = value; }
    ColorValue GetUpperColor() const { return upperColor_; }
    void SetRect(const ButtonRect& value) { rect_ = value; }
    const ButtonRect& GetRect() const { return rect_; }

    // Every value but the auxiliary id and the in-use and inherit flags.
    void CopyAssignmentTo(CButtonDef& other) const;

private:
    int auxDevice_ = -1;
    int inherited_ = 0;
    int functionNumber_ = -1;
    int functionGroup_ = -1;
    std::string lowerDeviceName_;
    std::string upperDeviceName_;
    int tag_ = -1;
    int lowerButtonNumber_ = -1;
    std::string thirdLabel_;
    int deviceKind_ = -1;
    int upperDevice_ = -1;
    int lowerDevice_ = -1;
    int buttonNumber_ = -1;
    int ordinal_ = -1;
    int inUse_ = 0;
    int fixedAssignment_ = 0;
    ColorValue textColor_ = 0;
    std::string lowerLabel_;
    std::string upperLabel_;
    ColorValue lowerColor_ = 0;
    ColorValue upperColor_ = 0;
    ButtonRect rect_;
};
