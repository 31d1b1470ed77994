#pragma once
// A table file that cannot be read: damaged, truncated, of another kind, or with other fields
// than expected. The message names the file and what is wrong.

#include <QString>
#include <stdexcept>

namespace legacy {

class FormatError : public std::runtime_error {
public:
    explicit FormatError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

}  // namespace legacy
