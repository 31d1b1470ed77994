#include "billing/billstate.h"

#include "engine/error.h"
#include "engine/tableread.h"

#include <QSet>
#include <algorithm>
#include <tuple>

namespace billing {
namespace {

void readReceipt(const engine::TableRead& r, BillState& bill) {
    bill.serial = r.integer(r.column("J001"));
    bill.row = r.rowId();
    bill.issuedOn = r.text(r.column("J002"));
    bill.dueOn = r.text(r.column("J014"));
    bill.unitNumber = r.text(r.column("J008"));
    if (bill.unitNumber.isEmpty())
        bill.unitNumber = r.text(r.column("J003"));
    bill.owner = r.text(r.column("J004"));
    bill.method = r.text(r.column("J010"));
    bill.collector = r.text(r.column("J011"));
    bill.cheque = r.text(r.column("J012"));
    bill.account = r.text(r.column("J013"));
    bill.unitKey = r.text(r.column("J015"));
}

BillItemState readItem(const engine::TableRead& r) {
    BillItemState item;
    item.row = r.rowId();
    item.number = int(r.integer(r.column("K002")));
    item.year = int(r.integer(r.column("K003")));
    item.month = int(r.integer(r.column("K004")));
    item.settledOn = r.text(r.column("K005"));
    item.account = r.text(r.column("K007"));
    item.description = r.text(r.column("K008"));
    item.amount = r.integer(r.column("K010"));
    item.paid = r.integer(r.column("K012"));
    item.outstanding = r.integer(r.column("K013"));
    item.mark = r.text(r.column("K014"));
    return item;
}

void oldestFirst(std::vector<BillItemState>& items) {
    std::stable_sort(items.begin(), items.end(), [](const BillItemState& a, const BillItemState& b) {
        return std::tie(a.year, a.month, a.number, a.row) < std::tie(b.year, b.month, b.number, b.row);
    });
}

}  // namespace

qint64 BillState::outstanding() const {
    qint64 sum = 0;
    for (const BillItemState& i : items)
        if (i.open())
            sum += i.outstanding;
    return sum;
}

// The bill's items, by its serial number (an index of house11 by K001 finds them).
static void readItems(engine::Database& db, BillState& bill) {
    engine::TableRead items(db, "house11", {"K001", qlonglong(bill.serial)});
    while (items.next())
        bill.items.push_back(readItem(items));
    oldestFirst(bill.items);
}

BillState readBill(engine::Database& db, qint64 serial) {
    db.upgradeSchema();
    BillState bill;
    {
        engine::TableRead r(db, "house10", {"J001", qlonglong(serial)});
        if (!r.next())
            throw engine::Error(QStringLiteral("沒有單據流水號 %1 的單據").arg(serial));
        readReceipt(r, bill);
    }
    readItems(db, bill);
    return bill;
}

std::vector<BillState> openBills(engine::Database& db, const QString& unitKey) {
    db.upgradeSchema();
    std::vector<BillState> bills;
    QSet<qint64> seen;
    {
        engine::TableRead r(db, "house10", {"J015", unitKey}, "J001");
        while (r.next()) {
            BillState bill;
            readReceipt(r, bill);
            if (!seen.contains(bill.serial)) {  // a serial written twice by hand: the first receipt is the bill
                seen.insert(bill.serial);
                bills.push_back(std::move(bill));
            }
        }
    }
    for (BillState& b : bills)
        readItems(db, b);
    std::erase_if(bills, [](const BillState& b) { return b.outstanding() <= 0; });
    const auto firstOpen = [](const BillState& b) {
        for (const BillItemState& i : b.items)
            if (i.open())
                return std::pair(i.year, i.month);
        return std::pair(0, 0);
    };
    std::stable_sort(bills.begin(), bills.end(), [&](const BillState& a, const BillState& b) {
        return std::pair(firstOpen(a), a.serial) < std::pair(firstOpen(b), b.serial);
    });
    return bills;
}

}  // namespace billing
