// A unit's credit and payments over several bills: a table of payment cases, each checked for
// what it settles and keeps as credit, then taken back and checked to leave every bill, item
// and balance exactly as before; and the refusals, which write nothing.

#include "support/temp_database.h"

#include "billing/credit.h"
#include "billing/credit_audit.h"
#include "billing/month.h"
#include "billing/payments.h"
#include "billing/unitpay.h"

#include "engine/error.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Runs payments, refunds, moves of credit and their taking back against a small seeded database,
// and judges them by reading the tables and the credit accounts. Credit is the fixture: its
// constructor writes three units and three bills, cash() builds a payment, and state() turns
// items, receipts and credit into one string. The payment table and the refusals compare that
// string before and after, so the snapshot has to be taken after a case's preparation and before
// the call under test. The last test changes the credit tables by plain SQL and reads what the
// audit reports.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using testing_support::TempDatabase;

struct Credit {
    // Unit k1 (A-101, 王小明): bill 7 of 115/01 (1,000) and bill 8 of 115/02 (1,000 and 200).
    // Unit k2: bill 9 (900), which nothing here may touch. Unit k3: no bill.
    Credit() {
        t.sql("INSERT INTO house1 (A001, A005) VALUES ('k1', 'A-101'), ('k2', 'A-102'), ('k3', 'A-103')");
        // The name in B002 is the one a new credit lot carries as its owner, so the cases for k3
        // expect 陳大文 until this row is changed and the credit moved.
        t.sql("INSERT INTO house2 (B001, B002) VALUES ('k1', '王小明'), ('k2', '李四'), ('k3', '陳大文')");
        t.sql("INSERT INTO house10 (J001, J002, J003, J004, J008, J015) VALUES "
              "(7, '115年1月1日', 'A-101', '王小明', 'A-101', 'k1'), (8, '115年2月1日', 'A-101', '王小明', 'A-101', 'k1'), "
              "(9, '115年1月1日', 'A-102', '李四', 'A-102', 'k2')");
        // At the start bill 7 owes 1,000, bill 8 owes 1,000 + 200 = 1,200, and k1 therefore 2,200
        // in all; the figures in the cases below are worked out from these.
        addItem(7, 1, 1, 1000, "k1");
        addItem(8, 1, 2, 1000, "k1");
        addItem(8, 2, 2, 200, "k1");
        addItem(9, 1, 1, 900, "k2");
    }
    // The item starts wholly unpaid: the amount goes into K010, K011 and the outstanding K013,
    // with 0 received in K012. K014 and K005 are not set, as nothing has been settled yet.
    void addItem(int serial, int number, int month, int amount, const char* unit) {
        t.sql(QStringLiteral("INSERT INTO house11 (K001, K002, K003, K004, K006, K007, K008, K010, K011, K012, K013, K015) "
                             "VALUES (%1, %2, 115, %3, 4101, '管理費', '管理費', %4, %4, 0, %4, '%5')")
                  .arg(serial).arg(number).arg(month).arg(amount).arg(QString::fromLatin1(unit)));
    }
    // Every item's received/outstanding/mark/date, the receipts' method fields, and each
    // unit's credit with whose it is.
    QString state() {
        // Each field that may be NULL goes through ifnull, because || with a NULL gives NULL and
        // group_concat skips it, so the whole row would drop out of the snapshot unnoticed. A
        // fresh item 1 of bill 7 reads 7.1:0/1000//. The rows are sorted because snapshots are
        // compared as text.
        QString s = t.scalar("SELECT group_concat(r, ';') FROM (SELECT K001||'.'||K002||':'||ifnull(K012,'')||'/'||"
                             "ifnull(K013,'')||'/'||ifnull(K014,'')||'/'||ifnull(K005,'') AS r FROM house11 ORDER BY K001, K002) x");
        // The receipts are in the snapshot too: a taking back that restored the items but left
        // these fields changed would otherwise pass.
        s += u'|' + t.scalar("SELECT group_concat(r, ';') FROM (SELECT J001||':'||ifnull(J010,'')||'/'||ifnull(J011,'') AS r "
                             "FROM house10 ORDER BY J001) x");
        for (const char* unit : {"k1", "k2", "k3"}) {
            const billing::CreditAccount a = billing::creditOf(t.db(), QString::fromLatin1(unit));
            s += QStringLiteral("|%1=%2").arg(QString::fromLatin1(unit)).arg(a.balance());
            // The lots are listed beside the balance because a move between owners leaves the
            // balance as it was, for example 6,000 before and after, and shows only in whose the
            // lots are.
            for (const billing::CreditLot& l : a.lots)
                s += QStringLiteral(" %1:%2").arg(l.owner).arg(l.left);
        }
        return s;
    }
    qint64 owed(const char* serial) {
        return t.scalar(QStringLiteral("SELECT sum(K013) FROM house11 WHERE K001 = %1").arg(QString::fromLatin1(serial))).toLongLong();
    }
    // Static, so that the case tables can call it without a fixture. The method is left at the
    // default of billing::Payment; a case that needs another one sets it on the result.
    static billing::Payment cash(qint64 amount) {
        billing::Payment p;
        p.amount = QString::number(amount);
        p.date = QDate(2026, 2, 20);
        p.collector = QStringLiteral("陳會計");
        p.desk = QStringLiteral("櫃台");
        return p;
    }
    // Catches engine::Refusal alone, so another kind of exception fails the test instead of
    // passing for a refusal. When nothing is refused the result is "(taken)", which holds none of
    // the expected messages and so fails the caller's check with a readable text.
    QString refusalOf(const std::function<void()>& run) {
        try {
            run();
        } catch (const engine::Refusal& r) {
            return r.text();
        }
        return QStringLiteral("(taken)");
    }

    // Declared last, yet ready for the inserts in the constructor, since members are built before
    // the constructor's body runs.
    TempDatabase t;
};

TEST(Credit, PaymentCasesSettleKeepCreditAndAreTakenBackExactly) {
    using Undo = std::function<void(Credit&)>;
    const Undo byUnit1 = [](Credit& c) { billing::unpayUnit(c.t.db(), QStringLiteral("k1")); };
    // With no operation named, unpayUnit takes back the unit's latest one. In the refund and move
    // cases that is the refund or the move, while the prepayment made beforehand stays, as it does
    // in the snapshot.
    const Undo byUnit3 = [](Credit& c) { billing::unpayUnit(c.t.db(), QStringLiteral("k3")); };
    const struct {
        const char* name;
        std::function<void(Credit&)> before;  // what is done first (and stays)
        std::function<void(Credit&)> run;
        Undo undo;
        // What is left on bills 7 and 8 and the credit of k1 and k3 after run. A payment of 1,600
        // clears the 1,000 of bill 7 and puts 600 on bill 8, leaving 600; a payment of 3,000
        // clears all 2,200 and keeps 800 as credit.
        qint64 owed7, owed8, credit1, credit3;
        const char* owner3;  // whose the credit of k3 is after it
    } cases[] = {
        {"exact on a bill", {}, [](Credit& c) { billing::payBillKeepingCredit(c.t.db(), 7, Credit::cash(1000)); },
         [](Credit& c) { billing::unpay(c.t.db(), 7); }, 0, 1200, 0, 0, ""},
        {"more than the bill owes", {}, [](Credit& c) { billing::payBillKeepingCredit(c.t.db(), 7, Credit::cash(1500)); },
         [](Credit& c) { billing::unpay(c.t.db(), 7); }, 0, 1200, 500, 0, ""},
        {"several bills, oldest first", {}, [](Credit& c) { billing::payUnit(c.t.db(), QStringLiteral("k1"), Credit::cash(1600)); },
         byUnit1, 0, 600, 0, 0, ""},
        {"more than the unit owes", {}, [](Credit& c) { billing::payUnit(c.t.db(), QStringLiteral("k1"), Credit::cash(3000), true); },
         byUnit1, 0, 0, 800, 0, ""},
        {"prepayment with no bill", {}, [](Credit& c) { billing::payUnit(c.t.db(), QStringLiteral("k3"), Credit::cash(6000), true); },
         byUnit3, 1000, 1200, 0, 6000, "陳大文"},
        {"refund", [](Credit& c) { billing::payUnit(c.t.db(), QStringLiteral("k3"), Credit::cash(6000), true); },
         [](Credit& c) {
             billing::refundCredit(c.t.db(), QStringLiteral("k3"), QStringLiteral("2000"), QDate(2026, 3, 1),
                                   QStringLiteral("搬家退還"));
         },
         byUnit3, 1000, 1200, 0, 4000, "陳大文"},
        {"moved to a new owner",
         [](Credit& c) {
             // The order matters: paid while 陳大文 is the owner, the credit is recorded under that
             // name, and only the change of owner after it leaves moveCredit something to move.
             billing::payUnit(c.t.db(), QStringLiteral("k3"), Credit::cash(6000), true);
             c.t.sql("UPDATE house2 SET B002 = '林美華' WHERE B001 = 'k3'");
         },
         [](Credit& c) { billing::moveCredit(c.t.db(), QStringLiteral("k3"), QStringLiteral("林美華"), QDate(2026, 3, 1)); },
         byUnit3, 1000, 1200, 0, 6000, "林美華"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Credit w;
        auto& t = w.t;
        if (c.before)
            c.before(w);
        // Taken after the preparation, because undo reverses run alone and must lead back to this
        // point, not to the empty start.
        const QString before = w.state();
        c.run(w);
        EXPECT_EQ(w.owed("7"), c.owed7);
        EXPECT_EQ(w.owed("8"), c.owed8);
        EXPECT_EQ(w.owed("9"), 900);
        EXPECT_EQ(billing::creditOf(t.db(), QStringLiteral("k1")).balance(), c.credit1);
        const billing::CreditAccount k3 = billing::creditOf(t.db(), QStringLiteral("k3"));
        EXPECT_EQ(k3.balance(), c.credit3);
        // An empty owner3 skips the check of the lots. Where a name is given, exactly one lot may
        // remain, so after a move the former owner must not still be listed with one.
        if (*c.owner3) {
            ASSERT_EQ(k3.lots.size(), 1u);
            EXPECT_EQ(k3.lots[0].owner, QString::fromUtf8(c.owner3));
        }
        // Money received is counted once, a move between names not again: in = used + refunded + balance.
        for (const char* unit : {"k1", "k3"}) {
            // For the refund case this reads 6,000 = 0 + 2,000 + 4,000. A move counted as new
            // money would make the left side too large.
            const billing::CreditAccount a = billing::creditOf(t.db(), QString::fromLatin1(unit));
            EXPECT_EQ(a.in, a.used + a.refunded + a.balance());
        }
        c.undo(w);
        EXPECT_EQ(w.state(), before);
    }
}

TEST(Credit, OnePaymentOverSeveralBillsMakesOnePaymentPerBillTouched) {
    Credit w;
    auto& t = w.t;
    const billing::UnitPaymentTaken taken = billing::payUnit(t.db(), QStringLiteral("k1"), Credit::cash(1100));
    ASSERT_EQ(taken.bills.size(), 2u);
    EXPECT_EQ(taken.bills[0].serial, 7);
    EXPECT_EQ(taken.bills[0].taken.amount, 1000);
    EXPECT_EQ(taken.bills[1].serial, 8);
    EXPECT_EQ(taken.bills[1].taken.amount, 100);
    // The 2,200 owed less the 1,100 paid happens to equal the payment itself: here it is what the
    // unit still owes, while the amount of the operation below is what was paid.
    EXPECT_EQ(taken.outstanding, 1100);
    const auto ops = billing::unitOperations(t.db(), QStringLiteral("k1"));
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].bills.size(), 2u);
    EXPECT_EQ(ops[0].amount, 1100);
    // One of its bill payments alone cannot be taken back: the unit payment goes whole.
    EXPECT_THAT(w.refusalOf([&] { billing::unpay(t.db(), 8); }).toStdString(), ::testing::HasSubstr("整戶收款的一部分（單據 7、8）"));
    // The refused call has changed nothing: the 100 paid on bill 8 still stands, so 1,100 of its
    // 1,200 is owed.
    EXPECT_EQ(w.owed("8"), 1100);
}

TEST(Credit, RefusalsWriteNothing) {
    Credit w;
    auto& t = w.t;
    // Gives k3 500 of credit, so that the refund cases fail for the reason they name and not for
    // want of credit; 501 is one more than there is.
    billing::payUnit(t.db(), QStringLiteral("k3"), Credit::cash(500), true);
    const QString before = w.state();
    // The cases share one database, which works only because each refusal leaves it as it was; the
    // 2,300 offered for k1 is 100 above the 2,200 it owes.
    const struct {
        const char* name;
        std::function<void(Credit&)> run;
        const char* message;
    } cases[] = {
        {"more than the unit owes, not as credit", [](Credit& c) { billing::payUnit(c.t.db(), QStringLiteral("k1"), Credit::cash(2300)); },
         "多收 100 元"},
        {"nothing owed, not as credit", [](Credit& c) { billing::payUnit(c.t.db(), QStringLiteral("k3"), Credit::cash(100)); },
         "只能收為預收款"},
        {"amount 0", [](Credit& c) { billing::payUnit(c.t.db(), QStringLiteral("k1"), Credit::cash(0), true); }, "必須大於 0"},
        {"no method", [](Credit& c) {
             billing::Payment p = Credit::cash(100);
             // Amount and date are good and credit is allowed, so the method is the one thing left
             // to refuse.
             p.method = QStringLiteral("刷卡");
             billing::payUnit(c.t.db(), QStringLiteral("k3"), p, true);
         }, "繳款方式"},
        {"refund above the credit", [](Credit& c) {
             billing::refundCredit(c.t.db(), QStringLiteral("k3"), QStringLiteral("501"), QDate(2026, 3, 1), QStringLiteral("退"));
         }, "超過預收款餘額"},
        {"refund without a reason", [](Credit& c) {
             // The reason is a single space: blank text counts as no reason.
             billing::refundCredit(c.t.db(), QStringLiteral("k3"), QStringLiteral("100"), QDate(2026, 3, 1), QStringLiteral(" "));
         }, "退款請寫原因"},
        {"refund of no whole number", [](Credit& c) {
             billing::refundCredit(c.t.db(), QStringLiteral("k3"), QStringLiteral("1.5"), QDate(2026, 3, 1), QStringLiteral("退"));
         }, "退款金額"},
        {"move with nothing to move", [](Credit& c) {
             // The credit of k3 already stands under 陳大文, so a move to that name finds nothing.
             billing::moveCredit(c.t.db(), QStringLiteral("k3"), QStringLiteral("陳大文"), QDate(2026, 3, 1));
         }, "沒有可以移轉的預收款"},
        {"take back with nothing taken", [](Credit& c) { billing::unpayUnit(c.t.db(), QStringLiteral("k2")); }, "沒有可以取消"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(w.refusalOf([&] { c.run(w); }).toStdString(), ::testing::HasSubstr(c.message));
        EXPECT_EQ(w.state(), before);
    }
}

TEST(Credit, APrepaymentAlreadyRefundedIsNotTakenBackUnderTheRefund) {
    Credit w;
    auto& t = w.t;
    billing::payUnit(t.db(), QStringLiteral("k3"), Credit::cash(500), true);
    billing::refundCredit(t.db(), QStringLiteral("k3"), QStringLiteral("500"), QDate(2026, 3, 1), QStringLiteral("退還"));
    const auto ops = billing::unitOperations(t.db(), QStringLiteral("k3"));
    ASSERT_EQ(ops.size(), 2u);
    // Naming the prepayment while the refund stands after it: someone else's change.
    EXPECT_THROW(billing::unpayUnit(t.db(), QStringLiteral("k3"), ops[0].id), engine::Conflict);
    // Newest first: the refund has drawn the whole 500, so it has to go before the prepayment it
    // was drawn from.
    billing::unpayUnit(t.db(), QStringLiteral("k3"));  // the refund
    EXPECT_EQ(billing::creditOf(t.db(), QStringLiteral("k3")).balance(), 500);
    billing::unpayUnit(t.db(), QStringLiteral("k3"));  // then the prepayment
    EXPECT_EQ(billing::creditOf(t.db(), QStringLiteral("k3")).balance(), 0);
}

TEST(Credit, CreditKeptByABillPaymentIsNotTakenBackOnceUsed) {
    Credit w;
    auto& t = w.t;
    // 1,000 settles bill 7 and 500 is kept as credit. Once 200 of that is refunded, taking the
    // payment back would have to remove 500 where only 300 is left, so it is refused and both bill
    // and credit stay.
    billing::payBillKeepingCredit(t.db(), 7, Credit::cash(1500));
    billing::refundCredit(t.db(), QStringLiteral("k1"), QStringLiteral("200"), QDate(2026, 3, 1), QStringLiteral("退還"));
    EXPECT_THAT(w.refusalOf([&] { billing::unpay(t.db(), 7); }).toStdString(), ::testing::HasSubstr("已經退款"));
    EXPECT_EQ(w.owed("7"), 0);
    EXPECT_EQ(billing::creditOf(t.db(), QStringLiteral("k1")).balance(), 300);
}

// check's audit of the credit: nothing to say after payments, refunds, moves and their taking
// back; one finding for each way the movements can stop adding up.
TEST(Credit, TheAuditFindsCreditThatDoesNotAddUp) {
    const struct {
        const char* name;
        // Run as plain SQL after good bookings, one broken rule for each case. An empty corruption
        // goes with an empty finding: the audit must then report nothing at all.
        const char* corruption;
        const char* finding;
    } cases[] = {
        {"in order", "", ""},
        {"drawn beyond its lot", "UPDATE billing_credit SET amount = 7000 WHERE kind = '退款'", "只有 6,000 元，卻被扣用 7,000 元"},
        {"drawn from another unit's lot", "UPDATE billing_credit SET unit = 'k1' WHERE kind = '退款'", "扣自另一戶（k3）的預收款"},
        {"a lot of a payment taken back", "UPDATE billing_unit_payments SET undone_at = '2026-03-02 10:00:00' WHERE kind = '收款'",
         "屬於已取消的整戶收款、退款或移轉，卻沒有一併取消"},
        {"an unknown kind", "UPDATE billing_credit SET kind = '借支' WHERE kind = '退款'", "類別「借支」"},
        {"kept credit not the lot", "UPDATE billing_unit_payments SET credited = 5000 WHERE kind = '收款'", "記載轉預收款 5,000 元"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new database for each case, since the corruption is not undone. The payment of k1 is
        // taken back before the audit, so the case in order also covers cancelled movements.
        Credit w;
        billing::payUnit(w.t.db(), QStringLiteral("k3"), Credit::cash(6000), true);
        billing::payUnit(w.t.db(), QStringLiteral("k1"), Credit::cash(2500), true);
        billing::unpayUnit(w.t.db(), QStringLiteral("k1"));
        billing::refundCredit(w.t.db(), QStringLiteral("k3"), QStringLiteral("2000"), QDate(2026, 3, 1), QStringLiteral("退還"));
        if (*c.corruption)
            w.t.sql(QString::fromUtf8(c.corruption));
        const QStringList found = billing::auditCredit(w.t.db());
        if (!*c.finding) {
            EXPECT_EQ(found, QStringList());
            continue;
        }
        std::vector<std::string> lines;
        for (const QString& f : found)
            lines.push_back(f.toStdString());
        // Looks for the finding among the lines instead of comparing the whole list, so a
        // corruption that leads to further findings still passes.
        EXPECT_THAT(lines, ::testing::Contains(::testing::HasSubstr(c.finding)));
    }
}

}  // namespace
