/*
 * Measures the whole text as UTF-8 and answers Invalid above the limit, which makes a line edit
 * refuse the change.
 */
#include "platform/NameBytesValidator.h"

namespace velk {

NameBytesValidator::NameBytesValidator(size_t maxBytes, QObject* parent) : QValidator(parent), maxBytes_(maxBytes) {}

QValidator::State NameBytesValidator::validate(QString& input, int&) const
{
    return static_cast<size_t>(input.toUtf8().size()) > maxBytes_ ? Invalid : Acceptable;
}

}  // namespace velk
