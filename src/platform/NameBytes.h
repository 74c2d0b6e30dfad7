#pragma once

#include <cstddef>
#include <string>

#include <QValidator>

namespace velk {

// Names typed in the program are kept as UTF-8 in fields of a fixed number of bytes (the store's
// device header, the devices' files), where a letter such as "é" or "ÿ" takes two bytes and "€"
// three. An edit of such a name counts bytes, not characters, so that a name is never cut
// inside a letter on its way into a field.

// Refuses an edit (a key, a paste) that would make the text longer than maxBytes bytes; the
// text stays as it was, as a full edit ignores a further character.
class NameBytesValidator : public QValidator {
public:
    NameBytesValidator(size_t maxBytes, QObject* parent);
    State validate(QString& input, int& pos) const override;
    size_t MaxBytes() const { return maxBytes_; }

private:
    size_t maxBytes_;
};

// The refusal of a name (UTF-8) longer than maxBytes bytes, with its reason.
std::string NameTooLongText(const std::string& name, size_t maxBytes);

}  // namespace velk
