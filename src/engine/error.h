#pragma once
// The two ways an engine operation stops.
//
// Error: something went wrong (a missing table, a value that cannot be stored, a storage fault).
// Its message is written for the operator and is shown as it stands in the error box.
//
// Abort: a rule refused the operation and has already said why (or chose to say nothing).
// Whoever catches it shows nothing; the operation simply does not happen.

#include <QString>
#include <stdexcept>

namespace engine {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "operation abandoned"; }
};

// Stops the current operation silently: the before-hooks of a dataset call this to refuse.
[[noreturn]] inline void abort() { throw Abort(); }

}  // namespace engine
