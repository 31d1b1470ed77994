// Following up arrears: periods owed, the flag at two periods, credit against the total, the
// demands for the flagged units recorded with their deadline, and a unit's statement with the
// interest on each item to a day (figures worked out by hand).

#include "support/temp_database.h"

#include "billing/credit.h"
#include "billing/followup.h"
#include "billing/payments.h"
#include "billing/settings.h"
#include "billing/unitpay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using testing_support::TempDatabase;

// k1 owes 115/01 and 115/02 (1,000 each, due the months' last days); k2 owes
// 115/02 only; k3 owes 115/01 and holds 300 of credit.
struct Owing {
    TempDatabase t;
    Owing() {
        t.sql("INSERT INTO house1 (A001, A005) VALUES ('k1', 'A-1'), ('k2', 'A-2'), ('k3', 'A-3')");
        t.sql("INSERT INTO house2 (B001, B002) VALUES ('k1', '王小明'), ('k2', '李四'), ('k3', '陳大文')");
        bill(1, "k1", "A-1", 1, "115年1月31日", 1000);
        bill(2, "k1", "A-1", 2, "115年2月28日", 1000);
        bill(3, "k2", "A-2", 2, "115年2月28日", 1500);
        bill(4, "k3", "A-3", 1, "115年1月31日", 1000);
        // A prepayment: credit held while its bill is unpaid (taken on a unit owing nothing then).
        t.sql("UPDATE house11 SET K014 = '沖' WHERE K001 = 4");
        billing::payUnit(t.db(), QStringLiteral("k3"), [] {
            billing::Payment c;
            c.amount = QStringLiteral("300");
            c.date = QDate(2026, 3, 1);
            return c;
        }(), true);
        t.sql("UPDATE house11 SET K014 = NULL WHERE K001 = 4");
    }
    void bill(int serial, const char* unit, const char* number, int month, const char* due, int amount) {
        t.sql(QStringLiteral("INSERT INTO house10 (J001, J002, J003, J008, J014, J015) VALUES (%1, '115年%2月1日', '%3', '%3', '%4', '%5')")
                  .arg(serial).arg(month).arg(QString::fromLatin1(number), QString::fromUtf8(due), QString::fromLatin1(unit)));
        if (amount > 0)
            t.sql(QStringLiteral("INSERT INTO house11 (K001, K002, K003, K004, K007, K010, K011, K012, K013, K015) "
                                 "VALUES (%1, 1, 115, %2, '管理費', %3, %3, 0, %3, '%4')")
                      .arg(serial).arg(month).arg(amount).arg(QString::fromLatin1(unit)));
    }
};

TEST(FollowUp, PeriodsFlagCreditAndTheDemandsRecorded) {
    Owing w;
    billing::FollowUp list = billing::followUp(w.t.db(), QDate(2026, 3, 10));
    ASSERT_EQ(list.rows.size(), 3u);
    const struct {
        const char* unit;
        int periods;
        bool flagged;
        qint64 total, credit, net;
    } want[] = {{"A-1", 2, true, 2000, 0, 2000}, {"A-2", 1, false, 1500, 0, 1500}, {"A-3", 1, false, 1000, 300, 700}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(want[i].unit);
        const billing::FollowUpRow& r = list.rows[i];
        EXPECT_EQ(r.arrears.unitNumber, QString::fromLatin1(want[i].unit));
        EXPECT_EQ(r.periods, want[i].periods);
        EXPECT_EQ(r.flagged(), want[i].flagged);
        EXPECT_EQ(r.arrears.total, want[i].total);
        EXPECT_EQ(r.credit, want[i].credit);
        EXPECT_EQ(r.net(), want[i].net);
        EXPECT_TRUE(r.lastDemand.isEmpty());
    }
    EXPECT_EQ(list.total, 4500);
    EXPECT_EQ(list.net, 4200);
    EXPECT_EQ(list.flagged, 1);

    billing::setSetting(w.t.db(), QStringLiteral("demand-days"), QStringLiteral("10"));
    const std::vector<billing::Demand> demands = billing::demandsFor(w.t.db(), QDate(2026, 3, 10));
    ASSERT_EQ(demands.size(), 1u);
    EXPECT_EQ(demands[0].row.arrears.unitKey, QStringLiteral("k1"));
    EXPECT_EQ(demands[0].deadline, QDate(2026, 3, 20));
    billing::recordDemands(w.t.db(), demands);
    list = billing::followUp(w.t.db(), QDate(2026, 3, 12));
    EXPECT_EQ(list.rows[0].lastDemand, QStringLiteral("115年3月10日"));
    EXPECT_TRUE(list.rows[1].lastDemand.isEmpty());
    const auto sent = billing::demandsOf(w.t.db(), QStringLiteral("k1"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].deadline, QStringLiteral("115年3月20日"));
    EXPECT_EQ(sent[0].periods, 2);
    EXPECT_EQ(sent[0].amount, 2000);
    const QList<QStringList> csv = billing::followUpTable(list);
    EXPECT_EQ(csv[1].mid(4), (QStringList{"2000", "2", "★", "115年3月10日", "0", "2000"}));
    EXPECT_EQ(csv.back().mid(4), (QStringList{"4500", "", "1 戶", "", "300", "4200"}));
}

TEST(FollowUp, TheClaimListsEachItemDueWithItsInterestRoundedOnce) {
    Owing w;
    billing::setSetting(w.t.db(), QStringLiteral("interest-rate"), QStringLiteral("10"));
    w.bill(6, "k1", "A-1", 3, "115年3月31日", 1000);  // not yet due on 115/03/31: not claimed
    const billing::Claim c = billing::claimOf(w.t.db(), QStringLiteral("k1"), QDate(2026, 3, 31));
    EXPECT_EQ(c.rate, 1000);
    ASSERT_EQ(c.lines.size(), 2u);
    // 1,000 x 10 % x 59 / 365 = 16.16; 1,000 x 10 % x 31 / 365 = 8.49.
    EXPECT_EQ(c.lines[0].due, QDate(2026, 1, 31));
    EXPECT_EQ(c.lines[0].days, 59);
    EXPECT_EQ(c.lines[0].interest, 16);
    EXPECT_EQ(c.lines[1].days, 31);
    EXPECT_EQ(c.lines[1].interest, 8);
    EXPECT_EQ(c.owed, 2000);
    EXPECT_EQ(c.interest, 24);
    EXPECT_EQ(c.total(), 2024);
    // With no rate set, no interest.
    billing::setSetting(w.t.db(), QStringLiteral("interest-rate"), QStringLiteral("0"));
    EXPECT_EQ(billing::claimOf(w.t.db(), QStringLiteral("k1"), QDate(2026, 3, 31)).interest, 0);
}

// Arrears net only the credit the unit's next bills would take: its current owner's, and no
// more than it owes, so that the totals line adds up (total - credit = net).
TEST(FollowUp, CreditNettedIsWhatTheBillsWouldUse) {
    Owing w;
    {
        engine::Transaction tx(w.t.db());
        billing::addCreditLot(w.t.db(), QStringLiteral("k2"), QStringLiteral("李四"), billing::kCreditIn, 2000,
                              {QStringLiteral("115年3月1日")});
        billing::addCreditLot(w.t.db(), QStringLiteral("k1"), QStringLiteral("前屋主"), billing::kCreditIn, 500,
                              {QStringLiteral("115年3月1日")});
        tx.commit();
    }
    const billing::FollowUp list = billing::followUp(w.t.db(), QDate(2026, 3, 10));
    ASSERT_EQ(list.rows.size(), 3u);
    const qint64 credit[] = {0, 1500, 300};  // a former owner's; A-2: 2,000 held, 1,500 owed
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list.rows[i].credit, credit[i]) << i;
        EXPECT_EQ(list.rows[i].net(), list.rows[i].arrears.total - credit[i]) << i;
    }
    EXPECT_EQ(list.credit, 1800);
    EXPECT_EQ(list.net, 4500 - 1800);
    EXPECT_EQ(billing::followUpTable(list).back().mid(4), (QStringList{"4500", "", "1 戶", "", "1800", "2700"}));
}

// A payment after the due date lowers what interest runs on from its day on; an item paid in
// full late is claimed for its late days alone; a payment taken back counts for nothing.
TEST(FollowUp, TheClaimFollowsWhatWasOwedDayByDay) {
    Owing w;
    billing::setSetting(w.t.db(), QStringLiteral("interest-rate"), QStringLiteral("10"));
    const QDate today(2026, 3, 31);
    const auto pay = [&](qint64 serial, const char* amount, QDate on) {
        billing::Payment p;
        p.amount = QString::fromLatin1(amount);
        p.date = on;
        billing::pay(w.t.db(), serial, p, nullptr, today);
    };
    pay(1, "400", QDate(2026, 2, 10));
    pay(1, "100", QDate(2026, 3, 20));
    billing::unpay(w.t.db(), 1);
    pay(2, "1000", QDate(2026, 3, 10));
    const billing::Claim c = billing::claimOf(w.t.db(), QStringLiteral("k1"), today);
    ASSERT_EQ(c.lines.size(), 2u);
    // Bill 1: 1,000 x 10 days + 600 x 49 days = 39,400 x 10 % / 365 = 10.79.
    const billing::ClaimLine& part = c.lines[0];
    EXPECT_EQ(part.owed, 600);
    EXPECT_EQ(part.days, 59);
    EXPECT_EQ(part.interest, 11);
    const std::vector<billing::ClaimRow> rows = billing::claimRows(part);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].owed, 1000);
    EXPECT_EQ(rows[0].days, 10);
    EXPECT_EQ(rows[0].due, QStringLiteral("115年1月31日"));
    EXPECT_FALSE(rows[0].last);
    EXPECT_EQ(rows[1].text, QStringLiteral("115年2月10日繳 400 元"));
    EXPECT_EQ(rows[1].owed, 600);
    EXPECT_EQ(rows[1].days, 49);
    EXPECT_TRUE(rows[1].last);
    // Bill 2, paid in full 10 days late: 1,000 x 10 % x 10 / 365 = 2.74, nothing owed.
    const billing::ClaimLine& late = c.lines[1];
    EXPECT_EQ(late.serial, 2);
    EXPECT_EQ(late.owed, 0);
    EXPECT_EQ(late.interest, 3);
    EXPECT_EQ(c.owed, 600);
    EXPECT_EQ(c.interest, 14);
    // Paid on time, nothing is claimed for it.
    pay(4, "1000", QDate(2026, 1, 20));
    EXPECT_TRUE(billing::claimOf(w.t.db(), QStringLiteral("k3"), today).lines.empty());
}

}  // namespace
