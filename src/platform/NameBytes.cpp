#include "platform/NameBytes.h"

#include "platform/Format.h"

namespace velk {

NameBytesValidator::NameBytesValidator(size_t maxBytes, QObject* parent) : QValidator(parent), maxBytes_(maxBytes) {}

QValidator::State NameBytesValidator::validate(QString& input, int&) const
{
    return static_cast<size_t>(input.toUtf8().size()) > maxBytes_ ? Invalid : Acceptable;
}

std::string NameTooLongText(const std::string& name, size_t maxBytes)
{
    return Format("The name \"%s\" is too long: it takes %zu bytes, and a name holds at most %zu.\n"
                  "A letter such as \xC3\xA9 or \xC3\xBF takes two bytes.",
                  name.c_str(), name.size(), maxBytes);
}

}  // namespace velk
