#pragma once

#include <array>
#include <string>

#include <QWidget>

class QLineEdit;

// An IPv4 address entered in four fields of 0 to 255. Its text is the dotted address, a blank
// field counting as 0 ("0.0.0.0" when all are blank).
//
// A field refuses what it cannot take (a number above 255, a fourth digit, anything but a
// digit), typed or pasted, and says so beside itself ("999 is not a valid entry. Please specify
// a value between 0 and 255."): the field keeps what it held, never some other number.
class IpAddressEdit : public QWidget {
    Q_OBJECT
public:
    explicit IpAddressEdit(QWidget* parent = nullptr);

    // A text that is no dotted address of four fields leaves the fields blank.
    void SetText(const std::string& dotted);
    std::string Text() const;
    QLineEdit* Field(int index) const { return fields_[index]; }
    // The first field left blank, -1 when every field holds a number.
    int FirstBlankField() const;
    // What the last refusal said; empty before any.
    const QString& LastRefusal() const { return lastRefusal_; }

    static QString RefusalText(const QString& refused);

signals:
    // Any field changed.
    void FieldChanged();
    // A field refused an entry; the text says why.
    void EntryRefused(const QString& text);

private:
    void OnEntryRefused(int index);

    std::array<QLineEdit*, 4> fields_{};
    QString lastRefusal_;
};
