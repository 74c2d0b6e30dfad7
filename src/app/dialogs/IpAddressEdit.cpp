/*
 * Joins four validated line edits into one widget that reads and writes a dotted address. Typed or
 * pasted text passes the field's validator first: what it accepts goes out as FieldChanged, what
 * it refuses comes back through inputRejected and leaves as a tooltip and EntryRefused.
 */
#include "app/dialogs/IpAddressEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QToolTip>
#include <QValidator>

#include "platform/Network.h"

namespace {

// One field of the address: blank, or up to three digits worth 0 to 255. Anything else,
// typed or pasted, is refused as it comes, so a field never holds 256 or more; the text
// refused last is kept for the refusal's message.
class AddressFieldValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The line edit calls this before it signals inputRejected, so the refused text is already
    // stored when OnEntryRefused asks for it.
    State validate(QString& input, int&) const override
    {
        const State state = Check(input);
        if (state == Invalid)
            refused_ = input;
        return state;
    }
    const QString& Refused() const { return refused_; }

private:
    static State Check(const QString& input)
    {
        // The length is checked first, so toInt below sees at most three digits and cannot
        // overflow. "007" passes as 7, "256" is refused by its value, and "+5" by its sign.
        if (input.size() > 3)
            return Invalid;
        for (const QChar c : input)
            if (c < u'0' || c > u'9')
                return Invalid;
        return input.isEmpty() || input.toInt() <= 255 ? Acceptable : Invalid;
    }

    // Mutable because QValidator declares validate() const.
    mutable QString refused_;
};

}  // namespace

IpAddressEdit::IpAddressEdit(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (i > 0)
            layout->addWidget(new QLabel(".", this));
        auto* field = new QLineEdit(this);
        field->setValidator(new AddressFieldValidator(field));
        field->setAlignment(Qt::AlignCenter);
        field->setFixedWidth(field->fontMetrics().horizontalAdvance("0000") + 8);
        connect(field, &QLineEdit::textChanged, this, &IpAddressEdit::FieldChanged);
        connect(field, &QLineEdit::inputRejected, this, [this, i] { OnEntryRefused(static_cast<int>(i)); });
        layout->addWidget(field);
        fields_[i] = field;
    }
    layout->addStretch(1);
}

QString IpAddressEdit::RefusalText(const QString& refused)
{
    return QString("%1 is not a valid entry. Please specify a value between 0 and 255.").arg(refused);
}

void IpAddressEdit::OnEntryRefused(int index)
{
    QLineEdit* field = fields_[static_cast<size_t>(index)];
    // The cast holds because the constructor gives each field this validator; replacing one
    // through Field() would break it.
    const auto* validator = static_cast<const AddressFieldValidator*>(field->validator());
    lastRefusal_ = RefusalText(validator->Refused());
    // Beside the field, where the engineer looks while typing; the field keeps its number.
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), lastRefusal_, field);
    emit EntryRefused(lastRefusal_);
}

// Tells a blank field from a typed 0, which Text() cannot do.
int IpAddressEdit::FirstBlankField() const
{
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i]->text().isEmpty())
            return static_cast<int>(i);
    return -1;
}

void IpAddressEdit::SetText(const std::string& dotted)
{
    const bool valid = velk::IsDottedIPv4(dotted);
    const QStringList parts = QString::fromStdString(dotted).split('.');
    for (size_t i = 0; i < fields_.size(); ++i)
        fields_[i]->setText(valid ? QString::number(parts[static_cast<int>(i)].toInt()) : QString());
}

std::string IpAddressEdit::Text() const
{
    std::string text;
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (i > 0)
            text += '.';
        // toInt gives 0 for a blank field and drops leading zeros: "10", "", "", "007" becomes
        // 10.0.0.7.
        text += std::to_string(fields_[i]->text().toInt());
    }
    return text;
}
