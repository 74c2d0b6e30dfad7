/*
 * Builds an address entry from four line edits with dots between them, and converts between the
 * fields and one dotted text. A validator on each field limits what can be entered, so Text
 * converts the fields without checking them again. A change in a field, by typing or through
 * SetText, is passed on as FieldChanged.
 */
#include "transfer/IpAddressEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QValidator>

#include "platform/Network.h"

namespace {

// One field of the address: blank, or up to three digits worth 0 to 255. Anything else,
// typed or pasted, is refused as it comes, so a field never holds 256 or more.
class AddressFieldValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        if (input.size() > 3)
            return Invalid;
        for (const QChar c : input)
            if (c < u'0' || c > u'9')
                return Invalid;
        // A blank field has to be acceptable, or it could not be emptied before a new number is
        // typed. "255" passes and "256" is refused at its third digit.
        return input.isEmpty() || input.toInt() <= 255 ? Acceptable : Invalid;
    }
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
        layout->addWidget(field);
        fields_[i] = field;
    }
    layout->addStretch(1);
}

void IpAddressEdit::SetText(const std::string& dotted)
{
    const bool valid = velk::IsDottedIPv4(dotted);
    const QStringList parts = QString::fromStdString(dotted).split('.');
    // The parts are indexed only when the text is valid, since a malformed one may split into
    // fewer than four.
    for (size_t i = 0; i < fields_.size(); ++i)
        fields_[i]->setText(valid ? QString::number(parts[static_cast<int>(i)].toInt()) : QString());
}

std::string IpAddressEdit::Text() const
{
    std::string text;
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (i > 0)
            text += '.';
        text += std::to_string(fields_[i]->text().toInt());
    }
    return text;
}
