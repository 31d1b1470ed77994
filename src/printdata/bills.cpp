#include "printdata/papersource.h"

#include "billing/unitpay.h"

#include "billing/credit_bills.h"

#include "printdata/slips.h"

#include "billing/month.h"
#include "billing/papersettings.h"
#include "billing/payments.h"
#include "engine/error.h"

#include <algorithm>
#include <optional>

namespace printdata {
namespace {

printing::BillItem itemPaper(const billing::BillItemState& i) {
    printing::BillItem item;
    item.number = i.number;
    item.month = {i.year, i.month};
    item.account = i.account;
    item.description = i.description;
    item.amount = i.amount;
    item.paid = i.paid;
    item.outstanding = i.owed();
    item.settledOn = i.settledOn;
    return item;
}

// The latest of the items' settling dates, as stored; a date that does not read as one only
// counts when no other does.
QString latestRocDate(const std::vector<printing::BillItem>& items) {
    QString latest;
    std::optional<QDate> latestDate;
    for (const printing::BillItem& item : items) {
        if (item.settledOn.isEmpty())
            continue;
        const std::optional<QDate> date = billing::parseRocDate(item.settledOn);
        // A readable date replaces an earlier one or an unreadable text. An unreadable text is
        // taken only while latestDate is unset, and leaves it unset so that a readable date can
        // still win. Of equal dates the first is kept.
        if (date ? (!latestDate || *date > *latestDate) : !latestDate) {
            latest = item.settledOn;
            if (date)
                latestDate = date;
        }
    }
    return latest;
}

}  // namespace

printing::UnitHeading paperHeading(const billing::Heading& h) {
    return {h.community, h.building, h.unitNumber, h.address, h.owner};
}

namespace {

// The heading of a bill's papers: the unit as the bill names it, its tenant too.
printing::UnitHeading billHeading(const billing::BillState& b) {
    printing::UnitHeading h = paperHeading(b.heading);
    h.tenant = b.tenant;
    return h;
}

}  // namespace

printing::Bill billPaper(const billing::BillState& b, billing::Month month) {
    printing::Bill bill;
    bill.serial = b.serial;
    bill.heading = billHeading(b);
    bill.month = month;
    bill.issuedOn = b.issuedOn;
    bill.dueOn = b.dueOn;
    for (const billing::BillItemState& i : b.items)
        bill.items.push_back(itemPaper(i));
    return bill;
}

printing::HowToPay howToPayOf(const billing::PaperSettings& s) {
    const billing::HowToPay& h = s.howToPay;
    return {h.bank, h.accountName, h.accountNumber, h.officeHours, h.telephone};
}

int forEachBill(engine::Database& db, billing::Month month, const std::function<void(const printing::Bill&)>& each,
                const QString& unitKey) {
    billing::MonthBillCursor bills(db, month, unitKey);
    const Slips slips(db);
    const printing::HowToPay howToPay = howToPayOf(billing::readPaperSettings(db));
    // 前期未繳: what each unit still owes on earlier months, read once for the whole run.
    const QHash<QString, std::vector<billing::MonthOwed>> earlier = billing::owedBefore(db, month);
    billing::BillState bill;
    int count = 0;
    while (bills.next(bill)) {
        printing::Bill paper = billPaper(bill, month);
        paper.creditUsed = billing::creditUsedOn(db, bill);
        paper.howToPay = howToPay;
        if (const auto owed = earlier.constFind(bill.unitKey); owed != earlier.constEnd() && !bill.unitKey.isEmpty())
            for (const billing::MonthOwed& m : *owed)
                paper.earlier.push_back({*m.month, m.amount});
        slips.fill(paper, bill.unitKey);
        each(paper);
        ++count;
    }
    return count;
}

bool anyBill(engine::Database& db, billing::Month month, const QString& unitKey) {
    billing::MonthBillCursor bills(db, month, unitKey);
    billing::BillState bill;
    return bills.next(bill);
}

namespace {

// A payment as its receipt names it: with all that was handed over when it was one payment on
// the unit (over several bills, or keeping the rest as credit).
printing::ReceiptPayment receiptPayment(engine::Database& db, const billing::PaymentRecord& p) {
    printing::ReceiptPayment out{p.sequence, p.paidOn, p.method, p.collector, p.cheque, p.account, p.amount};
    if (const auto unit = billing::unitPaymentOf(db, p.id); unit && !unit->undone) {
        out.received = unit->amount;
        out.credited = unit->credited;
        for (const auto& [serial, payment] : unit->bills)
            if (payment != p.id)
                out.otherBills.push_back(serial);
    }
    return out;
}

}  // namespace

printing::Receipt readReceipt(engine::Database& db, qint64 serial) {
    const billing::BillState bill = billing::readBill(db, serial);
    printing::Receipt receipt;
    receipt.serial = serial;
    receipt.heading = billHeading(bill);
    // Every payment that stands; a bill settled by hand before payments were kept has none,
    // and its receipt says what the bill itself records.
    for (const billing::PaymentRecord& p : billing::paymentsOf(db, serial))
        if (!p.takenBack)
            receipt.payments.push_back(receiptPayment(db, p));
    std::vector<billing::BillItemState> items = bill.items;
    std::stable_sort(items.begin(), items.end(),
                     [](const billing::BillItemState& a, const billing::BillItemState& b) { return a.number < b.number; });
    for (const billing::BillItemState& i : items)
        if (i.paid > 0)
            receipt.items.push_back(itemPaper(i));
    if (receipt.items.empty())
        throw engine::Error(bill.voided ? QStringLiteral("單據 %1 已作廢，沒有收據可印").arg(serial)
                                        : QStringLiteral("單據 %1 尚未收款，沒有收據可印").arg(serial));
    if (receipt.payments.empty())
        receipt.payments.push_back({0, latestRocDate(receipt.items), bill.method, bill.collector, bill.cheque, bill.account,
                                    receipt.amount()});
    return receipt;
}

printing::Receipt readPaymentReceipt(engine::Database& db, qint64 serial, int payment) {
    const billing::BillState bill = billing::readBill(db, serial);
    const std::vector<billing::PaymentRecord> payments = billing::paymentsOf(db, serial);
    const auto kept = std::find_if(payments.begin(), payments.end(),
                                   [payment](const billing::PaymentRecord& p) { return p.sequence == payment; });
    if (kept == payments.end())
        throw engine::Error(QStringLiteral("單據 %1 沒有第 %2 次收款").arg(serial).arg(payment));
    if (kept->takenBack)
        throw engine::Error(QStringLiteral("單據 %1 的第 %2 次收款已經取消，沒有收據可印").arg(serial).arg(payment));
    printing::Receipt receipt;
    receipt.serial = serial;
    receipt.payment = payment;
    receipt.heading = billHeading(bill);
    receipt.payments.push_back(receiptPayment(db, *kept));
    for (const billing::Settled& s : kept->items) {
        printing::BillItem item;
        item.number = s.number;
        item.paid = s.amount;
        item.settledOn = s.closed ? kept->paidOn : QString();
        // What the item is, from the item as it stands (an item no longer there keeps its number).
        for (const billing::BillItemState& i : bill.items)
            if (i.row == s.item) {
                item.month = {i.year, i.month};
                item.account = i.account;
                item.description = i.description;
                item.amount = i.amount;
            }
        receipt.items.push_back(std::move(item));
    }
    return receipt;
}

}  // namespace printdata
