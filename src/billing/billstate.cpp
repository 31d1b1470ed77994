/*
 * Turns the rows of house10 and house11, with the notes in billing_voids and billing_payments,
 * into BillState values. There are two ways in. readBill and billsOfUnit start from the receipt
 * and look up its items, last payment and void by serial; openBills narrows and reorders what
 * billsOfUnit gives. MonthBillCursor starts from the items of a month and finds each receipt by
 * walking house10 alongside in the same serial order. The heading comes last on both ways, because
 * it is found from the unit key and the receipt's own heading, which have to be read first.
 */
#include "billing/billstate.h"

#include "engine/error.h"
#include "engine/tableread.h"

#include <QSet>
#include <algorithm>
#include <tuple>

namespace billing {

// A mark of blanks counts as no mark: 500 with a mark of one space is open, 500 marked 沖 is not.
// An amount of 0 or below is not open either, so a negative K013 never reduces what other items
// owe in a sum.
bool isOpen(qint64 outstanding, const QString& mark) {
    return outstanding > 0 && mark.trimmed().isEmpty();
}

namespace {

// The columns of house10 a bill needs.
struct ReceiptColumns {
    // The columns are looked up by name once per table read, so that a loop over many rows only
    // uses their positions.
    explicit ReceiptColumns(const engine::TableRead& r)
        : serial(r.column("J001")), issued(r.column("J002")), number(r.column("J003")), owner(r.column("J004")),
          tenant(r.column("J005")), community(r.column("J006")), building(r.column("J007")), shownNumber(r.column("J008")),
          address(r.column("J009")), method(r.column("J010")), collector(r.column("J011")), cheque(r.column("J012")),
          account(r.column("J013")), due(r.column("J014")), unit(r.column("J015")) {}
    int serial, issued, number, owner, tenant, community, building, shownNumber, address, method, collector, cheque, account,
        due, unit;

    // Fills only what the receipt holds. The items, the last payment, the void flag and the
    // heading stay as they were, so the caller has to add them.
    void read(const engine::TableRead& r, BillState& bill) const {
        bill.serial = r.integer(serial);
        bill.row = r.rowId();
        bill.issuedOn = r.text(issued);
        bill.dueOn = r.text(due);
        bill.tenant = r.text(tenant).trimmed();
        bill.unitKey = r.text(unit);
        bill.stored.community = r.text(community);
        bill.stored.building = r.text(building);
        bill.stored.unitNumber = r.text(shownNumber);
        if (bill.stored.unitNumber.isEmpty())
            bill.stored.unitNumber = r.text(number);
        bill.stored.address = r.text(address);
        bill.stored.owner = r.text(owner);
        // Taken from the receipt for now; setHeading replaces both. A bill read without its
        // heading keeps these.
        bill.unitNumber = bill.stored.unitNumber;
        bill.owner = bill.stored.owner;
        bill.method = r.text(method);
        bill.collector = r.text(collector);
        bill.cheque = r.text(cheque);
        bill.account = r.text(account);
    }
};

// The columns of house11 an item needs.
struct ItemColumns {
    explicit ItemColumns(const engine::TableRead& r)
        : serial(r.column("K001")), number(r.column("K002")), year(r.column("K003")), month(r.column("K004")),
          settled(r.column("K005")), code(r.column("K006")), account(r.column("K007")),
          description(r.column("K008")), amount(r.column("K010")), received(r.column("K011")), paid(r.column("K012")),
          outstanding(r.column("K013")), mark(r.column("K014")), unit(r.column("K015")) {}
    int serial, number, year, month, settled, code, account, description, amount, received, paid, outstanding, mark,
        unit;

    // Copies the current row as stored, settled or not. Whether it still counts is decided later
    // by open() and owed().
    BillItemState read(const engine::TableRead& r) const {
        BillItemState item;
        item.row = r.rowId();
        item.number = int(r.integer(number));
        item.year = int(r.integer(year));
        item.month = int(r.integer(month));
        item.settledOn = r.text(settled);
        item.accountCode = r.text(code);
        item.account = r.text(account);
        item.description = r.text(description);
        item.amount = r.integer(amount);
        item.received = r.integer(received);
        item.paid = r.integer(paid);
        item.outstanding = r.integer(outstanding);
        item.mark = r.text(mark);
        item.unitKey = r.text(unit);
        return item;
    }
};

void oldestFirst(std::vector<BillItemState>& items) {
    std::stable_sort(items.begin(), items.end(), [](const BillItemState& a, const BillItemState& b) {
        // Compares year first, then month, number and row id, so 114/12 comes before 115/01. An
        // item with year 0 sorts ahead of the dated ones.
        return std::tie(a.year, a.month, a.number, a.row) < std::tie(b.year, b.month, b.number, b.row);
    });
}

// The bill's items, by its serial number (an index of house11 by K001 finds them).
void readItems(engine::Database& db, BillState& bill) {
    engine::TableRead items(db, "house11", {"K001", qlonglong(bill.serial)});
    const ItemColumns col(items);
    while (items.next())
        bill.items.push_back(col.read(items));
    // BillState::month and openBills take the first fitting item as the oldest, so they depend on
    // this order.
    oldestFirst(bill.items);
}

bool isVoided(engine::Database& db, qint64 serial) {
    engine::TableRead r(db, "billing_voids", {"serial", qlonglong(serial)});
    // One row with the serial is enough; what else it says is not looked at.
    return r.next();
}

// The highest sequence among payments with an empty undone_at. With payments 1, 2 and 3 and the
// third undone, it gives 2; with none left, 0.
int lastStandingPayment(engine::Database& db, qint64 serial) {
    engine::TableRead r(db, "billing_payments", {"serial", qlonglong(serial)});
    const int sequence = r.column("sequence"), undone = r.column("undone_at");
    int last = 0;
    while (r.next())
        if (r.text(undone).isEmpty())
            last = std::max(last, int(r.integer(sequence)));
    return last;
}

void setHeading(BillState& bill, Heading heading) {
    bill.heading = std::move(heading);
    // Read from bill.heading, since the parameter has been moved from by now.
    bill.unitNumber = bill.heading.unitNumber;
    bill.owner = bill.heading.owner;
}

}  // namespace

// Settled and marked items add 0 through owed(). The bill's voided flag is not consulted; the
// marks on the items decide.
qint64 BillState::outstanding() const {
    qint64 sum = 0;
    for (const BillItemState& i : items)
        sum += i.owed();
    return sum;
}

qint64 outstandingOf(const std::vector<BillState>& bills) {
    qint64 sum = 0;
    for (const BillState& b : bills)
        sum += b.outstanding();
    return sum;
}

// Items without a usable year and month are passed over: with 0/0, 115/01 and 115/02 the answer is
// 115/01.
std::optional<Month> BillState::month() const {
    for (const BillItemState& i : items)  // oldest first
        if (i.year > 0 && i.month >= 1 && i.month <= 12)
            return Month{i.year, i.month};
    return std::nullopt;
}

BillState readBill(engine::Database& db, qint64 serial, bool withHeading) {
    db.upgradeSchema();
    BillState bill;
    {
        // The block closes the house10 read before the other tables are read. Should the serial
        // occur twice, the first row given is the bill.
        engine::TableRead r(db, "house10", {"J001", qlonglong(serial)});
        if (!r.next())
            throw engine::Error(QStringLiteral("沒有單據流水號 %1 的單據").arg(serial));
        ReceiptColumns(r).read(r, bill);
    }
    readItems(db, bill);
    bill.lastPayment = lastStandingPayment(db, serial);
    bill.voided = isVoided(db, serial);
    // Without the heading, bill.heading stays empty, and the unit number and owner are the
    // receipt's own.
    if (withHeading)
        setHeading(bill, HeadingReader(db).of(bill.unitKey, bill.stored));
    return bill;
}

std::vector<BillState> billsOfUnit(engine::Database& db, const QString& unitKey) {
    db.upgradeSchema();
    std::vector<BillState> bills;
    // Items are found by serial, so two receipts with the same serial would both carry the same
    // items and the debt would be counted twice.
    QSet<qint64> seen;
    {
        engine::TableRead r(db, "house10", {"J015", unitKey}, "J001");
        const ReceiptColumns col(r);
        while (r.next()) {
            BillState bill;
            col.read(r, bill);
            if (!seen.contains(bill.serial)) {  // a serial written twice by hand: the first receipt is the bill
                seen.insert(bill.serial);
                bills.push_back(std::move(bill));
            }
        }
    }
    HeadingReader headings(db);
    for (BillState& b : bills) {
        readItems(db, b);
        b.lastPayment = lastStandingPayment(db, b.serial);
        b.voided = isVoided(db, b.serial);
        setHeading(b, headings.of(b.unitKey, b.stored));
    }
    return bills;
}

std::vector<BillState> openBills(engine::Database& db, const QString& unitKey) {
    std::vector<BillState> bills = billsOfUnit(db, unitKey);
    std::erase_if(bills, [](const BillState& b) { return b.outstanding() <= 0; });
    // The items are sorted oldest first, so the first open one gives the bill's place. The (0, 0)
    // at the end is only a fallback: a bill that still owes something has an open item.
    const auto firstOpen = [](const BillState& b) {
        for (const BillItemState& i : b.items)
            if (i.open())
                return std::pair(i.year, i.month);
        return std::pair(0, 0);
    };
    // Serial settles equal months. Bill 7, with 114/12 settled and 115/02 open, comes after bill 9
    // with 115/01 open.
    std::stable_sort(bills.begin(), bills.end(), [&](const BillState& a, const BillState& b) {
        return std::pair(firstOpen(a), a.serial) < std::pair(firstOpen(b), b.serial);
    });
    return bills;
}

// The month's items come by serial (K003 selects the year, K004 is compared here); house10 is
// walked in serial order alongside them.
struct MonthBillCursor::State {
    State(engine::Database& db, Month m, const QString& key)
        : month(m), unitKey(key), items(db, "house11", {"K003", qlonglong(m.year)}, "K001"), itemCol(items),
          receipts(db, "house10", {}, "J001"), receiptCol(receipts), headings(db) {
        // The voided serials are loaded once here, so next() needs no query per bill to leave them
        // out.
        engine::TableRead v(db, "billing_voids");
        const int serial = v.column("serial");
        while (v.next())
            voided.insert(v.integer(serial));
        // Both reads are kept one row ahead: moreReceipts and moreItems say whether the current
        // row is there to be used.
        moreReceipts = receipts.next();
        moreItems = nextItem();
    }
    // The next item of the month.
    bool nextItem() {
        while (items.next())
            if (items.integer(itemCol.month) == month.month)
                return true;
        return false;
    }
    // Only moves forward, which works because next() asks for rising serials. With receipts 3, 5
    // and 8, asking for 5 skips 3; asking then for 6 stops at 8 and answers false, and 8 stays
    // current for a later call.
    bool seekReceipt(qint64 serial) {
        while (moreReceipts && receipts.integer(receiptCol.serial) < serial)
            moreReceipts = receipts.next();
        return moreReceipts && receipts.integer(receiptCol.serial) == serial;
    }

    Month month;
    QString unitKey;
    // Has to be declared before itemCol, as receipts before receiptCol: members are initialised in
    // this order, and the columns are looked up in the open read.
    engine::TableRead items;
    ItemColumns itemCol;
    engine::TableRead receipts;
    ReceiptColumns receiptCol;
    HeadingReader headings;
    QSet<qint64> voided;
    bool moreItems = false, moreReceipts = false;
};

MonthBillCursor::MonthBillCursor(engine::Database& db, Month month, const QString& unitKey) {
    // Comes before State is made, because its constructor opens the tables at once.
    db.upgradeSchema();
    s_ = std::make_unique<State>(db, month, unitKey);
}

// Defined here, where State is a complete type; unique_ptr needs that to delete it.
MonthBillCursor::~MonthBillCursor() = default;

bool MonthBillCursor::next(BillState& bill) {
    State& s = *s_;
    while (s.moreItems) {
        bill = BillState();
        // Serial and unit key come from the first item, so that items without a receipt still make
        // a bill, with row 0. A receipt that is found overwrites both.
        bill.serial = s.items.integer(s.itemCol.serial);
        bill.unitKey = s.items.text(s.itemCol.unit);
        if (s.seekReceipt(bill.serial))
            s.receiptCol.read(s.receipts, bill);
        // The current row already belongs to this bill, so it is taken before stepping on. The
        // loop ends on the first row of another serial, which stays current for the next bill.
        do
            bill.items.push_back(s.itemCol.read(s.items));
        while ((s.moreItems = s.nextItem()) && s.items.integer(s.itemCol.serial) == bill.serial);
        // Tested only after the bill's items are used up, so that continue goes on with the next
        // bill and not the same one again.
        if ((!s.unitKey.isEmpty() && bill.unitKey != s.unitKey) || s.voided.contains(bill.serial))
            continue;
        // The items share one year and month, so the number alone orders them.
        std::stable_sort(bill.items.begin(), bill.items.end(),
                         [](const BillItemState& a, const BillItemState& b) { return a.number < b.number; });
        // Read only for bills that are handed out. lastPayment is not filled on this path and
        // stays 0.
        setHeading(bill, s.headings.of(bill.unitKey, bill.stored));
        return true;
    }
    // After false, the caller's bill may hold one that was left out, so it is not to be used.
    return false;
}

}  // namespace billing
