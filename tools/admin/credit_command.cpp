/*
 * Shows, refunds and moves a unit's credit, and carries out the forms of paying and taking back
 * that work on a whole unit or leave credit behind. The handlers share one path: read the
 * operands, open the database behind the alias, turn the typed unit number into a key where a unit
 * is named, call one billing function for the change, and print the figures it leaves. Usage
 * errors are raised before the database is opened. Amounts are passed on as the text that was
 * typed, so judging them is left to the billing functions.
 */
#include "credit_command.h"

#include "command_line.h"
#include "open_database.h"
#include "output.h"

#include "billing/credit.h"
#include "billing/month.h"
#include "billing/monthbills.h"
#include "billing/unitpay.h"
#include "engine/database.h"
#include "engine/error.h"

#include <QDate>

namespace admin {

const char kCreditHelp[] =
    "  credit UNIT [ALIAS]\n"
    "  credit refund UNIT AMOUNT --reason TEXT [--date DATE] [ALIAS]\n"
    "  credit move UNIT OWNER [--date DATE] [ALIAS]\n"
    "\n"
    "A unit's credit (預收款): what the office holds for it beyond what its bills owe,\n"
    "from a payment larger than it owed (pay --credit) or a prepayment with no bill\n"
    "(pay --unit UNIT AMOUNT --credit). UNIT is the unit number (戶號); the credit of\n"
    "a deleted unit is found by the 戶號 of its bills (or give its key, 索引).\n"
    "  credit UNIT          the balance, whose it is, and every movement: 預收 and 移入\n"
    "                       coming in; 扣抵 (used by a month's bills), 退款 and 移轉\n"
    "                       going out; a movement taken back is marked 已取消\n"
    "  credit refund        refunds AMOUNT whole dollars, a former owner's credit\n"
    "                       first, then the oldest; --reason is required\n"
    "  credit move          moves the credit held in other names to OWNER, the\n"
    "                       unit's new owner\n"
    "DATE is a ROC date such as 115/01/20 (default today). A refund or move is taken\n"
    "back with 'dalou-admin unpay --unit UNIT'. Refused, with nothing written and exit\n"
    "status 1: an amount that is not a whole number above 0 or above the credit held,\n"
    "a refund without a reason, nothing to move.\n";

namespace {

// The key selects the account and the number is only printed, so a unit looked up by something
// else still appears as the user typed it. All the lines come from one reading of the account,
// which keeps the balance, the lots and the movements consistent with each other.
void reportBalance(engine::Database& db, const QString& unitKey, const QString& unitNumber) {
    const billing::CreditAccount a = billing::creditOf(db, unitKey);
    say(QStringLiteral("%1: credit %2 (in %3, used %4, refunded %5, moved %6)")
               .arg(unitNumber, billing::dollars(a.balance()), billing::dollars(a.in), billing::dollars(a.used),
                    billing::dollars(a.refunded), billing::dollars(a.moved)));
    for (const billing::CreditLot& l : a.lots)
        say(QStringLiteral("  held for %1: %2 (since %3)").arg(l.owner, billing::dollars(l.left), l.on));
    // Each movement starts with four fixed fields, and the optional parts follow in a fixed order:
    // serial, reason, cancelled mark. A serial of 0 means there is none to show.
    for (const billing::CreditMove& m : a.moves) {
        QString line = QStringLiteral("  %1 %2 %3 %4").arg(m.on, m.kind, billing::dollars(m.amount), m.owner);
        if (m.serial != 0)
            line += QStringLiteral(" 單據 %1").arg(m.serial);
        if (!m.reason.isEmpty())
            line += QStringLiteral(" 原因：%1").arg(m.reason);
        // A movement that was taken back stays in the list with this mark instead of being left
        // out, so the history remains complete.
        if (m.undone)
            line += QStringLiteral(" 已取消");
        say(line);
    }
}

}  // namespace

// The first operand is either a verb or the unit itself, which shifts the place of the alias: in
// "credit refund A-0101 500 大樓" it is operand 3, in "credit A-0101 大樓" operand 1. The command
// table allows one to four operands for all the forms together, so each branch checks its own
// count.
int creditCommand(const Args& args) {
    const QStringList& operands = args.operands();
    // Read before the branches, so a malformed --date is refused even when only the balance is
    // asked for, where the day is not used.
    const QDate day = args.day("--date").value_or(QDate::currentDate());
    const QString what = operands[0];
    if (what == QLatin1String("refund")) {
        // Also guards the indexing below: the table guarantees one operand only, while this branch
        // reads operands 1 and 2.
        if (operands.size() < 3)
            args.refuse(QStringLiteral("refund: give the unit number and the amount"));
        if (!args.has("--reason"))
            args.refuse(QStringLiteral("refund: --reason is required"));
        auto db = openAlias(args.alias(3));
        // Looks the unit up with creditKeyOf(), which also finds a deleted unit, so that credit
        // still held for one can be paid out. The move below uses unitKeyOf(), since it needs a
        // unit with a current owner.
        const QString key = billing::creditKeyOf(*db, operands[1]);
        const billing::CreditTaken done = billing::refundCredit(*db, key, operands[2], day, args.value("--reason"));
        say(QStringLiteral("%1: refunded %2; credit now %3").arg(operands[1], billing::dollars(done.amount),
                                                                billing::dollars(done.balance)));
        return 0;
    }
    // Refunds have returned by now, so this one test covers both the move and the balance.
    if (args.has("--reason"))
        args.refuse(QStringLiteral("--reason goes with refund"));
    if (what == QLatin1String("move")) {
        if (operands.size() < 3)
            args.refuse(QStringLiteral("move: give the unit number and the new owner"));
        auto db = openAlias(args.alias(3));
        const QString key = billing::unitKeyOf(*db, operands[1]);
        // The bills use only the current owner's credit: a move to any other name strands it.
        const QString owner = billing::currentOwner(*db, key);
        // Raised through the engine and not through args.refuse(), because the command line is
        // well formed and it is the stored owner that rules the move out. An empty owner gets its
        // own message, as there is no name to quote.
        if (operands[2].trimmed() != owner)
            engine::refuse(owner.isEmpty() ? QStringLiteral("%1 沒有所有權人：預收款無處可移轉").arg(operands[1])
                                           : QStringLiteral("%1 不是 %2 現在的所有權人（%3）：預收款只能移轉給現在的所有權人")
                                                 .arg(operands[2].trimmed(), operands[1], owner),
                           QStringLiteral("預收款"));
        const billing::CreditTaken done = billing::moveCredit(*db, key, operands[2], day);
        say(QStringLiteral("%1: %2 moved to %3").arg(operands[1], billing::dollars(done.amount), operands[2]));
        return 0;
    }
    // Four operands pass the parser for the sake of refund and move; the balance form takes a unit
    // and an alias at most.
    if (operands.size() > 2)
        args.refuse(QStringLiteral("too many arguments"));
    auto db = openAlias(args.alias(1));
    reportBalance(*db, billing::creditKeyOf(*db, what), what);
    return 0;
}

// Expects the operands UNIT AMOUNT [ALIAS]. The caller supplies the other details of the payment,
// and the amount is set here from the operand on a copy.
int payUnitCommand(const Args& args, const billing::Payment& payment) {
    const QStringList& operands = args.operands();
    const bool toCredit = args.flag("--credit");
    auto db = openAlias(args.alias(2));
    billing::Payment p = payment;
    p.amount = operands[1];
    const QString key = billing::unitKeyOf(*db, operands[0]);
    // Only the payment itself is inside the try, so a refusal from the unit lookup goes out
    // unchanged. The handler recognises an overpayment by words in the refusal's text (多收,
    // 只能收為預收款): if billing rewords those messages, the hint about --credit silently disappears.
    try {
        const billing::UnitPaymentTaken taken = billing::payUnit(*db, key, p, toCredit);
        QStringList bills;
        for (const auto& part : taken.bills)
            bills << QStringLiteral("%1 (%2)").arg(part.serial).arg(billing::dollars(part.taken.amount));
        // The list of bills brings its own leading space, so when no bill took a part of the
        // payment nothing stands between the count and the semicolon.
        say(QStringLiteral("%1: %2 taken on %3%4; kept as credit %5; outstanding now %6; credit now %7")
                   .arg(operands[0], billing::dollars(taken.amount), counted(qint64(taken.bills.size()), "bill", "bills"))
                   .arg(bills.isEmpty() ? QString() : QStringLiteral(" ") + bills.join(QStringLiteral(", ")))
                   .arg(billing::dollars(taken.credited), billing::dollars(taken.outstanding),
                        billing::dollars(taken.creditBalance)));
    } catch (const engine::Refusal& r) {
        // Over what the unit owes: the office decides whether the rest is credit.
        if (!toCredit && (r.text().contains(QStringLiteral("多收")) || r.text().contains(QStringLiteral("只能收為預收款"))))
            throw engine::Error(r.text() + QStringLiteral("（加 --credit 轉為預收款）"));
        // Rethrows the same exception, so other refusals, and those raised with --credit already
        // given, keep their type and text.
        throw;
    }
    return 0;
}

// Pays one bill by its serial number. The choice to keep the excess as credit is already made
// here, so no refusal needs the hint that payUnitCommand() adds.
int payKeepingCreditCommand(qint64 serial, const QString& alias, const billing::Payment& payment) {
    auto db = openAlias(alias);
    const billing::UnitPaymentTaken taken = billing::payBillKeepingCredit(*db, serial, payment);
    say(QStringLiteral("Bill %1: %2 taken, %3 kept as credit; outstanding now %4; credit now %5")
               .arg(serial).arg(billing::dollars(taken.amount), billing::dollars(taken.credited),
                                billing::dollars(taken.outstanding), billing::dollars(taken.creditBalance)));
    return 0;
}

int unpayUnitCommand(const Args& args) {
    const QStringList& operands = args.operands();
    // --payment counts within a single bill, whereas the unit form takes back whatever came last
    // on the unit, so a number would have no meaning here.
    if (args.has("--payment"))
        args.refuse(QStringLiteral("--payment goes with a bill's serial number, not --unit"));
    auto db = openAlias(args.alias(1));
    const QString key = billing::creditKeyOf(*db, operands[0]);  // a deleted unit's refund too
    const billing::UnitTakenBack back = billing::unpayUnit(*db, key);
    // The outstanding amount and the credit are read again after the change, so the line shows the
    // state that the take-back left.
    say(QStringLiteral("%1: %2 of %3 taken back; outstanding now %4; credit now %5")
               .arg(operands[0], back.kind, billing::dollars(back.amount),
                    billing::dollars(billing::unitOutstanding(*db, key)),
                    billing::dollars(billing::creditOf(*db, key).balance())));
    return 0;
}

}  // namespace admin
