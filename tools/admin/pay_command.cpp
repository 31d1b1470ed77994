#include "pay_command.h"

#include "credit_command.h"
#include "maintenance.h"

#include "billing/month.h"
#include "billing/monthbills.h"
#include "billing/payments.h"
#include "data/tables.h"
#include "engine/aliases.h"
#include "engine/database.h"
#include "engine/error.h"

#include <optional>

namespace admin {

const char kPayHelp[] =
    "Usage: dalou-admin pay SERIAL AMOUNT [--date DATE] [--method METHOD] [--collector NAME] [--cheque NUMBER --account ACCOUNT] [ALIAS]\n"
    "       dalou-admin pay SERIAL AMOUNT --credit [options as above] [ALIAS]\n"
    "       dalou-admin pay --unit UNIT AMOUNT [--credit] [options as above] [ALIAS]\n"
    "\n"
    "Takes a payment of AMOUNT whole dollars on the bill SERIAL (單據流水號) of the\n"
    "database that ALIAS (default 大樓) names. It settles the bill's open items oldest\n"
    "first; an item paid in full is marked 沖 with DATE as its settling date. DATE is\n"
    "a ROC date such as 115/01/20 (default today); METHOD is 現金 (the default), 支票\n"
    "or 匯款; a cheque needs --cheque and --account. The bill records the method,\n"
    "collector and cheque. Refused, with nothing written and exit status 1: an amount that is\n"
    "not a whole number, 0 or less, or more than the bill still owes; a cheque\n"
    "without its number or account; a bill changed by another desk meanwhile.\n"
    "\n"
    "With --credit, an amount above what the bill owes settles the bill and keeps the\n"
    "rest as the unit's credit (預收款). With --unit, AMOUNT is taken on the unit UNIT\n"
    "(its 戶號): it settles the open items of all its bills oldest first, one payment\n"
    "on each bill touched; with --credit too, what is left over is kept as credit, and\n"
    "a unit owing nothing takes it all as prepayment. 'dalou-admin unpay --unit UNIT'\n"
    "takes such a payment back whole.\n";

const char kUnpayHelp[] =
    "Usage: dalou-admin unpay SERIAL [ALIAS]\n"
    "       dalou-admin unpay --unit UNIT [ALIAS]\n"
    "\n"
    "Takes back the last payment on the bill SERIAL that still stands: every item\n"
    "and the bill's method, collector and cheque fields get back exactly what they\n"
    "held before it. The payment stays on record, marked as taken back. Refused,\n"
    "with nothing written and exit status 1: a bill without such a payment, or one\n"
    "whose items were changed since the payment.\n"
    "\n"
    "With --unit, the unit's (its 戶號) last payment taken on the unit, refund or move\n"
    "of credit is taken back whole: every bill payment it made and its credit. A\n"
    "payment whose credit has since been used or refunded is refused.\n";

namespace {

std::unique_ptr<engine::Database> openAlias(const QString& alias) {
    return engine::Database::open(engine::AliasTable::load().resolve(alias), data::schema());
}

std::optional<qint64> serialOf(const QString& text) {
    bool ok = false;
    const qint64 serial = text.toLongLong(&ok);
    return ok ? std::optional(serial) : std::nullopt;
}

// A refusal of the rules as the command's failure (status 1).
template <typename F>
int refusedAsFailure(F&& run) {
    try {
        return run();
    } catch (const engine::Refusal& r) {
        throw engine::Error(r.text());
    }
}

}  // namespace

int payCommand(const QStringList& args) {
    billing::Payment p;
    p.date = QDate::currentDate();
    QStringList operands;
    bool onUnit = false, toCredit = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--unit") || arg == QLatin1String("--credit")) {
            (arg == QLatin1String("--unit") ? onUnit : toCredit) = true;
            continue;
        }
        static const QStringList options{"--date", "--method", "--collector", "--cheque", "--account"};
        if (options.contains(arg)) {
            if (i + 1 >= args.size())
                return commandLineError(QStringLiteral("pay: %1 needs a value").arg(arg), kPayHelp);
            const QString value = args[++i];
            if (arg == QLatin1String("--date")) {
                const auto day = billing::parseRocDate(value);
                if (!day)
                    return commandLineError(QStringLiteral("pay: '%1' is not a date such as 115/01/20").arg(value), kPayHelp);
                p.date = *day;
            } else if (arg == QLatin1String("--method")) {
                p.method = value;
            } else if (arg == QLatin1String("--collector")) {
                p.collector = value;
            } else if (arg == QLatin1String("--cheque")) {
                p.cheque = value;
            } else {
                p.account = value;
            }
        } else if (arg.startsWith(QLatin1String("--"))) {
            return commandLineError(QStringLiteral("pay: unknown option '%1'").arg(arg), kPayHelp);
        } else {
            operands << arg;  // a negative amount is the rules' to refuse
        }
    }
    if ((!p.cheque.isEmpty() || !p.account.isEmpty()) && p.method.trimmed() != billing::kCheque)
        return commandLineError(QStringLiteral("pay: --cheque and --account go with --method 支票"), kPayHelp);
    if (onUnit)
        return payUnitCommand(operands, p, toCredit, kPayHelp);
    if (operands.size() < 2)
        return commandLineError(QStringLiteral("pay: give the bill's serial number and the amount"), kPayHelp);
    if (operands.size() > 3)
        return commandLineError(QStringLiteral("pay: too many arguments"), kPayHelp);
    const auto serial = serialOf(operands[0]);
    if (!serial)
        return commandLineError(QStringLiteral("pay: '%1' is not a serial number").arg(operands[0]), kPayHelp);
    p.amount = operands[1];
    if (toCredit)
        return payKeepingCreditCommand(*serial, operands.size() == 3 ? operands[2] : engine::kMainAlias, p);
    auto db = openAlias(operands.size() == 3 ? operands[2] : engine::kMainAlias);
    return refusedAsFailure([&] {
        const billing::PaymentTaken taken = billing::pay(*db, *serial, p);
        report(QStringLiteral("Bill %1: payment %2 of %3 taken, %4 item(s) settled; outstanding now %5")
                   .arg(*serial).arg(taken.sequence).arg(billing::dollars(taken.amount)).arg(taken.items.size())
                   .arg(billing::dollars(taken.outstanding)));
        return 0;
    });
}

int unpayCommand(const QStringList& args) {
    if (args.contains(QStringLiteral("--unit")))
        return unpayUnitCommand(args, kUnpayHelp);
    for (const QString& arg : args)
        if (arg.startsWith(QLatin1String("--")))
            return commandLineError(QStringLiteral("unpay: unknown option '%1'").arg(arg), kUnpayHelp);
    if (args.isEmpty())
        return commandLineError(QStringLiteral("unpay: give the bill's serial number"), kUnpayHelp);
    if (args.size() > 2)
        return commandLineError(QStringLiteral("unpay: too many arguments"), kUnpayHelp);
    const auto serial = serialOf(args[0]);
    if (!serial)
        return commandLineError(QStringLiteral("unpay: '%1' is not a serial number").arg(args[0]), kUnpayHelp);
    auto db = openAlias(args.size() == 2 ? args[1] : engine::kMainAlias);
    return refusedAsFailure([&] {
        const billing::PaymentTakenBack back = billing::unpay(*db, *serial);
        report(QStringLiteral("Bill %1: payment %2 of %3 taken back; outstanding now %4")
                   .arg(*serial).arg(back.sequence).arg(billing::dollars(back.amount)).arg(billing::dollars(back.outstanding)));
        return 0;
    });
}

}  // namespace admin
