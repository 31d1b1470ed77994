// Places, expenses, income, transfers and voids: voucher numbers, the refusals (each leaving
// every table of the books as it was), a void that keeps the row, the voucher file kept under
// a name of its own, a failure half-way that writes nothing, and a book upgraded from the step
// before.

#include "books_fixture.h"

#include "books/common.h"

#include "data/tables.h"
#include "engine/changelog_reader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <gmock/gmock.h>

namespace {

using books_test::entry;
using testing_support::TempDatabase;

class Entries : public ::testing::Test {
protected:
    void SetUp() override {
        db().upgradeSchema();
        books::addPlace(db(), "現金", "cash", "管理費", "50000", "114/12/31");
        books::addPlace(db(), "公基專戶", "bank", "公共基金", "1000", "115/01/01");
    }
    engine::Database& db() { return t.db(); }
    // Every row of the books' tables that an entry may write.
    QString books() {
        return t.scalar("SELECT count(*) FROM books_entries") + '/' +
               t.scalar("SELECT value FROM books_counters WHERE name = 'voucher'") + '/' +
               t.scalar("SELECT count(*) FROM books_places");
    }
    QString refusal(const std::function<void()>& f) {
        try {
            f();
        } catch (const engine::Refusal& r) {
            return r.field() + u':' + r.text();
        }
        return QStringLiteral("(accepted)");
    }
    TempDatabase t;
};

TEST_F(Entries, VoucherNumbersFollowOnAndAVoidKeepsTheRow) {
    const books::Entry a = books::addExpense(db(), entry("115/01/05", "清潔", "8000", "現金"));
    const books::Entry b = books::addIncome(db(), entry("115/01/06", "4201", "120", "公基專戶"));
    const books::Entry c = books::addTransfer(db(), books_test::transfer("115/01/07", "500", "現金", "公基專戶"));
    EXPECT_EQ(a.voucher, 1);
    EXPECT_EQ(b.voucher, 2);
    EXPECT_EQ(c.voucher, 3);
    EXPECT_EQ(a.fund, QStringLiteral("管理費"));   // the place's fund
    EXPECT_EQ(a.code, 5101);
    EXPECT_EQ(b.category, QStringLiteral("利息"));  // named by its code
    EXPECT_EQ(b.fund, QStringLiteral("公共基金"));
    const books::Entry v = books::voidEntry(db(), 1, "金額打錯", "tester@desk");
    const auto kept = books::entryOf(db(), 1);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->amount, 8000);
    EXPECT_EQ(kept->voidReason, QStringLiteral("金額打錯"));
    EXPECT_EQ(kept->voidedBy, QStringLiteral("tester@desk"));
    EXPECT_FALSE(kept->voidedAt.isEmpty());
    EXPECT_EQ(books::entries(db()).size(), 3u);
    // The next entry goes on from the last number; the void is in the change log.
    EXPECT_EQ(books::addExpense(db(), entry("115/01/08", "雜支", "50", "現金")).voucher, 4);
    EXPECT_EQ(t.scalar("SELECT count(*) FROM change_log WHERE table_name = 'books_entries' AND action = '修改'"), "1");
    EXPECT_THAT(t.scalar("SELECT changes FROM change_log WHERE table_name = 'books_entries' AND action = '修改'").toStdString(),
                ::testing::HasSubstr("金額打錯"));
}

TEST_F(Entries, RefusalsWriteNothing) {
    books::addExpense(db(), entry("115/01/05", "清潔", "100", "現金"));
    const QString before = books();
    const QString tooLong(41, u'字');
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* field;
    };
    auto expense = [&](books::EntryInput in) { return [this, in] { books::addExpense(db(), in); }; };
    books::EntryInput badPayee = entry("115/01/05", "清潔", "100", "現金");
    badPayee.payee = QStringLiteral("王😀");
    books::EntryInput longNote = entry("115/01/05", "清潔", "100", "現金");
    longNote.note = tooLong;
    // Control characters in any typed text, as payments refuse them.
    const auto withText = [&](const std::string& kind, const QString& payee, const QString& note) {
        books::EntryInput in = kind == "轉帳" ? books_test::transfer("115/01/05", "1", "現金", "公基專戶")
                                              : entry("115/01/05", kind == "收入" ? "利息" : "清潔", "100", "現金");
        in.payee = payee;
        in.note = note;
        return [this, in, kind] {
            if (kind == "轉帳")
                books::addTransfer(db(), in);
            else if (kind == "收入")
                books::addIncome(db(), in);
            else
                books::addExpense(db(), in);
        };
    };
    const QString tomorrow = books::dayKey(QDate::currentDate().addDays(1));
    const std::vector<Case> cases{
        {"note with a newline", withText("支出", {}, QStringLiteral("a\nb")), "note"},
        {"note with an escape", withText("支出", {}, QStringLiteral("a\x1b[31mb")), "note"},
        {"payee with a tab", withText("收入", QStringLiteral("王\t明"), {}), "payee"},
        {"transfer note with a carriage return", withText("轉帳", {}, QStringLiteral("a\rb")), "note"},
        {"day after today", expense(entry(tomorrow.toUtf8().constData(), "清潔", "100", "現金")), "day"},
        {"amount 0", expense(entry("115/01/05", "清潔", "0", "現金")), "amount"},
        {"amount negative", expense(entry("115/01/05", "清潔", "-5", "現金")), "amount"},
        {"amount with cents", expense(entry("115/01/05", "清潔", "12.5", "現金")), "amount"},
        {"amount words", expense(entry("115/01/05", "清潔", "一百", "現金")), "amount"},
        {"amount too large", expense(entry("115/01/05", "清潔", "3000000000", "現金")), "amount"},
        {"day 13th month", expense(entry("115/13/01", "清潔", "100", "現金")), "day"},
        {"day 30 February", expense(entry("115/02/30", "清潔", "100", "現金")), "day"},
        {"day empty", expense(entry("", "清潔", "100", "現金")), "day"},
        {"day before the place's opening day", expense(entry("114/12/31", "清潔", "100", "公基專戶")), "day"},
        {"day in year 1", expense(entry("1/01/01", "清潔", "100", "現金")), "day"},
        {"income before the opening day", [this] { books::addIncome(db(), entry("114/12/31", "利息", "1", "公基專戶")); }, "day"},
        {"transfer into a place not yet opened", [this] { books::addTransfer(db(), books_test::transfer("114/12/31", "1", "現金", "公基專戶")); }, "day"},
        {"more than the place holds", expense(entry("115/01/05", "清潔", "50001", "現金")), "balance"},
        {"transfer of more than the place holds", [this] { books::addTransfer(db(), books_test::transfer("115/01/05", "1001", "公基專戶", "現金")); }, "balance"},
        {"unknown category", expense(entry("115/01/05", "園藝", "100", "現金")), "category"},
        {"income category as expense", expense(entry("115/01/05", "利息", "100", "現金")), "category"},
        {"unknown place", expense(entry("115/01/05", "清潔", "100", "郵局")), "place"},
        {"unknown fund", expense(entry("115/01/05", "清潔", "100", "現金", "修繕基金")), "fund"},
        {"payee outside Big5", expense(badPayee), "payee"},
        {"note too long", expense(longNote), "note"},
        {"transfer to itself", [this] { books::addTransfer(db(), books_test::transfer("115/01/05", "1", "現金", "現金")); }, "to_place"},
        {"transfer to no place", [this] { books::addTransfer(db(), books_test::transfer("115/01/05", "1", "現金", "")); }, "to_place"},
        {"void without reason", [this] { books::voidEntry(db(), 1, "  "); }, "void_reason"},
        {"void of no entry", [this] { books::voidEntry(db(), 99, "錯"); }, "voucher"},
        {"voucher file unreadable", [this] {
             books::EntryInput in = entry("115/01/05", "清潔", "100", "現金");
             in.file = t.dir() + QStringLiteral("/none.pdf");
             books::addExpense(db(), in);
         }, "file"},
        {"place taken", [this] { books::addPlace(db(), "現金", "cash", "管理費"); }, "name"},
        {"place kind", [this] { books::addPlace(db(), "保險箱", "safe", "管理費"); }, "kind"},
        {"opening without day", [this] { books::addPlace(db(), "郵局", "bank", "管理費", "500"); }, "opening_on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT(refusal(c.run).toStdString(), ::testing::StartsWith(std::string(c.field) + ":"));
        EXPECT_EQ(books(), before);
    }
    books::voidEntry(db(), 1, "錯");
    EXPECT_THAT(refusal([this] { books::voidEntry(db(), 1, "又錯"); }).toStdString(), ::testing::HasSubstr("已於"));
}

TEST_F(Entries, SpendingThePlaceDoesNotHoldOnItsDayOrAfterNeedsForce) {
    // 現金 holds 50,000: 40,000 on 1/10 leaves 10,000; 20,000 on 1/05 would leave 30,000 that day
    // but −10,000 from 1/10 on.
    // Each entered in January (writtenOn): it counts on its own day.
    books::addExpense(db(), entry("115/01/10", "修繕", "40000", "現金"));
    books_test::writtenOn(t, {2026, 1, 31});
    books::EntryInput early = entry("115/01/05", "清潔", "20000", "現金");
    EXPECT_EQ(refusal([&] { books::addExpense(db(), early); }),
              QStringLiteral("balance:帳戶「現金」的錢不夠：這筆支出 20,000 元登錄後，115/01/10 的餘額會是 -10,000 元"));
    EXPECT_EQ(t.scalar("SELECT count(*) FROM books_entries"), QStringLiteral("1"));
    // Income on the way counts; a voided entry does not.
    books::addIncome(db(), entry("115/01/08", "利息", "10000", "現金"));
    books_test::writtenOn(t, {2026, 1, 31});
    EXPECT_EQ(refusal([&] { books::addExpense(db(), early); }), QStringLiteral("(accepted)"));
    books_test::writtenOn(t, {2026, 1, 31});
    books::voidEntry(db(), 2, "打錯");
    books_test::writtenOn(t, {2026, 1, 31});
    EXPECT_EQ(refusal([&] { books::addExpense(db(), entry("115/01/06", "雜支", "1", "現金")); }).left(8), QStringLiteral("balance:"));
    // The operator said so.
    books::EntryInput forced = entry("115/01/06", "雜支", "1", "現金");
    forced.force = true;
    EXPECT_EQ(books::addExpense(db(), forced).voucher, 4);
}

TEST_F(Entries, AVoucherFileIsKeptUnderANameOfItsOwn) {
    const QString source = t.dir() + QStringLiteral("/掃描 $(rm -rf x);.PDF");
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 scan");
    f.close();
    books::EntryInput in = entry("115/01/05", "修繕", "3000", "現金");
    in.file = source;
    const books::Entry e = books::addExpense(db(), in);
    const QString sha = QString::fromLatin1(QCryptographicHash::hash("%PDF-1.4 scan", QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(e.file, sha + QStringLiteral(".pdf"));
    EXPECT_EQ(e.fileSha256, sha);
    const QString kept = books::voucherFolder(db()) + u'/' + e.file;
    QFile copy(kept);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("%PDF-1.4 scan"));
    EXPECT_EQ(QFile::permissions(kept) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    EXPECT_EQ(QDir(books::voucherFolder(db())).entryList(QDir::Files).size(), 1);
}

TEST_F(Entries, AFailureHalfWayWritesNothingAndKeepsNoFile) {
    SKIP_ON_SERVER(t);
    t.sql("CREATE TRIGGER refuse_entry BEFORE INSERT ON books_entries BEGIN SELECT RAISE(ABORT, 'disk gone'); END");
    const QString before = books();
    const QString source = t.dir() + QStringLiteral("/scan.jpg");
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("jpeg");
    f.close();
    books::EntryInput in = entry("115/01/05", "修繕", "3000", "現金");
    in.file = source;
    EXPECT_NE(testing_support::errorOf([&] { books::addExpense(db(), in); }), QStringLiteral("(no error)"));
    EXPECT_EQ(books(), before);
    EXPECT_TRUE(QDir(books::voucherFolder(db())).entryList(QDir::Files).isEmpty());
}

TEST(BooksSchema, TheStepAddsTheBooksToADatabaseOfTheStepBefore) {
    QTemporaryDir dir;
    if (!TempDatabase::testServer().isEmpty())
        GTEST_SKIP() << "the step test of every step covers the server";
    engine::Schema before;
    for (const engine::TableDef& table : data::schema().tables())
        before.add(table);
    // The steps before the one that makes the books.
    for (const engine::SchemaStep& step : data::schema().steps()) {
        if (std::any_of(step.tables.begin(), step.tables.end(),
                        [](const engine::TableDef& t) { return t.name() == QLatin1String("books_entries"); }))
            break;
        before.addStep(step);
    }
    ASSERT_LT(before.version(), data::schema().version());
    const engine::Location where{engine::Location::Backend::Sqlite, dir.path() + QStringLiteral("/old.sqlite")};
    engine::Database::create(where, before);
    {
        auto old = engine::Database::open(where, before);
        EXPECT_NE(testing_support::errorOf([&] { old->table(u"books_entries"); }), QStringLiteral("(no error)"));
    }
    auto db = engine::Database::open(where, data::schema());
    EXPECT_EQ(books::categories(*db, books::kExpense).size(), 6u);
    EXPECT_EQ(books::FundCodes(*db).fundOf(4105), QStringLiteral("管理費"));
    books::addPlace(*db, "現金", "cash", "管理費", "100", "114/12/31");
    EXPECT_EQ(books::addExpense(*db, entry("115/01/05", "清潔", "1", "現金")).voucher, 1);
}

}  // namespace
