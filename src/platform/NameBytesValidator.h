#pragma once

#include <cstddef>

#include <QValidator>

namespace velk {

// Refuses an edit (a key, a paste) that would make a name longer than maxBytes bytes of UTF-8;
// the text stays as it was, as a full edit ignores a further character. Apart from the name
// rules (NameBytes.h), which code without widgets uses too.
class NameBytesValidator : public QValidator {
public:
    NameBytesValidator(size_t maxBytes, QObject* parent);
    State validate(QString& input, int& pos) const override;
    size_t MaxBytes() const { return maxBytes_; }

private:
    size_t maxBytes_;
};

}  // namespace velk
