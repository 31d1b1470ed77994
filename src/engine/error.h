#pragma once
// The two ways an engine operation stops.
//
// Error: something went wrong (a missing table, a value that cannot be stored, a storage fault).
// Its message is written for the operator and is shown as it stands in the error box.
//
// Abort: a rule refused the operation and has already said why (or chose to say nothing).
// Whoever catches it shows nothing; the operation simply does not happen.
//
// Refusal: an Abort that carries what the operator is told (an OK message with this text and
// caption) and the field to put the cursor in. A rule throws it and opens no box itself: the
// engine rolls back whatever the operation had stored, and the window's event boundary shows
// the message once the transaction has ended. So a rule can run without a screen, too.

#include <QString>
#include <optional>
#include <stdexcept>
#include <utility>

namespace engine {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

// A store refused because the row no longer holds what was read when its edit began: another
// view or another workstation stored it since.
class Conflict : public Error {
public:
    using Error::Error;
};

// Refuses a write to a row of `table` that another view or desk changed since it was read:
// "這筆資料已被其他人修改，請重新讀取".
[[noreturn]] void changedElsewhere(const QString& table);

class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "operation abandoned"; }
};

class Refusal : public Abort {
public:
    Refusal(QString text, QString caption, QString field = QString())
        : text_(std::move(text)), caption_(std::move(caption)), field_(std::move(field)) {}
    const char* what() const noexcept override { return "operation refused"; }
    const QString& text() const noexcept { return text_; }
    const QString& caption() const noexcept { return caption_; }
    // The field to focus (its name, as the table definition gives it); may be empty.
    const QString& field() const noexcept { return field_; }

private:
    QString text_;
    QString caption_;
    QString field_;
};

// Stops the current operation silently: the before-hooks of a dataset call this to refuse.
[[noreturn]] inline void abort() { throw Abort(); }

// Stops the current operation with a message for the operator (see Refusal).
[[noreturn]] inline void refuse(const QString& text, const QString& caption, const QString& field = QString()) {
    throw Refusal(text, caption, field);
}

// Errors met where nothing may be thrown (a grid asking for a value while it paints): the first
// is kept until the event boundary takes it and shows it, once.
void keepForLater(const Error& error) noexcept;
std::optional<QString> takeKeptError();

}  // namespace engine
