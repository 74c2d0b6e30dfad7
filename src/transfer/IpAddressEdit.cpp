#include "transfer/IpAddressEdit.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

IpAddressEdit::IpAddressEdit(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (i > 0)
            layout->addWidget(new QLabel(".", this));
        auto* field = new QLineEdit(this);
        field->setMaxLength(3);
        field->setValidator(new QIntValidator(0, 255, field));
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
    const QStringList parts = QString::fromStdString(dotted).split('.');
    bool valid = parts.size() == 4;
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        valid = valid && ok && value >= 0 && value <= 255;
    }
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
