#include "pay_command.h"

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
    "\n"
    "Takes a payment of AMOUNT whole dollars on the bill SERIAL (單據流水號) of the\n"
    "database that ALIAS (default 大樓) names. It settles the bill's open items oldest\n"
    "first; an item paid in full is marked 沖 with DATE as its settling date. DATE is\n"
    "a ROC date such as 115/01/20 (default today); METHOD is 現金 (the default), 支票\n"
    "or 匯款; a cheque needs --cheque and --account. The bill records the method,\n"
    "collector and cheque. Refused, with nothing written and exit status 1: an amount that is\n"
    "not a whole number, 0 or less, or more than the bill still owes; a cheque\n"
    "without its number or account; a bill changed by another desk meanwhile.\n";

const char kUnpayHelp[] =
    "Usage: dalou-admin unpay SERIAL [--payment N] [ALIAS]\n"
    "\n"
    "Takes back a payment on the bill SERIAL: every item and the bill's method,\n"
    "collector and cheque fields get back exactly what they held before it. The\n"
    "payment stays on record, marked as taken back. With --payment N it is the\n"
    "bill's Nth payment (dalou-admin pay says which), taken back only while it is\n"
    "the last one that stands; without it, the last one that stands. Refused, with\n"
    "nothing written and exit status 1: a bill without such a payment, a payment\n"
    "taken since or taken back by another desk, or items changed since the payment.\n";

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
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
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
    if (operands.size() < 2)
        return commandLineError(QStringLiteral("pay: give the bill's serial number and the amount"), kPayHelp);
    if (operands.size() > 3)
        return commandLineError(QStringLiteral("pay: too many arguments"), kPayHelp);
    const auto serial = serialOf(operands[0]);
    if (!serial)
        return commandLineError(QStringLiteral("pay: '%1' is not a serial number").arg(operands[0]), kPayHelp);
    if ((!p.cheque.isEmpty() || !p.account.isEmpty()) && p.method.trimmed() != billing::kCheque)
        return commandLineError(QStringLiteral("pay: --cheque and --account go with --method 支票"), kPayHelp);
    p.amount = operands[1];
    auto db = openAlias(operands.size() == 3 ? operands[2] : engine::kMainAlias);
    return refusedAsFailure([&] {
        const billing::PaymentTaken taken = billing::pay(*db, *serial, p);
        report(QStringLiteral("Bill %1: payment %2 of %3 taken, %4 item(s) settled; outstanding now %5")
                   .arg(*serial).arg(taken.sequence).arg(billing::dollars(taken.amount)).arg(taken.settled())
                   .arg(billing::dollars(taken.outstanding)));
        return 0;
    });
}

int unpayCommand(const QStringList& args) {
    QStringList operands;
    int payment = 0;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--payment")) {
            bool ok = false;
            payment = i + 1 < args.size() ? args[++i].toInt(&ok) : 0;
            if (!ok || payment < 1)
                return commandLineError(QStringLiteral("unpay: --payment needs a payment number such as 2"), kUnpayHelp);
        } else if (arg.startsWith(QLatin1String("--"))) {
            return commandLineError(QStringLiteral("unpay: unknown option '%1'").arg(arg), kUnpayHelp);
        } else {
            operands << arg;
        }
    }
    if (operands.isEmpty())
        return commandLineError(QStringLiteral("unpay: give the bill's serial number"), kUnpayHelp);
    if (operands.size() > 2)
        return commandLineError(QStringLiteral("unpay: too many arguments"), kUnpayHelp);
    const auto serial = serialOf(operands[0]);
    if (!serial)
        return commandLineError(QStringLiteral("unpay: '%1' is not a serial number").arg(operands[0]), kUnpayHelp);
    auto db = openAlias(operands.size() == 2 ? operands[1] : engine::kMainAlias);
    return refusedAsFailure([&] {
        const billing::PaymentTakenBack back = billing::unpay(*db, *serial, QString(), payment);
        report(QStringLiteral("Bill %1: payment %2 of %3 taken back; outstanding now %4")
                   .arg(*serial).arg(back.sequence).arg(billing::dollars(back.amount)).arg(billing::dollars(back.outstanding)));
        return 0;
    });
}

}  // namespace admin
