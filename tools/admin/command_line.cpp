/*
 * Checks raw words against a Command and keeps them as an Args: operands in order, options by name
 * with their text. Commands then ask Args for typed values, and number, day and month judge the
 * text only at that moment. Refusals go through Args::refuse, which throws a UsageError led by the
 * command's name. Usage lines and help are built from the same Command. Args keeps a pointer to
 * it, so the Command must outlive the Args.
 */
#include "command_line.h"

#include "engine/aliases.h"

#include <algorithm>

namespace admin {
namespace {

const Option* findOption(const Command& command, const QString& name) {
    for (const Option& o : command.options)
        if (name == QLatin1String(o.name))
            return &o;
    return nullptr;
}

// "-5" and "-1.5" are operands (numbers the rules judge), "-x" is an option.
bool isNegativeNumber(const QString& arg) {
    bool ok = false;
    arg.toDouble(&ok);
    return ok;
}

}  // namespace

QString Args::alias(qsizetype index) const { return operand(index, engine::kMainAlias); }

int Args::number(const char* name, int fallback, int min, int max) const {
    // The fallback is returned unchecked and may lie outside min to max, so a caller can use such
    // a value to mean "not given".
    if (!has(name))
        return fallback;
    bool ok = false;
    const int n = value(name).toInt(&ok);
    if (!ok || n < min || n > max)
        refuse(QStringLiteral("%1 takes a whole number from %2 to %3, not '%4'")
                   .arg(QLatin1String(name)).arg(min).arg(max).arg(value(name)));
    return n;
}

namespace {

// Why a text is not a day (or month) of the range; empty when it is one.
template <typename Parse>
QString whyNot(const QString& text, calendar::Range range, Parse parse, const char* example) {
    // Tested from the widest range to the one asked for, so the first failure names the cause.
    // With range Typed the last test repeats the second and "is after today" cannot come out; with
    // Stored the year limits of Typed still apply.
    if (!parse(text, calendar::Range::Stored))
        return QStringLiteral("'%1' is not a %2").arg(text, QLatin1String(example));
    if (!parse(text, calendar::Range::Typed))
        return QStringLiteral("'%1': the year must be 1 to %2").arg(text).arg(calendar::latestYear());
    if (!parse(text, range))
        return QStringLiteral("'%1' is after today").arg(text);
    return QString();
}

QString whyNotDay(const QString& text, calendar::Range range) {
    return whyNot(text, range, [](const QString& t, calendar::Range r) { return calendar::parseDay(t, r).has_value(); },
                  "day such as 115/01/20");
}

QString whyNotMonth(const QString& text) {
    return whyNot(text, calendar::Range::Typed,
                  [](const QString& t, calendar::Range r) { return calendar::parseMonth(t, r).has_value(); },
                  "month such as 115/01");
}

}  // namespace

std::optional<QDate> Args::day(const char* name, calendar::Range range) const {
    // An empty result means not given; a wrong day never returns, as refuse throws.
    if (!has(name))
        return std::nullopt;
    if (const QString why = whyNotDay(value(name), range); !why.isEmpty())
        refuse(QLatin1String(name) + QStringLiteral(": ") + why);
    return calendar::parseDay(value(name), range);
}

std::optional<calendar::Month> Args::month(const char* name) const {
    if (!has(name))
        return std::nullopt;
    if (const QString why = whyNotMonth(value(name)); !why.isEmpty())
        refuse(QLatin1String(name) + QStringLiteral(": ") + why);
    return calendar::parseMonth(value(name));
}

std::optional<QDate> Args::dayOrMonthEnd(const char* name) const {
    if (!has(name))
        return std::nullopt;
    const QString text = value(name);
    // The month is tried first and in the widest range, so a month whose year is out of bounds
    // gets the year message from month() and not "is not a day".
    if (calendar::parseMonth(text, calendar::Range::Stored)) {
        const QDate first = month(name)->firstDay();
        // For 115/01, a month of 31 days, 30 are added to 115/01/01, which gives 115/01/31.
        return first.addDays(first.daysInMonth() - 1);
    }
    if (!calendar::parseDay(text, calendar::Range::Stored))
        refuse(QStringLiteral("%1: '%2' is not a day such as 115/01/20 or a month such as 115/01").arg(QLatin1String(name), text));
    return day(name);
}

QDate Args::dayOperand(qsizetype i, const char* what, calendar::Range range) const {
    if (const QString why = whyNotDay(operand(i), range); !why.isEmpty())
        refuse(QLatin1String(what) + QStringLiteral(": ") + why);
    // The dereference holds because whyNotDay has just accepted the same text in the same range.
    return *calendar::parseDay(operand(i), range);
}

calendar::Month Args::monthOperand(qsizetype i, const char* what) const {
    if (const QString why = whyNotMonth(operand(i)); !why.isEmpty())
        refuse(QLatin1String(what) + QStringLiteral(": ") + why);
    return *calendar::parseMonth(operand(i));
}

void Args::refuse(const QString& reason) const {
    throw UsageError{QStringLiteral("%1: %2").arg(QLatin1String(command_->name), reason)};
}

bool asksForHelp(const QStringList& args) {
    for (const QString& arg : args) {
        if (arg == QLatin1String("--"))
            return false;
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help"))
            return true;
    }
    return false;
}

Args parse(const Command& command, const QStringList& args) {
    Args out;
    // Set before anything can fail, because refuse reads the command's name through it.
    out.command_ = &command;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // "--" passes as an option here and is caught further down; a lone "-" is an operand.
        const bool looksLikeOption = arg.startsWith(u'-') && arg != QLatin1String("-") && !isNegativeNumber(arg);
        if (optionsEnded || !looksLikeOption) {
            out.operands_ << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // Cut at the first "=", so --note=a=b gives the value "a=b".
        const qsizetype eq = arg.indexOf(u'=');
        const QString name = eq < 0 ? arg : arg.left(eq);
        const Option* option = findOption(command, name);
        if (!option)
            out.refuse(QStringLiteral("unknown option '%1'").arg(name));
        if (out.given_.contains(name))
            out.refuse(QStringLiteral("%1 given twice").arg(name));
        QString value;
        if (!option->value) {
            if (eq >= 0)
                out.refuse(QStringLiteral("%1 takes no value").arg(name));
        } else {
            // A next word with a single dash is taken as the value, which lets `--opening -5` and
            // `--csv -` through. The ++i keeps that word from being read again as an operand.
            if (eq >= 0)
                value = arg.mid(eq + 1);
            else if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--")))
                value = args[++i];
            else
                out.refuse(QStringLiteral("%1 needs a value (%2)").arg(name, QLatin1String(option->value)));
            if (value.isEmpty())
                out.refuse(QStringLiteral("%1 needs a value (%2), not an empty one").arg(name, QLatin1String(option->value)));
            // Only the "=" form gets this far, as in --csv=--force; the two-word form was stopped
            // above.
            if (value.startsWith(QLatin1String("--")))
                out.refuse(QStringLiteral("%1 needs a value (%2), not '%3'").arg(name, QLatin1String(option->value), value));
        }
        out.given_.insert(name, value);
    }
    if (out.operands_.size() < command.minOperands) {
        // Name what is missing: the required operands of the usage line not given.
        QStringList required = QString::fromLatin1(command.operands).split(u' ', Qt::SkipEmptyParts);
        // For "DAY AMOUNT [ALIAS]" with one word given, DAY and AMOUNT are kept and mid(1) reports
        // "AMOUNT missing". Skipping by count needs the required words to stand first.
        required.erase(std::remove_if(required.begin(), required.end(), [](const QString& w) { return w.startsWith(u'['); }),
                       required.end());
        out.refuse(QStringLiteral("%1 missing").arg(required.mid(out.operands_.size()).join(u' ')));
    }
    // A negative maxOperands means no upper limit.
    if (command.maxOperands >= 0 && out.operands_.size() > command.maxOperands)
        out.refuse(QStringLiteral("too many arguments (%1)").arg(QLatin1String(command.operands)));
    return out;
}

QString usageLine(const Command& command) {
    QStringList parts{QLatin1String(command.name)};
    // The operands before the options, the alias last: "export TABLE FILE [--force] [ALIAS]".
    QString operands = QLatin1String(command.operands);
    const bool alias = operands.endsWith(QLatin1String("[ALIAS]"));
    if (alias)
        operands.chop(7);
    if (!operands.trimmed().isEmpty())
        parts << operands.trimmed();
    for (const Option& o : command.options) {
        QString form = QLatin1String(o.name);
        if (o.value)
            form += u' ' + QLatin1String(o.value);
        parts << (o.required ? form : u'[' + form + u']');
    }
    if (alias)
        parts << QStringLiteral("[ALIAS]");
    return parts.join(u' ');
}

QString helpText(const Command& command) {
    QString text = QStringLiteral("Usage: dalou-admin %1\n\n").arg(usageLine(command)) + QString::fromUtf8(command.help);
    if (!command.options.empty()) {
        text += QStringLiteral("\nOptions:\n");
        for (const Option& o : command.options) {
            QString form = QLatin1String(o.name);
            if (o.value)
                form += u' ' + QLatin1String(o.value);
            const QString explanation = QString::fromUtf8(o.text);
            // A form under 22 characters is padded to 22 with its explanation beside it. A longer
            // one gets a line of its own, and the empty padded argument indents the explanation
            // below to the same column.
            text += form.size() < 22 ? QStringLiteral("  %1%2\n").arg(form, -22).arg(explanation)
                                     : QStringLiteral("  %1\n  %2%3\n").arg(form).arg(QString(), -22).arg(explanation);
        }
    }
    return text;
}

const Command* findCommand(const QString& name) {
    // The pointer leads into the list commands() gives, so that list must outlive its use.
    for (const Command& c : commands())
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

}  // namespace admin
