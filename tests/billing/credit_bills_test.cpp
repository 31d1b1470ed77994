// A unit's credit at the month's bills: it settles the new items first, one month ahead or
// several, recorded as the bill's payment 預收款扣抵 and taken back exactly like a payment; only
// the current owner's credit is used.

#include "billing_fixture.h"

#include "billing/credit.h"
#include "billing/credit_audit.h"
#include "billing/credit_bills.h"
#include "billing/monthbills.h"
#include "billing/payments.h"
#include "billing/unitpay.h"
#include "engine/changelog_reader.h"

#include <gmock/gmock.h>

using namespace billing_test;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

struct Billed {
    testing_support::TempDatabase t;
    Billed() {
        addUnits(t.db(), {plainUnit(QStringLiteral("k1"), QStringLiteral("A-1")), plainUnit(QStringLiteral("k2"), QStringLiteral("A-2"))});
        setSettings(t.db(), {{"per-unit", "1000"}});
    }
    void prepay(qint64 amount) {
        billing::Payment p;
        p.amount = QString::number(amount);
        p.date = QDate(2025, 12, 20);
        billing::payUnit(t.db(), QStringLiteral("k1"), p, true);
    }
    void bill(int month) { billing::issueMonth(t.db(), {115, month}, QDate(2026, month, 1)); }
    qint64 serialOf(int month, const char* unit = "k1") {
        return t.scalar(QStringLiteral("SELECT K001 FROM house11 WHERE K004 = %1 AND K015 = '%2'").arg(month).arg(QLatin1String(unit)))
            .toLongLong();
    }
    // The unit's items of a month: received/outstanding/mark/settling date.
    QString item(int month, const char* unit = "k1") {
        return t.scalar(QStringLiteral("SELECT K012||'/'||K013||'/'||ifnull(K014,'')||'/'||ifnull(K005,'') FROM house11 "
                                       "WHERE K004 = %1 AND K015 = '%2'").arg(month).arg(QLatin1String(unit)));
    }
    qint64 credit() { return billing::creditOf(t.db(), QStringLiteral("k1")).balance(); }
};

// A unit's history (the change log by its key) holds its bills being issued and what its
// credit settled on them, beside the month's one summary entry.
TEST(CreditAtBills, TheUnitsHistoryHoldsItsBillsAndWhatItsCreditSettled) {
    Billed w;
    w.prepay(1500);
    w.bill(1);
    engine::changelog::Filter mine;
    mine.unitKeys = {QStringLiteral("k1")};
    QStringList seen;
    for (const engine::changelog::Entry& e : engine::changelog::read(w.t.db(), mine))
        if (e.changes.size() == 1 && e.changes[0].field.isEmpty())
            seen << e.action + u' ' + e.changes[0].after;
    const QString serial = QString::number(w.serialOf(1));
    EXPECT_THAT(seen, testing::IsSupersetOf({QStringLiteral("開立帳單 115年1月帳單：單據 %1，1 個項目，1,000 元").arg(serial),
                                            QStringLiteral("預收款扣抵 單據 %1 以預收款扣抵 1,000 元（115年1月1日）").arg(serial)}));
    mine.unitKeys = {QStringLiteral("k2")};
    seen.clear();
    for (const engine::changelog::Entry& e : engine::changelog::read(w.t.db(), mine))
        seen << e.action;
    EXPECT_EQ(seen, QStringList{QStringLiteral("開立帳單")}) << "k2 had no credit";
}

TEST(CreditAtBills, TheCreditSettlesTheNewItemsOneAndSeveralMonthsAheadAndIsTakenBackExactly) {
    const struct {
        const char* name;
        qint64 prepaid;
        std::vector<const char*> items;  // the item of 115/01, 115/02, 115/03 after each month billed
        std::vector<qint64> credit;      // the credit after each month
    } cases[] = {
        {"one month ahead", 1000, {"1000/0/沖/115年1月1日", "0/1000//", "0/1000//"}, {0, 0, 0}},
        {"several months ahead, the last in part", 2500,
         {"1000/0/沖/115年1月1日", "1000/0/沖/115年2月1日", "500/500//"}, {1500, 500, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Billed w;
        w.prepay(c.prepaid);
        for (int month = 1; month <= 3; ++month) {
            w.bill(month);
            EXPECT_EQ(w.item(month), QString::fromUtf8(c.items[size_t(month - 1)])) << month;
            EXPECT_EQ(w.credit(), c.credit[size_t(month - 1)]) << month;
            EXPECT_EQ(w.item(month, "k2"), QStringLiteral("0/1000//"));  // no credit, nothing settled
        }
        EXPECT_EQ(billing::auditCredit(w.t.db()), QStringList());
        // The settling is the bill's first payment, 預收款扣抵, and its receipt says so.
        const auto payments = billing::paymentsOf(w.t.db(), w.serialOf(1));
        ASSERT_EQ(payments.size(), 1u);
        EXPECT_EQ(payments[0].method, billing::kCreditMethod);
        EXPECT_EQ(payments[0].amount, 1000);
        // Taken back month by month, newest first: each item and the credit exactly as before.
        for (int month = 3; month >= 1; --month) {
            const bool settled = QString::fromUtf8(c.items[size_t(month - 1)]).startsWith(u'0') == false;
            if (settled)
                billing::unpay(w.t.db(), w.serialOf(month));
            EXPECT_EQ(w.item(month), QStringLiteral("0/1000//")) << month;
        }
        EXPECT_EQ(w.credit(), c.prepaid);
        billing::unpayUnit(w.t.db(), QStringLiteral("k1"));
        EXPECT_EQ(w.credit(), 0);
        EXPECT_EQ(billing::auditCredit(w.t.db()), QStringList());
    }
}

TEST(CreditAtBills, AFormerOwnersCreditIsNotUsedForTheNewOwnersBills) {
    Billed w;
    w.prepay(3000);
    w.t.sql("UPDATE house2 SET B002 = '林美華' WHERE B001 = 'k1'");
    w.bill(1);
    EXPECT_EQ(w.item(1), QStringLiteral("0/1000//"));
    EXPECT_EQ(w.credit(), 3000);
    billing::moveCredit(w.t.db(), QStringLiteral("k1"), QStringLiteral("林美華"), QDate(2026, 1, 15));
    w.bill(2);
    EXPECT_EQ(w.item(2), QStringLiteral("1000/0/沖/115年2月1日"));
    EXPECT_EQ(billing::creditOf(w.t.db(), QStringLiteral("k1")).balanceOf(QStringLiteral("林美華")), 2000);
}

}  // namespace
