#pragma once

#include <array>
#include <string>

#include <QWidget>

class QLineEdit;

// An IPv4 address entered in four fields of 0 to 255. Its text is the dotted address, a blank
// field counting as 0 ("0.0.0.0" when all are blank).
class IpAddressEdit : public QWidget {
    Q_OBJECT
public:
    explicit IpAddressEdit(QWidget* parent = nullptr);

    // A text that is no dotted address of four fields leaves the fields blank.
    void SetText(const std::string& dotted);
    std::string Text() const;
    QLineEdit* Field(int index) const { return fields_[index]; }

signals:
    // Any field changed.
    void FieldChanged();

private:
    std::array<QLineEdit*, 4> fields_{};
};
