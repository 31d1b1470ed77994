// Taking payments on a bill: items settled oldest first, the refusals, taking the last payment
// back exactly, a desk that paid meanwhile, and a failure half-way that leaves every table as it
// was.

#include "support/temp_database.h"

#include "billing/month.h"
#include "billing/payments.h"

#include "engine/changelog.h"
#include "engine/changelog_reader.h"
#include "engine/error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Exercises paying a bill and taking payments back against a temporary database. The fixture
// writes two bills with plain SQL; the tests then call pay and unpay and compare the tables,
// flattened to text by items, receipt and snapshot, with literals or with an earlier snapshot. A
// refused or failed call has to leave the snapshot unchanged. Order matters within a test, because
// payments are numbered in sequence and the latest one standing has to be taken back first. The
// QString printer sits outside the unnamed namespace, in QString's own, where GoogleTest finds it
// and prints readable text when a comparison fails.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using testing_support::TempDatabase;

// The bill the tests pay. The SQL in the fixture and the tests writes the same 7 literally, so the
// two have to change together.
constexpr qint64 kSerial = 7;

// GoogleTest builds a new fixture for each test, so each one starts with its own database and the
// same two unpaid bills, 1000 outstanding on bill 7 and 900 on bill 8.
class Payments : public ::testing::Test {
protected:
    // A bill of three items of three months, stored newest first (the payment goes oldest first
    // whatever the table order), and another unit's bill that no payment may touch.
    void SetUp() override {
        // J010 to J013 are left null here: they hold the method, collector, cheque number and
        // account, which a payment fills in.
        t.sql("INSERT INTO house10 (J001, J002, J003, J004, J008, J014, J015) VALUES "
              "(7, '115年3月1日', 'A-101', '王小明', 'A-101', '115年3月10日', 'k1'), (8, '115年3月1日', 'A-102', '李四', 'A-102', '', 'k2')");
        addItem(3, 115, 3, 200);
        addItem(2, 115, 2, 300);
        addItem(1, 115, 1, 500);
        t.sql("INSERT INTO house11 (K001, K002, K003, K004, K010, K011, K012, K013, K015) VALUES (8, 1, 115, 1, 900, 900, 0, 900, 'k2')");
    }
    // An item starts unpaid: the amount goes into K010, K011 and the outstanding K013, with the
    // received K012 at 0. The settling mark K014 and date K005 stay null until the item is paid in
    // full.
    void addItem(int number, int year, int month, int amount) {
        t.sql(QStringLiteral("INSERT INTO house11 (K001, K002, K003, K004, K006, K007, K008, K009, K010, K011, K012, K013, K015) "
                             "VALUES (7, %1, %2, %3, 4101, '管理費', '管理費', 1, %4, %4, 0, %4, 'k1')")
                  .arg(number).arg(year).arg(month).arg(amount));
    }
    // Every field a payment may change, of every receipt and item, and the payment tables.
    QString snapshot() {
        // The ifnull calls are needed because joining a null makes the whole row null, and
        // group_concat would then skip it without notice. The two payment counts come last so that
        // a test can cut them off from the end; counting from the front would not work, since the
        // items part contains slashes itself.
        return t.scalar("SELECT group_concat(r, ';') FROM (SELECT J001||'|'||ifnull(J010,'')||'|'||ifnull(J011,'')||'|'||"
                        "ifnull(J012,'')||'|'||ifnull(J013,'') AS r FROM house10 ORDER BY rid) x") +
               '/' + items() + '/' + t.scalar("SELECT count(*) FROM billing_payments") + '/' +
               t.scalar("SELECT count(*) FROM billing_payment_items");
    }
    // Item 1, 2, 3 of the bill: received/outstanding/mark/settling date.
    QString items() {
        // Sorted by item number, not by the order of storing. Item 2 with 150 of its 300 paid
        // reads 7:150/150//, the mark and date being empty.
        return t.scalar("SELECT group_concat(r, ';') FROM (SELECT K001||':'||ifnull(K012,'')||'/'||ifnull(K013,'')||'/'||"
                        "ifnull(K014,'')||'/'||ifnull(K005,'') AS r FROM house11 ORDER BY K001, K002) x");
    }
    // Method, collector, cheque number and account as the bill shows them; after a cash payment
    // the last two are empty.
    QString receipt() {
        return t.scalar("SELECT ifnull(J010,'')||'|'||ifnull(J011,'')||'|'||ifnull(J012,'')||'|'||ifnull(J013,'') FROM house10 WHERE J001 = 7");
    }
    // The amount is text, as an operator types it, so that pay's own reading of it is tested too.
    // The method is left at its default, which the receipts below show to be 現金.
    static billing::Payment cash(const QString& amount, const QString& collector = QStringLiteral("陳會計")) {
        billing::Payment p;
        p.amount = amount;
        p.date = QDate(2026, 3, 20);
        p.collector = collector;
        p.desk = QStringLiteral("櫃台");
        return p;
    }
    // The text of the refusal a payment meets; empty when it is taken.
    QString refusalOf(const billing::Payment& p) {
        // An exception that is not a Refusal passes through and fails the test, so a database
        // error cannot pass for a refusal.
        try {
            billing::pay(t.db(), kSerial, p);
        } catch (const engine::Refusal& r) {
            return r.text();
        }
        return QString();
    }

    TempDatabase t;
};

TEST_F(Payments, SettleTheItemsOldestFirst) {
    const struct {
        const char* name;
        std::vector<const char*> amounts;  // paid one after the other
        // With 650 paid, item 1 takes 500 and is marked settled, item 2 takes the remaining 150
        // and stays open, and item 3 gets nothing.
        const char* items;                 // item 1;2;3 afterwards, then the other bill
    } cases[] = {
        {"exact", {"1000"}, "7:500/0/沖/115年3月20日;7:300/0/沖/115年3月20日;7:200/0/沖/115年3月20日;8:0/900//"},
        {"partial, within the oldest", {"400"}, "7:400/100//;7:0/300//;7:0/200//;8:0/900//"},
        {"several items, the last in part", {"650"}, "7:500/0/沖/115年3月20日;7:150/150//;7:0/200//;8:0/900//"},
        {"two payments, the second finishing an item", {"650", " 150 "},
         "7:500/0/沖/115年3月20日;7:300/0/沖/115年3月20日;7:0/200//;8:0/900//"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings the bill back to unpaid between cases. With the payment rows deleted as well, the
        // numbering starts at 1 again, which the check of the sequence below relies on.
        t.sql("UPDATE house11 SET K012 = 0, K013 = K010, K014 = NULL, K005 = NULL");
        t.sql("DELETE FROM billing_payment_items");
        t.sql("DELETE FROM billing_payments");
        qint64 total = 0;
        int sequence = 0;
        for (const char* amount : c.amounts) {
            const billing::PaymentTaken taken = billing::pay(t.db(), kSerial, cash(QString::fromLatin1(amount)));
            total += taken.amount;
            EXPECT_EQ(taken.sequence, ++sequence);
            // For 650 and then 150 the outstanding sum goes 350, then 200.
            EXPECT_EQ(taken.outstanding, 1000 - total);
        }
        EXPECT_EQ(items(), QString::fromUtf8(c.items));
        EXPECT_EQ(receipt(), QStringLiteral("現金|陳會計||"));
        // The sum read back from the tables has to agree with what pay reported.
        EXPECT_EQ(billing::readBill(t.db(), kSerial).outstanding(), 1000 - total);
    }
}

TEST_F(Payments, RefusalsWriteNothing) {
    // This leaves 900 outstanding, which is why 901 in the first case is exactly one too many.
    billing::pay(t.db(), kSerial, cash("100"));  // something there already, to be kept
    const QString before = snapshot();
    // Only the number and account vary; the amount, date and collector stay valid, so the refusal
    // can be traced to the cheque's own fields.
    const auto cheque = [](const char* number, const char* account) {
        billing::Payment p = cash("100");
        p.method = billing::kCheque;
        p.cheque = QString::fromUtf8(number);
        p.account = QString::fromUtf8(account);
        return p;
    };
    // Each of these starts as an acceptable payment of 100 and gets one fault, so the message
    // expected can only come from that fault.
    billing::Payment badMethod = cash("100"), badDate = cash("100"), longCollector = cash("100"), notBig5 = cash("100"),
                     newline = cash("100"), escape = cheque("AB\x1b[2J", "0123");
    newline.collector = QStringLiteral("陳\n會計");
    badMethod.method = QStringLiteral("信用卡");
    // A default QDate is null, which stands for a date that was not given or could not be read.
    badDate.date = QDate();
    longCollector.collector = QStringLiteral("一二三四五六七八九十一");  // 22 bytes
    // 𠮷 takes two UTF-16 units in a QString; the refusal has to show it whole, not half of the
    // pair.
    notBig5.collector = QStringLiteral("陳𠮷");
    const struct {
        const char* name;
        billing::Payment payment;
        const char* refusal;
    } cases[] = {
        {"one dollar over what is outstanding", cash("901"), "收款金額超過未收金額"},
        {"zero", cash("0"), "收款金額必須大於 0"},
        {"negative", cash("-50"), "收款金額必須大於 0"},
        {"not a number", cash("五百"), "收款金額請寫整數（元）"},
        {"not whole", cash("10.5"), "收款金額請寫整數（元）"},
        {"empty", cash(""), "收款金額請寫整數（元）"},
        {"cheque without number", cheque("", "0123-456"), "支票請填寫支票號碼"},
        {"cheque without account", cheque("AB123", " "), "支票請填寫支票帳號"},
        {"cheque number longer than its field", cheque("1234567890123", "0123"), "支票號碼最多 12 個位元組（中文字算 2 個）"},
        {"another method", badMethod, "繳款方式請選現金、支票或匯款"},
        {"no date", badDate, "收款日期請寫成 115/01/20"},
        {"collector longer than the field", longCollector, "收款人最多 20 個位元組（中文字算 2 個）"},
        {"a character Big5 lacks", notBig5, "收款人的「𠮷」無法存入（Big5 沒有這個字）"},
        {"a newline in a text", newline, "收款人不可含有控制字元"},
        {"an escape sequence in a text", escape, "支票號碼不可含有控制字元"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusalOf(c.payment), QString::fromUtf8(c.refusal));
        // The right message is not enough: the payment of 100 made first must also still be there
        // unchanged.
        EXPECT_EQ(snapshot(), before);
    }
    // What is left, exactly, is taken; then nothing more.
    EXPECT_EQ(refusalOf(cash("900")), QString());
    // 100 and 900 have settled the 1000, so the refusal says that nothing is outstanding, not that
    // the amount is too large.
    EXPECT_EQ(refusalOf(cash("1")), QStringLiteral("單據 7 沒有未收金額"));
    EXPECT_THAT(testing_support::errorOf([&] { billing::pay(t.db(), 99, cash("1")); }).toStdString(),
                ::testing::HasSubstr("沒有單據流水號 99 的單據"));
}

// Both ends of the allowed range are included: a payment dated today is taken and one dated
// tomorrow is refused. Today is passed in, so the result does not depend on the clock.
TEST_F(Payments, APaymentDateIsJudgedAgainstTodayAndTheBillsOwnDates) {
    const QDate today(2026, 3, 20);
    const struct {
        // When this is empty, the lower limit is the first day of the earliest month among the
        // items. Here that is 115年1月, so 1 January 2026 passes and 31 December 2025 does not.
        const char* issued;  // the bill's J002
        QDate date;
        const char* refusal;
    } cases[] = {
        {"115年3月1日", QDate(2026, 3, 20), ""},
        {"115年3月1日", QDate(2026, 3, 21), "收款日期 115年3月21日 晚於今天（115年3月20日），不能收款"},
        {"115年3月1日", QDate(2026, 2, 28), "收款日期 115年2月28日 早於單據 7 的開立日期 115年3月1日"},
        {"", QDate(2026, 1, 1), ""},  // the first day of the month billed
        {"", QDate(2025, 12, 31), "收款日期 114年12月31日 早於單據 7 的帳單月份 115年1月"},
        {"", QDate(1912, 1, 1), "收款日期 1年1月1日 早於單據 7 的帳單月份 115年1月"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        t.sql(QStringLiteral("UPDATE house10 SET J002 = '%1' WHERE J001 = 7").arg(QString::fromUtf8(c.issued)));
        // Without this, the 100 taken in an accepted case would still count in the cases after it.
        t.sql("DELETE FROM billing_payment_items");
        t.sql("DELETE FROM billing_payments");
        t.sql("UPDATE house11 SET K012 = 0, K013 = K010, K014 = NULL, K005 = NULL");
        const QString before = snapshot();
        billing::Payment p = cash("100");
        p.date = c.date;
        QString refusal;
        try {
            billing::pay(t.db(), kSerial, p, nullptr, today);
        } catch (const engine::Refusal& r) {
            refusal = r.text();
            // The refusal also carries the name of the input it concerns, so a caller can tell
            // which one to correct.
            EXPECT_EQ(r.field(), QStringLiteral("date"));
            EXPECT_EQ(snapshot(), before);
        }
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
    }
    // An older bill may be paid with a date long past, as long as its own dates allow it.
    billing::Payment late = cash("100");
    // The last case left the issue date empty, so the lower limit is still 1 January 2026. 5 March
    // lies above it and more than a year before the day given as today.
    late.date = QDate(2026, 3, 5);
    EXPECT_NO_THROW(billing::pay(t.db(), kSerial, late, nullptr, QDate(2027, 6, 1)));
}

TEST_F(Payments, TakingBackNamesThePaymentTheOperatorSaw) {
    billing::pay(t.db(), kSerial, cash("100"));
    billing::pay(t.db(), kSerial, cash("200"));
    const billing::BillState seen = billing::readBill(t.db(), kSerial);
    // The number the operator would ask to take back; the payment made next turns it into an
    // outdated one.
    ASSERT_EQ(seen.lastPayment, 2);
    billing::pay(t.db(), kSerial, cash("50", QStringLiteral("另一台")));  // another desk, after the window showed the bill
    const QString before = snapshot();
    // Returns the conflict's message, or an empty text if the payment was in fact taken back,
    // which then fails the comparison.
    const auto conflict = [&](int payment) {
        try {
            billing::unpay(t.db(), kSerial, QString(), payment);
        } catch (const engine::Conflict& e) {
            return e.message();
        }
        return QString();
    };
    // A later payment stands: the message names it as the one to take back first.
    EXPECT_EQ(conflict(seen.lastPayment), QStringLiteral("單據 7 的第 3 次收款還在：請先取消第 3 次收款，才能取消第 2 次"));
    // Asking for payment 1 also names payment 3, the latest one standing, not payment 2, which
    // merely comes next.
    EXPECT_EQ(conflict(1), QStringLiteral("單據 7 的第 3 次收款還在：請先取消第 3 次收款，才能取消第 1 次"));
    EXPECT_EQ(snapshot(), before) << "the other desk's payment was taken back";
    EXPECT_EQ(billing::unpay(t.db(), kSerial, QString(), 3).amount, 50);
    // Payment 3 existed but is already taken back, so this is a conflict with the changed data,
    // unlike number 9 below, which the bill never had and which is a plain refusal.
    EXPECT_THAT(conflict(3).toStdString(), ::testing::HasSubstr("這筆資料已被其他人修改，請重新讀取"))
        << "taken back twice";
    try {
        billing::unpay(t.db(), kSerial, QString(), 9);
        ADD_FAILURE() << "a payment the bill never had was taken back";
    } catch (const engine::Refusal& r) {
        EXPECT_EQ(r.text(), QStringLiteral("單據 7 沒有第 9 次收款"));
    }
    EXPECT_EQ(billing::unpay(t.db(), kSerial, QString(), 2).amount, 200);  // now the last one standing
    // lastPayment counts standing payments: 2 and 3 are still kept in the table, yet 1 is the
    // last.
    EXPECT_EQ(billing::readBill(t.db(), kSerial).lastPayment, 1);
    EXPECT_EQ(items(), QStringLiteral("7:100/400//;7:0/300//;7:0/200//;8:0/900//"));
}

TEST_F(Payments, ACheckPaymentIsRecordedOnTheBillAndEveryPaymentIsKept) {
    billing::Payment p = cash("650", QStringLiteral("林出納"));
    p.method = billing::kCheque;
    // Exactly 12 bytes, the longest number the field takes.
    p.cheque = QStringLiteral("AB1234567890");
    p.account = QStringLiteral("台灣銀行 012-345678");
    billing::pay(t.db(), kSerial, p);
    EXPECT_EQ(receipt(), QStringLiteral("支票|林出納|AB1234567890|台灣銀行 012-345678"));
    billing::pay(t.db(), kSerial, cash("50"));
    EXPECT_EQ(receipt(), QStringLiteral("現金|陳會計||"));  // the last payment's, no cheque left over
    const auto kept = billing::paymentsOf(t.db(), kSerial);
    // Oldest payment first, each with the share that went to each item: 650 is 500 for item 1,
    // which closes it, and 150 for item 2, which stays open.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].amount, 650);
    EXPECT_EQ(kept[0].paidOn, QStringLiteral("115年3月20日"));
    EXPECT_EQ(kept[0].cheque, QStringLiteral("AB1234567890"));
    EXPECT_EQ(kept[0].desk, QStringLiteral("櫃台"));
    ASSERT_EQ(kept[0].items.size(), 2u);
    EXPECT_EQ(kept[0].items[0].number, 1);
    EXPECT_EQ(kept[0].items[0].amount, 500);
    EXPECT_TRUE(kept[0].items[0].closed);
    EXPECT_EQ(kept[0].items[1].amount, 150);
    EXPECT_FALSE(kept[0].items[1].closed);
    ASSERT_EQ(kept[1].items.size(), 1u);
    // Item 1 is already closed, so the 50 goes straight to item 2 and brings it to 200 of 300.
    EXPECT_EQ(kept[1].items[0].number, 2);
    EXPECT_EQ(kept[1].items[0].amount, 50);
}

TEST_F(Payments, TakingBackRestoresEveryAmountAndMarkExactly) {
    // An item settled by hand before (its own mark and date) and the bill's fields typed.
    t.sql("UPDATE house11 SET K012 = 200, K013 = 0, K014 = '沖', K005 = '115年3月2日' WHERE K001 = 7 AND K002 = 3");
    // Values that no payment wrote; taking everything back has to bring back these, not empty
    // fields.
    t.sql("UPDATE house10 SET J010 = '匯款', J011 = '前任' WHERE J001 = 7");
    const QString original = snapshot();
    // Item 3 is already settled, so 800 is outstanding: 650 closes item 1 and leaves 150 on item
    // 2, which the second payment then closes.
    billing::pay(t.db(), kSerial, cash("650"));
    const QString afterFirst = snapshot();
    billing::Payment second = cash("150", QStringLiteral("林出納"));
    second.method = billing::kCheque;
    second.cheque = QStringLiteral("C-1");
    second.account = QStringLiteral("001");
    second.date = QDate(2026, 4, 1);
    billing::pay(t.db(), kSerial, second);
    // Each item carries the date of the payment that closed it, and item 3 keeps its hand-entered
    // one.
    EXPECT_EQ(items(), QStringLiteral("7:500/0/沖/115年3月20日;7:300/0/沖/115年4月1日;7:200/0/沖/115年3月2日;8:0/900//"));

    // Without a payment number, unpay takes back the latest payment still standing.
    const billing::PaymentTakenBack back = billing::unpay(t.db(), kSerial, QStringLiteral("櫃台"));
    EXPECT_EQ(back.sequence, 2);
    EXPECT_EQ(back.amount, 150);
    EXPECT_EQ(back.outstanding, 150);
    // The payment tables keep it, marked; the rest is as after the first payment.
    EXPECT_EQ(snapshot().section('/', 0, -3), afterFirst.section('/', 0, -3));
    billing::unpay(t.db(), kSerial);
    // Fields 0 to -3 leave out the last two, the counts of the payment tables. Those rows stay
    // after a taking back, so the full snapshots would differ.
    EXPECT_EQ(snapshot().section('/', 0, -3), original.section('/', 0, -3));
    EXPECT_EQ(receipt(), QStringLiteral("匯款|前任||"));
    const auto kept = billing::paymentsOf(t.db(), kSerial);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_TRUE(kept[0].takenBack && kept[1].takenBack);
    // Nothing more to take back; a new payment is the third.
    const QString now = snapshot();
    // The Refusal is thrown again as an engine::Error carrying its text, so that errorOf can hand
    // that text back.
    EXPECT_THAT(testing_support::errorOf([&] {
                    try {
                        billing::unpay(t.db(), kSerial);
                    } catch (const engine::Refusal& r) {
                        throw engine::Error(r.text());
                    }
                }).toStdString(),
                ::testing::HasSubstr("單據 7 沒有可以取消的收款"));
    EXPECT_EQ(snapshot(), now);
    // Numbers 1 and 2 are not given out again although both payments were taken back.
    EXPECT_EQ(billing::pay(t.db(), kSerial, cash("100")).sequence, 3);
}

TEST_F(Payments, APaymentAndItsTakingBackAreLoggedUnderTheUnitAndARefusalIsNot) {
    // Reads the change log of one table for unit k1, the key stored in J015 and K015 of bill 7,
    // newest entry first.
    const auto entries = [&](const char* table) {
        engine::changelog::Filter f;
        f.unitKeys = {QStringLiteral("k1")};
        f.tables = {QString::fromLatin1(table)};
        return engine::changelog::read(t.db(), f);
    };
    using Change = engine::changelog::Change;
    billing::pay(t.db(), kSerial, cash("650"));
    // Item 1 settled, item 2 in part (newest entry first), and the bill's method and collector.
    auto items = entries("house11");
    ASSERT_EQ(items.size(), 2u);
    // Each change is field, old value, new value, and a null reads as empty text. The list is
    // compared whole, so an extra or missing field fails.
    EXPECT_EQ(items[1].changes, (std::vector<Change>{{"K012", "0", "500"}, {"K013", "500", "0"}, {"K014", "", "沖"},
                                                    {"K005", "", "115年3月20日"}}));
    // Item 2 is still open, so its mark and date did not change and are not logged.
    EXPECT_EQ(items[0].changes, (std::vector<Change>{{"K012", "0", "150"}, {"K013", "300", "150"}}));
    ASSERT_EQ(entries("house10").size(), 1u);
    // A cash payment leaves the cheque number and account empty as they were, so only the method
    // and collector appear.
    EXPECT_EQ(entries("house10")[0].changes, (std::vector<Change>{{"J010", "", "現金"}, {"J011", "", "陳會計"}}));

    EXPECT_THROW(billing::pay(t.db(), kSerial, cash("5000")), engine::Refusal);
    // Still the two entries of the first payment: the refused 5000 added none.
    EXPECT_EQ(entries("house11").size(), 2u);

    billing::unpay(t.db(), kSerial);
    items = entries("house11");
    ASSERT_EQ(items.size(), 4u);
    // The two newest entries are those of the taking back, with old and new values swapped. Which
    // item is put back first is left open, so they are compared in any order.
    std::vector<std::vector<Change>> back{items[0].changes, items[1].changes};
    EXPECT_THAT(back, ::testing::UnorderedElementsAre(
                          std::vector<Change>{{"K012", "150", "0"}, {"K013", "150", "300"}},
                          std::vector<Change>{{"K012", "500", "0"}, {"K013", "0", "500"}, {"K014", "沖", ""},
                                              {"K005", "115年3月20日", ""}}));
    EXPECT_EQ(entries("house10").size(), 2u);
}

// The payment left item 2 with 150 outstanding. Once that reads 140, the stored state no longer
// matches what the payment wrote, and putting the old amounts back would overwrite the later
// entry. Item 1 has to stay as it is too, though nobody touched it.
TEST_F(Payments, AnItemChangedSinceThePaymentIsNotTakenBack) {
    billing::pay(t.db(), kSerial, cash("650"));
    t.sql("UPDATE house11 SET K013 = 140 WHERE K001 = 7 AND K002 = 2");  // typed in the receipts window
    const QString before = snapshot();
    EXPECT_THAT(testing_support::errorOf([&] { billing::unpay(t.db(), kSerial); }).toStdString(),
                ::testing::HasSubstr("這筆資料已被其他人修改，請重新讀取"));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Payments, APaymentReckonedFromWhatAnotherDeskHasSinceChangedIsRefused) {
    // The bill as this desk saw it, with 1000 outstanding; the other desk's 100 makes it out of
    // date.
    const billing::BillState seen = billing::readBill(t.db(), kSerial);
    billing::pay(t.db(), kSerial, cash("100", QStringLiteral("另一台")));  // the other desk, meanwhile
    const QString before = snapshot();
    try {
        // Passing the state seen makes pay compare it with the stored bill. 950 would have fitted
        // the 1000 seen but not the 900 left, and the answer has to be the conflict, not the
        // refusal of too high an amount.
        billing::pay(t.db(), kSerial, cash("950"), &seen);
        ADD_FAILURE() << "taken on what the other desk changed";
    } catch (const engine::Conflict& e) {
        EXPECT_THAT(e.message().toStdString(), ::testing::HasSubstr("這筆資料已被其他人修改，請重新讀取"));
    }
    EXPECT_EQ(snapshot(), before);
    // Read again, the bill owes 900: the same 950 is now refused as too much, 900 is taken.
    const billing::BillState fresh = billing::readBill(t.db(), kSerial);
    EXPECT_EQ(fresh.outstanding(), 900);
    EXPECT_EQ(refusalOf(cash("950")), QStringLiteral("收款金額超過未收金額"));
    // The fresh state matches the tables, so the same check now lets the payment through.
    EXPECT_EQ(billing::pay(t.db(), kSerial, cash("900"), &fresh).outstanding, 0);
}

TEST_F(Payments, AFailureHalfWayLeavesEveryTableAsItWas) {
    // Gives the bill a standing payment, which the second half of the test then tries to take
    // back.
    billing::pay(t.db(), kSerial, cash("100"));
    const QString before = snapshot();
    // It fails at the first item's line: the payment's row and the item are written by then.
    t.sql("create trigger fail_line before insert on billing_payment_items begin select raise(abort, 'disk full'); end");
    EXPECT_THAT(testing_support::errorOf([&] { billing::pay(t.db(), kSerial, cash("650")); }).toStdString(),
                ::testing::HasSubstr("disk full"));
    EXPECT_EQ(snapshot(), before);
    t.sql("drop trigger fail_line");
    // Taking back marks the payment's row with an update, so this trigger makes unpay fail. Items
    // and receipt have to keep the paid amounts, or the bill would disagree with a payment still
    // standing.
    t.sql("create trigger fail_mark before update on billing_payments begin select raise(abort, 'disk full'); end");
    EXPECT_THAT(testing_support::errorOf([&] { billing::unpay(t.db(), kSerial); }).toStdString(),
                ::testing::HasSubstr("disk full"));
    EXPECT_EQ(snapshot(), before);
    t.sql("drop trigger fail_mark");
    // With the trigger gone the same call succeeds, so the failed attempts left nothing behind
    // that blocks it.
    billing::unpay(t.db(), kSerial);
    EXPECT_EQ(items(), QStringLiteral("7:0/500//;7:0/300//;7:0/200//;8:0/900//"));
}

// The year is counted from 1912 as year 1, so 1911 is added: 115 becomes 2026. Both the slashed
// and the written form are read, with blanks around them ignored.
TEST(PaymentDates, RocDatesRead) {
    EXPECT_EQ(billing::parseRocDate(QStringLiteral("115/01/20")), QDate(2026, 1, 20));
    EXPECT_EQ(billing::parseRocDate(QStringLiteral(" 115年1月20日 ")), QDate(2026, 1, 20));
    // Refused are a day that does not exist, a missing day, a year 0 and a Western year, which
    // would otherwise come out as 3937.
    for (const char* bad : {"115/02/30", "115/1", "0/01/01", "2026/01/20", "115年1月", "abc", ""})
        EXPECT_FALSE(billing::parseRocDate(QString::fromUtf8(bad))) << bad;
}

}  // namespace
