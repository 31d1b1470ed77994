#include "printdata/papersource.h"

#include "printdata/headings.h"
#include "printdata/slips.h"
#include "engine/tableread.h"

#include "billing/month.h"
#include "billing/papersettings.h"
#include "billing/payments.h"
#include "engine/error.h"

#include <algorithm>
#include <optional>

namespace printdata {
namespace {

// The columns of house11 that a bill's item needs.
struct ItemColumns {
    explicit ItemColumns(const engine::TableRead& r)
        : serial(r.column("K001")), number(r.column("K002")), year(r.column("K003")), month(r.column("K004")),
          settled(r.column("K005")), account(r.column("K007")), description(r.column("K008")),
          amount(r.column("K010")), paid(r.column("K012")), outstanding(r.column("K013")), unit(r.column("K015")) {}
    int serial, number, year, month, settled, account, description, amount, paid, outstanding, unit;

    printing::BillItem read(const engine::TableRead& r) const {
        printing::BillItem item;
        item.number = int(r.integer(number));
        item.month = {int(r.integer(year)), int(r.integer(month))};
        item.account = r.text(account);
        item.description = r.text(description);
        item.amount = r.integer(amount);
        item.paid = r.integer(paid);
        item.outstanding = r.integer(outstanding);
        item.settledOn = r.text(settled);
        return item;
    }
};

// Walks house10 in serial order alongside the items, which come in serial order too.
class ReceiptCursor {
public:
    explicit ReceiptCursor(engine::Database& db)
        : read_(db, "house10", {}, "J001"), serial_(read_.column("J001")) {
        more_ = read_.next();
    }
    // Moves to the receipt with this serial; false (and nothing read) when there is none.
    bool seek(qint64 serial) {
        while (more_ && read_.integer(serial_) < serial)
            more_ = read_.next();
        return more_ && read_.integer(serial_) == serial;
    }
    const engine::TableRead& row() const { return read_; }

private:
    engine::TableRead read_;
    int serial_;
    bool more_ = false;
};

void readHeader(const engine::TableRead& r, printing::Bill& bill, QString& unitKey) {
    printing::UnitHeading& h = bill.heading;
    h.community = r.text(r.column("J006"));
    h.building = r.text(r.column("J007"));
    h.unitNumber = r.text(r.column("J008"));
    if (h.unitNumber.isEmpty())
        h.unitNumber = r.text(r.column("J003"));
    h.address = r.text(r.column("J009"));
    h.owner = r.text(r.column("J004"));
    bill.issuedOn = r.text(r.column("J002"));
    bill.dueOn = r.text(r.column("J014"));
    unitKey = r.text(r.column("J015"));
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
        if (date ? (!latestDate || *date > *latestDate) : !latestDate) {
            latest = item.settledOn;
            if (date)
                latestDate = date;
        }
    }
    return latest;
}

}  // namespace

printing::HowToPay howToPayOf(const billing::PaperSettings& s) {
    const billing::HowToPay& h = s.howToPay;
    return {h.bank, h.accountName, h.accountNumber, h.officeHours, h.telephone};
}

int forEachBill(engine::Database& db, billing::Month month, const std::function<void(const printing::Bill&)>& each,
                const QString& unitKey) {
    Headings headings(db);
    const Slips slips(db);
    const printing::HowToPay howToPay = howToPayOf(billing::readPaperSettings(db));
    engine::TableRead items(db, "house11", {"K003", qlonglong(month.year)}, "K001");
    const ItemColumns col(items);
    ReceiptCursor receipts(db);
    int count = 0;
    printing::Bill bill;
    QString billUnit;
    bool open = false;
    const auto flush = [&] {
        if (!open)
            return;
        open = false;
        if (!unitKey.isEmpty() && billUnit != unitKey)
            return;
        std::stable_sort(bill.items.begin(), bill.items.end(),
                         [](const printing::BillItem& a, const printing::BillItem& b) { return a.number < b.number; });
        headings.fillFromUnit(bill.heading, billUnit);
        bill.howToPay = howToPay;
        slips.fill(bill, billUnit);
        each(bill);
        ++count;
    };
    while (items.next()) {
        if (items.integer(col.month) != month.month)
            continue;
        const qint64 serial = items.integer(col.serial);
        if (!open || serial != bill.serial) {
            flush();
            bill = printing::Bill();
            bill.serial = serial;
            bill.month = month;
            billUnit = items.text(col.unit);
            if (receipts.seek(serial))
                readHeader(receipts.row(), bill, billUnit);
            open = true;
        }
        bill.items.push_back(col.read(items));
    }
    flush();
    return count;
}

bool anyBill(engine::Database& db, billing::Month month, const QString& unitKey) {
    engine::TableRead items(db, "house11", {"K003", qlonglong(month.year)});
    const int m = items.column("K004"), unit = items.column("K015");
    while (items.next())
        if (items.integer(m) == month.month && (unitKey.isEmpty() || items.text(unit) == unitKey))
            return true;
    return false;
}

printing::Receipt readReceipt(engine::Database& db, qint64 serial) {
    printing::Receipt receipt;
    receipt.serial = serial;
    QString unitKey;
    printing::ReceiptPayment byHand;
    {
        engine::TableRead r(db, "house10", {"J001", qlonglong(serial)});
        if (!r.next())
            throw engine::Error(QStringLiteral("沒有單據流水號 %1 的單據").arg(serial));
        printing::Bill header;
        readHeader(r, header, unitKey);
        receipt.heading = header.heading;
        byHand = {0, QString(), r.text(r.column("J010")), r.text(r.column("J011")), r.text(r.column("J012")),
                  r.text(r.column("J013")), 0};
    }
    // Every payment that stands; a bill settled by hand before payments were kept has none,
    // and its receipt says what the bill itself records.
    for (const billing::PaymentRecord& p : billing::paymentsOf(db, serial))
        if (!p.takenBack)
            receipt.payments.push_back({p.sequence, p.paidOn, p.method, p.collector, p.cheque, p.account, p.amount});
    {
        engine::TableRead items(db, "house11", {"K001", qlonglong(serial)}, "K002");
        const ItemColumns col(items);
        while (items.next()) {
            printing::BillItem item = col.read(items);
            if (item.paid > 0)
                receipt.items.push_back(std::move(item));
        }
    }
    if (receipt.items.empty())
        throw engine::Error(QStringLiteral("單據 %1 尚未收款，沒有收據可印").arg(serial));
    if (receipt.payments.empty()) {
        byHand.paidOn = latestRocDate(receipt.items);
        byHand.amount = receipt.amount();
        receipt.payments.push_back(byHand);
    }
    Headings(db).fillFromUnit(receipt.heading, unitKey);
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
    QString unitKey;
    {
        engine::TableRead r(db, "house10", {"J001", qlonglong(serial)});
        if (r.next()) {
            printing::Bill header;
            readHeader(r, header, unitKey);
            receipt.heading = header.heading;
        }
    }
    receipt.payments.push_back({kept->sequence, kept->paidOn, kept->method, kept->collector, kept->cheque, kept->account,
                                kept->amount});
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
    Headings(db).fillFromUnit(receipt.heading, unitKey);
    return receipt;
}

}  // namespace printdata
