// `check`'s audit of the books: the worked month is in order, and each way the stored rows can
// stop agreeing (changed by hand, outside the program's rules) is named.

#include "books_fixture.h"

#include "books/audit.h"

#include <QDir>
#include <QFile>
#include <gmock/gmock.h>

namespace {

using testing_support::TempDatabase;

TEST(BooksAudit, TheWorkedMonthIsInOrder) {
    TempDatabase t;
    books_test::writeJanuary(t);
    EXPECT_EQ(books::auditBooks(t.db()), QStringList());
}

TEST(BooksAudit, EveryDisagreementIsNamed) {
    const struct {
        const char* what;
        const char* sql;   // a change made outside the rules
        const char* says;
    } cases[] = {
        {"an item's settled amount changed", "UPDATE billing_payment_items SET amount = amount - 100 WHERE rid = 1",
         "與各項目的沖銷合計"},
        {"a place renamed under its entries", "UPDATE books_places SET name = '零用金' WHERE name = '現金'", "沒有帳戶「現金」"},
        {"a void without its reason", "UPDATE books_entries SET void_reason = '' WHERE voided_at <> ''", "沒有記下由誰作廢或原因"},
        {"an amount made negative", "UPDATE books_entries SET amount = -8000 WHERE voucher = 1", "金額 -8000 不大於 0"},
        {"a voucher number beyond the sequence", "UPDATE books_counters SET value = 2", "號碼不在序號給過的範圍內"},
        {"a fund that is not one of the two", "UPDATE books_entries SET fund = '修繕基金' WHERE voucher = 2", "基金「修繕基金」"},
        {"a method that lands nowhere", "UPDATE billing_payments SET method = '超商' WHERE rid = 2; DELETE FROM books_places WHERE name = '台銀'",
         "繳款方式「超商」沒有存入的帳戶"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDatabase t;
        books_test::writeJanuary(t);
        for (const QString& sql : QString::fromUtf8(c.sql).split(u';'))
            t.sql(sql);
        EXPECT_THAT(books::auditBooks(t.db()).join(u'\n').toStdString(), ::testing::HasSubstr(c.says));
    }
}

TEST(BooksAudit, AVoucherFileChangedOrGoneIsNamed) {
    TempDatabase t;
    t.db().upgradeSchema();
    books::addPlace(t.db(), "現金", "cash", "管理費", "50000", "114/12/31");
    const QString scan = t.dir() + QStringLiteral("/scan.pdf");
    QFile f(scan);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("invoice");
    f.close();
    books::EntryInput in = books_test::entry("115/01/05", "修繕", "100", "現金");
    in.file = scan;
    const books::Entry e = books::addExpense(t.db(), in);
    EXPECT_EQ(books::auditBooks(t.db()), QStringList());
    QFile kept(books::voucherFolder(t.db()) + u'/' + e.file);
    kept.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(kept.open(QIODevice::Append));
    kept.write("!");
    kept.close();
    EXPECT_THAT(books::auditBooks(t.db()).join(u'\n').toStdString(), ::testing::HasSubstr("不見了或已被更改"));
}

}  // namespace
