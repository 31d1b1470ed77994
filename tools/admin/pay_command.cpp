/*
 * Turns the command lines of pay and unpay into calls on the billing rules. payCommand fills one
 * billing::Payment and then takes one of three ways: on a unit, on a bill with the excess kept as
 * credit, or on a bill alone. The first two are handed to other commands; only the last opens the
 * database here. Options that contradict each other are refused before that, while the rules on
 * amounts are left to billing, whose refusals arrive as exceptions.
 */
#include "pay_command.h"

#include "command_line.h"
#include "open_database.h"
#include "credit_command.h"
#include "output.h"

#include "billing/month.h"
#include "billing/monthbills.h"
#include "billing/payments.h"
#include "engine/database.h"
#include "engine/error.h"

#include <optional>

namespace admin {

const char kPayHelp[] =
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
    "rest as the unit's credit (預收款). With --unit, SERIAL is a unit number (戶號)\n"
    "and AMOUNT is taken on the unit: it settles the open items of all its bills\n"
    "oldest first, one payment on each bill touched; with --credit too, what is left\n"
    "over is kept as credit, and a unit owing nothing takes it all as prepayment.\n"
    "'dalou-admin unpay --unit UNIT' takes such a payment back whole.\n";

const char kUnpayHelp[] =
    "Takes back a payment on the bill SERIAL: every item and the bill's method,\n"
    "collector and cheque fields get back exactly what they held before it. The\n"
    "payment stays on record, marked as taken back. With --payment N it is the\n"
    "bill's Nth payment (dalou-admin pay says which), taken back only while it is\n"
    "the last one that stands; without it, the last one that stands. Refused, with\n"
    "nothing written and exit status 1: a bill without such a payment, a payment\n"
    "taken since or taken back by another desk, or items changed since the payment.\n\n"
    "\n"
    "With --unit, SERIAL is a unit number (戶號): the unit's last payment taken on the\n"
    "unit, refund or move of credit is taken back whole, every bill payment it made\n"
    "and its credit. One whose credit has since been used or refunded is refused.\n";

namespace {

// The whole text has to be a number that fits 64 bits: "12a" and an empty text give nullopt. The
// sign is not tested, so "-3" passes as -3 and is left for billing to look up.
std::optional<qint64> serialOf(const QString& text) {
    bool ok = false;
    const qint64 serial = text.toLongLong(&ok);
    return ok ? std::optional(serial) : std::nullopt;
}

}  // namespace

int payCommand(const Args& args) {
    billing::Payment p;
    p.date = args.day("--date").value_or(QDate::currentDate());
    // The Payment's own initial method serves as the default, so it is read before it is
    // overwritten.
    p.method = args.value("--method", p.method);
    p.collector = args.value("--collector");
    p.cheque = args.value("--cheque");
    p.account = args.value("--account");
    const QStringList& operands = args.operands();  // a negative amount is the rules' to refuse
    // Only one direction is tested here: cheque details with another method. A cheque without its
    // details goes on to billing. The spaces are trimmed for the comparison alone; p.method keeps
    // them.
    if ((!p.cheque.isEmpty() || !p.account.isEmpty()) && p.method.trimmed() != billing::kCheque)
        args.refuse(QStringLiteral("--cheque and --account go with --method 支票"));
    // This comes before the serial is parsed, because with --unit the first operand is a unit
    // number and need not be numeric. p.amount is still unset here, so the amount has to come from
    // args.
    if (args.flag("--unit"))
        return payUnitCommand(args, p);
    const auto serial = serialOf(operands[0]);
    if (!serial)
        args.refuse(QStringLiteral("'%1' is not a serial number").arg(operands[0]));
    // The amount stays text, so that something like "12.5" is refused by the billing rules in
    // their own words and not as a wrong command line.
    p.amount = operands[1];
    if (args.flag("--credit"))
        return payKeepingCreditCommand(*serial, args.alias(2), p);
    auto db = openAlias(args.alias(2));
    billing::PaymentTaken taken;
    // The overpayment is recognised by the exact wording of the refusal. If that wording changes
    // in billing, the payment is still refused but the hint about --credit is lost. main prints
    // both exception types the same way, with status 1.
    try {
        taken = billing::pay(*db, *serial, p);
    } catch (const engine::Refusal& r) {
        // More than the bill owes: the office may keep the rest as the unit's credit.
        if (r.text() == QStringLiteral("收款金額超過未收金額"))
            throw engine::Error(r.text() + QStringLiteral("（加 --credit 把多收的轉為預收款）"));
        throw;
    }
    say(QStringLiteral("Bill %1: payment %2 of %3 taken, %4 settled; outstanding now %5")
            .arg(*serial).arg(taken.sequence)
            .arg(billing::dollars(taken.amount), counted(qint64(taken.settled()), "item", "items"),
                 billing::dollars(taken.outstanding)));
    return 0;
}

int unpayCommand(const Args& args) {
    // The unit form takes back the unit's last action and has no use for a payment number, so the
    // pair is refused instead of the number being ignored.
    if (args.flag("--unit") && args.has("--payment"))
        args.refuse(QStringLiteral("--payment names a bill's payment; it does not go with --unit"));
    if (args.flag("--unit"))
        return unpayUnitCommand(args);
    const auto serial = serialOf(args.operand(0));
    if (!serial)
        args.refuse(QStringLiteral("'%1' is not a serial number").arg(args.operand(0)));
    // 0 lies outside the range a user may give, 1 to 1000000, so it can stand for "not given": the
    // last payment that stands.
    const int payment = args.number("--payment", 0, 1, 1000000);
    auto db = openAlias(args.alias(1));
    const billing::PaymentTakenBack back = billing::unpay(*db, *serial, QString(), payment);
    // The sequence comes from the result, not from the option: without --payment this is how the
    // user learns which payment was taken back.
    say(QStringLiteral("Bill %1: payment %2 of %3 taken back; outstanding now %4")
               .arg(*serial).arg(back.sequence).arg(billing::dollars(back.amount)).arg(billing::dollars(back.outstanding)));
    return 0;
}

}  // namespace admin
