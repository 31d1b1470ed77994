#pragma once
// The command line of dalou-admin: every command is described once (its name, operands,
// options and help) in the command table (command_table.cpp); one parser reads every command's
// arguments from that description, and one path reports a wrong command line.
//
// The rules, the same for every command:
//   --opt VALUE and --opt=VALUE are the same; a value is never empty and never starts with
//   "--" (so "--unit --pdf X" is an error, not a unit named "--pdf");
//   "--" ends the options: what follows is an operand even when it starts with "-";
//   -h or --help anywhere before "--" shows the command's help (exit 0);
//   an unknown option, an option given twice, a missing value, a value given to a flag, or
//   too few or too many operands is a usage error: exit 2, the reason naming the option and
//   the command's usage line on stderr;
//   "-" alone is an operand (standard output, where a command writes text), and so is a
//   negative number such as -5 (the command's rules refuse it with their own words).

#include "calendar/roc.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace admin {

// A wrong command line. Thrown while a command reads its arguments (also by a command itself,
// for instance for a value it cannot take); main() reports it with the command's usage line
// and exits with status 2.
struct UsageError {
    QString reason;
};

struct Option {
    const char* name;             // "--as-of"
    const char* value = nullptr;  // the value's name in the help ("MONTH"); nullptr for a flag
    const char* text = "";        // what it does: one line in the help and the manual page
    bool required = false;        // written without brackets in the usage line
};

class Args;

struct Command {
    const char* name;
    const char* operands;  // the operands in the usage line: "TABLE FILE [ALIAS]"
    const char* summary;   // its line in the list of commands
    std::vector<Option> options;
    int minOperands = 0;
    int maxOperands = 0;
    const char* help = "";  // the explanation printed under the usage line and the options
    int (*run)(const Args&) = nullptr;
    bool drawsText = false;  // draws fonts (Qt's GUI part, on the offscreen platform)
};

// The arguments of one command, read and checked against its description.
class Args {
public:
    const Command& command() const { return *command_; }
    bool flag(const char* name) const { return given_.contains(QLatin1String(name)); }
    bool has(const char* name) const { return given_.contains(QLatin1String(name)); }
    // The value of an option, or `fallback` when it was not given.
    QString value(const char* name, const QString& fallback = QString()) const {
        return given_.value(QLatin1String(name), fallback);
    }
    const QStringList& operands() const { return operands_; }
    QString operand(qsizetype i, const QString& fallback = QString()) const {
        return i < operands_.size() ? operands_[i] : fallback;
    }
    // The database name: the operand at `index` when given, else 大樓.
    QString alias(qsizetype index) const;
    // A whole number option within [min, max]; `fallback` when not given. Anything else is a
    // usage error naming the option.
    int number(const char* name, int fallback, int min, int max) const;
    // A day (115/01/20, 115/1/20, 115年1月20日) or a month (115/01, 115年1月) given to an option,
    // or nothing when the option was not given. A text that is no day, a year outside 1 to this
    // year + 1, or with Range::Past a day after today, is a usage error naming the option.
    std::optional<QDate> day(const char* name, calendar::Range range = calendar::Range::Typed) const;
    std::optional<calendar::Month> month(const char* name) const;
    // A day, or a month taken as its last day ("bills due before 115/01": before 115/01/31),
    // given to an option; nothing when it was not given. The bounds as for day().
    std::optional<QDate> dayOrMonthEnd(const char* name) const;
    // The same for the operand at `i` (`what` names it in the message: "MONTH", "DAY").
    calendar::Month monthOperand(qsizetype i, const char* what) const;
    QDate dayOperand(qsizetype i, const char* what, calendar::Range range = calendar::Range::Typed) const;

    // A usage error of this command with its name in front ("export: ...").
    [[noreturn]] void refuse(const QString& reason) const;

private:
    friend Args parse(const Command& command, const QStringList& args);
    const Command* command_ = nullptr;
    QHash<QString, QString> given_;  // option name → value (empty for a flag)
    QStringList operands_;
};

// Whether the arguments ask for help (-h or --help before any "--").
bool asksForHelp(const QStringList& args);
// Reads the arguments after the command's name. A wrong command line is a UsageError.
Args parse(const Command& command, const QStringList& args);

// The usage line, "init [--if-absent] [ALIAS]", and the whole help of a command.
QString usageLine(const Command& command);
QString helpText(const Command& command);

// The command table: every command of dalou-admin, in the order --help lists them.
const std::vector<Command>& commands();
const Command* findCommand(const QString& name);

}  // namespace admin
