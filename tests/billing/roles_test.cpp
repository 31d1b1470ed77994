// The desks' roles on the throw-away server: what each role may do, refused by the server
// itself (through the program and through a plain libpq connection), and the ways around the
// change log's and the payments' checks that a desk might try. Skipped on SQLite files.

#include "billing_fixture.h"

#include "billing/month.h"
#include "billing/credit.h"
#include "billing/credit_audit.h"
#include "billing/money_audit.h"
#include "billing/monthbills.h"
#include "billing/payments.h"
#include "billing/unitpay.h"
#include "billing/voids.h"
#include "books/entries.h"
#include "books/places.h"
#include "data/rights.h"
#include "data/server_roles.h"
#include "data/tables.h"
#include "engine/changelog_reader.h"

#include <QRegularExpression>
#include <QUuid>
#include <libpq-fe.h>
#include <map>

namespace {

using testing_support::TempDatabase;
using namespace data::rights;

// The test server's location as another login.
QString asLogin(const QString& location, const QString& login) {
    QString out = location;
    out.replace(QRegularExpression(QStringLiteral("([?&])user=[^&]*")), QStringLiteral("\\1user=") + login);
    return out;
}

billing::Payment cash(const char* amount) {
    billing::Payment p;
    p.amount = QString::fromLatin1(amount);
    p.date = QDate(2026, 1, 20);
    return p;
}

// A community of two billed units on the server, its roles set up, one login for every desk
// role and one more counter that has taken a payment on bill 2.
class Roles : public ::testing::Test {
protected:
    void SetUp() override {
        if (TempDatabase::testServer().isEmpty())
            GTEST_SKIP() << "roles live on a server";
        t_ = std::make_unique<TempDatabase>();
        engine::Database& db = t_->db();
        billing_test::addUnits(db, {billing_test::plainUnit("u1", "A-0101"), billing_test::plainUnit("u2", "A-0102")});
        billing_test::setSettings(db, {{"per_unit", "100"}});
        ASSERT_TRUE(billing::issueMonth(db, *billing::parseMonth("115/01"), QDate(2026, 1, 5)));
        // Bills 3 to 8, unpaid: one for each role to void.
        for (const char* month : {"114/12", "114/11", "114/10"})
            ASSERT_TRUE(billing::issueMonth(db, *billing::parseMonth(QString::fromLatin1(month)), QDate(2025, 12, 5)));
        books::addPlace(db, QStringLiteral("現金"), QStringLiteral("cash"), QStringLiteral("管理費"), QStringLiteral("10000"),
                        QStringLiteral("114/12/31"));  // enough for the expense each role tries
        data::server_roles::setup(db);
        prefix_ = QStringLiteral("l") + QUuid::createUuid().toString(QUuid::Id128).left(10) + u'_';
        for (const Role& r : deskRoles())
            data::server_roles::grant(db, login(r.name), r.name);
        data::server_roles::grant(db, login(QStringLiteral("other")), kCounter);
        billing::pay(*as(QStringLiteral("other")), 2, cash("30"));
        otherPayment_ = t_->scalar(QStringLiteral("SELECT max(rid) FROM billing_payments"));
    }
    void TearDown() override {
        // Without the test's own prefix the pattern below would name every role on the server.
        if (!t_ || prefix_.isEmpty())
            return;
        sessions_.clear();
        const QString names = t_->scalar(QStringLiteral("SELECT string_agg(quote_ident(rolname), ',') FROM pg_roles "
                                                         "WHERE rolname LIKE '%1%'").arg(prefix_));
        t_.reset();
        if (!names.isEmpty())
            TempDatabase::runOnServer(QStringLiteral("DROP ROLE ") + names);
    }

    QString login(const QString& role) const { return prefix_ + QString(role).remove(QStringLiteral("dalou_")); }
    QString location(const QString& role) const { return asLogin(t_->location().path, login(role)); }
    // The program's connection as the login of a role (one per role).
    engine::Database* as(const QString& role) {
        auto& db = sessions_[role];
        if (!db)
            db = engine::Database::open({engine::Location::Backend::Postgres, location(role)}, data::schema());
        return db.get();
    }

    std::unique_ptr<TempDatabase> t_;
    QString prefix_;
    QString otherPayment_;
    std::map<QString, std::unique_ptr<engine::Database>> sessions_;
};

struct Expected {
    const QString& role;
    bool unit, pay, undoOthers, settings, bills, voids, expense, readLog, prune;
};
const Expected kExpected[] = {
    // role       unit   pay    undo   settings bills  void   expense log   prune
    {kRegister, true, false, false, false, false, false, false, true, false},
    {kCounter, false, true, false, false, false, false, false, true, false},
    {kFinance, false, true, true, true, true, true, true, true, false},
    {kAudit, false, false, false, false, false, false, false, true, false},
    {kAdmin, true, true, true, true, true, true, true, true, true},
};

// A refusal of the server, as the program words it; empty when the work was done.
QString refusal(const std::function<void()>& work) {
    try {
        work();
    } catch (const engine::Refusal& r) {
        return QStringLiteral("rule: ") + r.text();
    } catch (const engine::Error& e) {
        return e.message();
    }
    return QString();
}

TEST_F(Roles, EveryRoleDoesExactlyItsWorkAndTheServerRefusesTheRest) {
    int n = 0;
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.role.toStdString());
        engine::Database& db = *as(e.role);
        const QString key = QStringLiteral("n%1").arg(++n);
        // Each role tries to take back a fresh payment of the other counter.
        billing::pay(*as(QStringLiteral("other")), 2, cash("1"));
        const std::pair<const char*, std::pair<bool, std::function<void()>>> work[] = {
            {"store a unit", {e.unit, [&] {
                 engine::Transaction tx(db);
                 data::RowWriter(db).add(1, {key, "示範社區", "A棟", "5", "B-" + key, "自住", "住宅", "", "30", "100"});
                 tx.commit();
             }}},
            {"take a payment", {e.pay, [&] { billing::pay(db, 1, cash("10")); }}},
            {"undo another desk's payment", {e.undoOthers, [&] { billing::unpay(db, 2); }}},
            // A value of its own for each role: storing the value already there writes nothing.
            {"change billing settings", {e.settings, [&] {
                 billing::setSetting(db, "per_unit", QString::number(120 + n));
             }}},
            {"issue bills", {e.bills, [&] {
                 // A month of its own for each role: one no role has billed yet.
                 const QString month = QStringLiteral("115/%1").arg(n + 1, 2, 10, QLatin1Char('0'));
                 ASSERT_TRUE(billing::issueMonth(db, *billing::parseMonth(month), QDate(2026, n + 1, 5)));
             }}},
            {"void a bill", {e.voids, [&] { billing::voidBill(db, n + 2, QStringLiteral("開錯了")); }}},
            {"add an expense", {e.expense, [&] {
                 books::EntryInput in;
                 in.day = QStringLiteral("115/01/05");
                 in.category = QStringLiteral("清潔");
                 in.amount = QStringLiteral("100");
                 in.place = QStringLiteral("現金");
                 books::addExpense(db, in);
             }}},
            {"read the log", {e.readLog, [&] { ASSERT_FALSE(engine::changelog::read(db, {}).empty()); }}},
            {"prune the log", {e.prune, [&] { engine::changelog::prune(db, QStringLiteral("2000-01-01 00:00:00")); }}},
        };
        for (const auto& [what, expected] : work) {
            SCOPED_TRACE(what);
            const QString why = refusal(expected.second);
            if (expected.first)
                EXPECT_EQ(why.toStdString(), "");
            else
                EXPECT_THAT(why.toStdString(), testing::HasSubstr("資料庫伺服器拒絕"));
            // The server's own sentence, on one line: not its report of where it was raised.
            for (const char* never : {"\n", "CONTEXT", "ERROR:", "PL/pgSQL"})
                EXPECT_THAT(why.toStdString(), testing::Not(testing::HasSubstr(never)));
        }
        if (e.role == kCounter)
            EXPECT_THAT(refusal([&] { billing::unpay(db, 2); }).toStdString(),
                        testing::HasSubstr("（這筆收款是登入 " + login(QStringLiteral("other")).toStdString() +
                                          " 收的，只有它或財務（dalou_finance）能取消）"));
        // Undoing one's own payment is the counter's too; the others may not pay at all.
        if (e.pay)
            EXPECT_EQ(refusal([&] { billing::unpay(db, 1); }).toStdString(), "");
        // What the program reads at start matches what the server did.
        EXPECT_TRUE(db.rights().holds(e.role));
        EXPECT_EQ(may(db.rights(), Work::Register), e.unit);
        EXPECT_EQ(may(db.rights(), Work::TakePayment), e.pay);
        EXPECT_EQ(may(db.rights(), Work::BillingSettings), e.settings);
        EXPECT_EQ(db.rights().may(u"house1", engine::Privilege::Insert), e.unit);
        EXPECT_EQ(db.rights().may(u"billing_settings", engine::Privilege::Update), e.settings);
    }
    // Every entry names the login and its roles as the server knows them, never what a desk
    // says: a counter's entry written by hand with another login in it gets its own.
    EXPECT_EQ(t_->scalar(QStringLiteral("SELECT DISTINCT login FROM change_log WHERE table_name = 'billing_payments' "
                                        "AND login LIKE '%1%%'").arg(login(kCounter))),
              login(kCounter) + QStringLiteral(" (dalou_counter)"));
    {
        engine::Transaction tx(*as(kCounter));
        as(kCounter)->exec(QStringLiteral("INSERT INTO change_log (action, login) VALUES ('x', 'postgres (dalou_admin)')"));
        tx.commit();
    }
    EXPECT_EQ(t_->scalar(QStringLiteral("SELECT login FROM change_log WHERE action = 'x'")),
              login(kCounter) + QStringLiteral(" (dalou_counter)"));
    // Everything the desks did through the program keeps the money as check reads it, and the
    // server found nothing the program had not logged itself.
    EXPECT_EQ(billing::auditMoney(t_->db()), QStringList());
    EXPECT_EQ(billing::auditCredit(t_->db()), QStringList());
    EXPECT_EQ(t_->scalar(QStringLiteral("SELECT count(*) FROM change_log WHERE program = '資料庫伺服器'")), "0");
    // The server wrote who took each payment: the other counter's are its own.
    EXPECT_EQ(t_->scalar(QStringLiteral("SELECT count(*) FROM billing_payment_logins WHERE login = '%1'")
                             .arg(login(QStringLiteral("other")))), "6");
}

// A plain libpq connection as a login, for statements the program would never send.
class Plain {
public:
    explicit Plain(const QString& location) : conn_(PQconnectdb(location.toUtf8().constData())) {}
    ~Plain() { PQfinish(conn_); }
    bool connected() const { return PQstatus(conn_) == CONNECTION_OK; }
    // The SQL state of the statement's failure ("" when it ran), in a transaction rolled back.
    std::string state(const QString& sql) {
        run("BEGIN");
        const std::string s = run(sql.toUtf8().constData());
        run("ROLLBACK");
        return s;
    }
    // The SQL state of the statements' failure, or of their commit ("" when committed).
    std::string committed(const QString& sql) {
        run("BEGIN");
        std::string s = run(sql.toUtf8().constData());
        const std::string c = run("COMMIT");
        if (s.empty())
            s = c;
        run("ROLLBACK");
        return s;
    }
    std::string run(const char* sql) {
        PGresult* r = PQexec(conn_, sql);
        const ExecStatusType st = PQresultStatus(r);
        std::string out;
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            const char* s = PQresultErrorField(r, PG_DIAG_SQLSTATE);
            out = s ? s : "?";
        }
        PQclear(r);
        return out;
    }

private:
    PGconn* conn_;
};

TEST_F(Roles, APlainConnectionHasTheSameLimits) {
    const QString undo = QStringLiteral("UPDATE billing_payments SET undone_at = '2026-01-01 00:00:00' WHERE rid = %1").arg(otherPayment_);
    // A unit owing nothing, prepaid by the other counter: a payment on the unit with no bill
    // payment in it, taken back by its own row only.
    billing_test::addUnits(t_->db(), {billing_test::plainUnit("u3", "A-0103")});
    billing::payUnit(*as(QStringLiteral("other")), QStringLiteral("u3"), cash("500"), true);
    const QString undoUnit = QStringLiteral("UPDATE billing_unit_payments SET undone_at = '2026-01-01 00:00:00' WHERE rid = %1")
                                 .arg(t_->scalar(QStringLiteral("SELECT max(rid) FROM billing_unit_payments")));
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.role.toStdString());
        Plain c(location(e.role));
        ASSERT_TRUE(c.connected());
        const std::pair<QString, bool> statements[] = {
            {QStringLiteral("INSERT INTO house1 (a001, a005) VALUES ('px', 'X-1')"), e.unit},
            {QStringLiteral("DELETE FROM house2"), e.unit},
            {QStringLiteral("INSERT INTO billing_payments (serial, sequence, amount) VALUES (1, 9, 1)"), e.pay},
            {QStringLiteral("UPDATE house11 SET k012 = k012 + 1"), e.pay || e.bills},
            {undo, e.undoOthers},
            {undoUnit, e.undoOthers},
            {QStringLiteral("UPDATE billing_settings SET per_unit = '1'"), e.settings},
            {QStringLiteral("INSERT INTO house10 (j001) VALUES (999)"), e.bills},
            {QStringLiteral("UPDATE house10 SET j002 = 'x'"), e.bills},
            {QStringLiteral("UPDATE books_entries SET note = 'x'"), e.expense},
            {QStringLiteral("INSERT INTO billing_voids (serial, reason) VALUES (3, 'x')"), e.voids},
            {QStringLiteral("DELETE FROM billing_billed"), e.voids},
            {QStringLiteral("SELECT count(*) FROM change_log"), e.readLog},
            {QStringLiteral("DELETE FROM change_log"), e.prune},
            {QStringLiteral("UPDATE change_log SET action = 'x'"), false},
            {QStringLiteral("TRUNCATE change_log"), false},
            {QStringLiteral("DELETE FROM billing_payment_logins"), false},
            {QStringLiteral("UPDATE billing_unit_payment_logins SET login = session_user"), false},
            {QStringLiteral("UPDATE dalou_schema_version SET version = 1"), false},
        };
        for (const auto& [sql, allowed] : statements) {
            SCOPED_TRACE(sql.toStdString());
            EXPECT_EQ(c.state(sql), allowed ? "" : "42501");
        }
    }
}

// What a desk may write in items, receipts, payments and credit it may write only as a payment,
// its taking back, a bill or a void writes it: a forgery is refused when the transaction
// commits, and nothing of it stays.
TEST_F(Roles, ItemsPaymentsAndCreditChangeOnlyAsThePaymentRulesChangeThem) {
    billing_test::addUnits(t_->db(), {billing_test::plainUnit("u3", "A-0103")});
    billing::payUnit(*as(QStringLiteral("other")), QStringLiteral("u3"), cash("500"), true);
    const QString lot = t_->scalar(QStringLiteral("SELECT max(rid) FROM billing_credit"));
    const QString item = t_->scalar(QStringLiteral("SELECT min(rid) FROM house11 WHERE k001 = 1"));
    const QString payment = QStringLiteral(
        "INSERT INTO billing_payments (serial, sequence, paid_at, paid_on, amount, method, collector, desk) "
        "VALUES (1, 9, '2026-01-20 10:00:00', '115年1月20日', %1, '現金', '王秀琴', 'x'); ");
    const QString line = QStringLiteral(
        "INSERT INTO billing_payment_items (payment, item, item_number, amount, paid_before, outstanding_before, mark_after) "
        "SELECT max(p.rid), %1, 1, %2, i.k012, i.k013, '' FROM billing_payments p, house11 i WHERE i.rid = %1 GROUP BY i.k012, i.k013; ")
                             .arg(item);
    const QString forgeries[] = {
        QStringLiteral("UPDATE house11 SET k013 = 0, k014 = '沖' WHERE k001 = 1"),
        QStringLiteral("UPDATE house11 SET k012 = k010 WHERE k001 = 1"),
        QStringLiteral("UPDATE house11 SET k014 = '沖' WHERE k001 = 1"),
        QStringLiteral("UPDATE house11 SET k005 = '115年1月9日' WHERE k001 = 1"),
        QStringLiteral("UPDATE house11 SET k013 = 0, k014 = '廢' WHERE k001 = 1"),
        QStringLiteral("UPDATE house10 SET j010 = '支票' WHERE j001 = 1"),
        // A payment nobody took: alone, with a line but no item moved, with the item moved by
        // more than the line.
        payment.arg(50000),
        payment.arg(10) + line.arg(10),
        payment.arg(10) + line.arg(10) + QStringLiteral("UPDATE house11 SET k012 = k012 + 20, k013 = k013 - 20 WHERE rid = ") + item,
        // A payment "from credit" that draws on no credit settles with nothing.
        QString(payment).replace(QStringLiteral("'現金'"), QStringLiteral("'預收款扣抵'")).arg(10) + line.arg(10) +
            QStringLiteral("UPDATE house11 SET k012 = k012 + 10, k013 = k013 - 10 WHERE rid = ") + item,
        // The check cannot be made to run before the write it checks.
        QStringLiteral("SET CONSTRAINTS ALL IMMEDIATE; UPDATE house11 SET k012 = k010 WHERE k001 = 1"),
        // Credit from nothing, and another's credit taken back without its payment.
        QStringLiteral("INSERT INTO billing_credit (unit, owner, kind, amount, lot) VALUES ('u1', 'x', '預收', 500, 0)"),
        QStringLiteral("INSERT INTO billing_credit (unit, owner, kind, amount, lot) VALUES ('u3', 'x', '退款', 500, %1)").arg(lot),
        QStringLiteral("UPDATE billing_credit SET undone_at = '2026-01-21 00:00:00' WHERE rid = ") + lot,
        QStringLiteral("DELETE FROM billing_payment_items"),
    };
    for (const QString& role : {kCounter, kFinance, kAdmin}) {
        SCOPED_TRACE(role.toStdString());
        Plain c(location(role));
        ASSERT_TRUE(c.connected());
        for (const QString& sql : forgeries) {
            SCOPED_TRACE(sql.toStdString());
            // Finance takes back any payment and the credit with it, and refunds credit.
            if ((sql.startsWith(QLatin1String("UPDATE billing_credit")) || sql.contains(QStringLiteral("退款"))) && role != kCounter)
                continue;
            EXPECT_EQ(c.committed(sql), "42501");
        }
    }
    EXPECT_EQ(billing::auditMoney(t_->db()), QStringList());
    EXPECT_EQ(billing::auditCredit(t_->db()), QStringList());

    // A payment written by hand the way the program writes one is taken, and the server logs
    // what the program would have: under the counter's login.
    Plain c(location(kCounter));
    EXPECT_EQ(c.committed(payment.arg(10) + line.arg(10) +
                          QStringLiteral("UPDATE house11 SET k012 = k012 + 10, k013 = k013 - 10 WHERE rid = ") + item +
                          QStringLiteral("; UPDATE house10 SET j010 = '現金', j011 = '王秀琴' WHERE j001 = 1")),
              "");
    EXPECT_EQ(t_->scalar(QStringLiteral("SELECT string_agg(table_name || ' ' || action || ' ' || login, '; ' ORDER BY table_name) "
                                        "FROM change_log WHERE program = '資料庫伺服器' AND login LIKE '%1%%'").arg(login(kCounter)))
                  .toStdString(),
              "billing_payments 新增 " + login(kCounter).toStdString() + " (dalou_counter); house10 修改 " +
                  login(kCounter).toStdString() + " (dalou_counter); house11 修改 " + login(kCounter).toStdString() +
                  " (dalou_counter)");
    EXPECT_THAT(t_->scalar(QStringLiteral("SELECT changes FROM change_log WHERE program = '資料庫伺服器' AND table_name = 'house11'"))
                    .toStdString(),
                testing::HasSubstr("\"K012\", \"0\", \"10\""));
    EXPECT_EQ(billing::auditMoney(t_->db()), QStringList());
    // The program takes it back as any payment.
    EXPECT_EQ(refusal([&] { billing::unpay(*as(kCounter), 1); }).toStdString(), "");

    // An item partly paid before payments were recorded (as the older program's files bring
    // them) is paid and taken back as any other: the check is of what a transaction changes.
    t_->sql(QStringLiteral("UPDATE house11 SET k012 = 40, k013 = k010 - 40 WHERE rid = ") + item);
    EXPECT_EQ(refusal([&] { billing::pay(*as(kCounter), 1, cash("5")); }).toStdString(), "");
    EXPECT_EQ(refusal([&] { billing::unpay(*as(kCounter), 1); }).toStdString(), "");
    EXPECT_EQ(t_->scalar(QStringLiteral("SELECT k012 FROM house11 WHERE rid = ") + item), "40");
}

// The credit work of the desks through the program passes the server's check: a unit payment
// keeping credit, a bill payment keeping the rest, a month's bills drawing on the credit, taking
// those back, a refund and a move of credit; check then finds nothing.
TEST_F(Roles, TheDesksCreditWorkPassesTheServersCheck) {
    engine::Database& counter = *as(kCounter);
    engine::Database& finance = *as(kFinance);
    const auto work = [&](const char* what, const std::function<void()>& f) {
        SCOPED_TRACE(what);
        EXPECT_EQ(refusal(f).toStdString(), "");
    };
    work("unit payment with credit", [&] { billing::payUnit(counter, QStringLiteral("u1"), cash("5000"), true); });
    work("bill payment keeping credit", [&] { billing::payBillKeepingCredit(counter, 2, cash("1000")); });
    work("a month's bills drawing on credit", [&] {
        ASSERT_TRUE(billing::issueMonth(finance, *billing::parseMonth("115/02"), QDate(2026, 2, 5)));
    });
    const qint64 drawn = t_->scalar(QStringLiteral("SELECT max(serial) FROM billing_payments WHERE method = '預收款扣抵'")).toLongLong();
    ASSERT_GT(drawn, 0);
    work("taking back a payment from credit", [&] { billing::unpay(finance, drawn); });
    work("taking back one's own unit payment", [&] { billing::unpayUnit(counter, QStringLiteral("u2")); });
    work("refund", [&] {
        billing::refundCredit(finance, QStringLiteral("u1"), QStringLiteral("100"), QDate(2026, 2, 6), QStringLiteral("退戶"));
    });
    work("move", [&] { billing::moveCredit(finance, QStringLiteral("u1"), QStringLiteral("林志明"), QDate(2026, 2, 6)); });
    // A counter refunds nothing, even through the program.
    EXPECT_THAT(refusal([&] {
                    billing::refundCredit(counter, QStringLiteral("u1"), QStringLiteral("100"), QDate(2026, 2, 6), QStringLiteral("x"));
                }).toStdString(),
                testing::HasSubstr("資料庫伺服器拒絕"));
    EXPECT_EQ(billing::auditMoney(t_->db()), QStringList());
    EXPECT_EQ(billing::auditCredit(t_->db()), QStringList());
}

TEST_F(Roles, NoDeskGetsAroundTheLogOrThePaymentCheck) {
    const QString schema = t_->scalar(QStringLiteral("SELECT current_schema()"));
    const QString bypasses[] = {
        QStringLiteral("ALTER TABLE change_log DISABLE TRIGGER USER"),
        QStringLiteral("ALTER TABLE change_log DISABLE TRIGGER change_log_append_only_rows"),
        QStringLiteral("DROP TRIGGER change_log_append_only_rows ON change_log"),
        QStringLiteral("DROP FUNCTION change_log_append_only() CASCADE"),
        QStringLiteral("CREATE OR REPLACE FUNCTION change_log_append_only() RETURNS trigger LANGUAGE plpgsql "
                       "AS $$ BEGIN RETURN OLD; END $$"),
        QStringLiteral("ALTER FUNCTION change_log_append_only() RENAME TO gone"),
        QStringLiteral("ALTER TABLE change_log RENAME TO change_log_old"),
        QStringLiteral("ALTER TABLE change_log OWNER TO CURRENT_USER"),
        QStringLiteral("ALTER TABLE billing_payments DISABLE TRIGGER USER"),
        QStringLiteral("DROP TRIGGER billing_payments_desk_update ON billing_payments"),
        QStringLiteral("CREATE OR REPLACE FUNCTION billing_payments_desk() RETURNS trigger LANGUAGE plpgsql "
                       "AS $$ BEGIN RETURN NEW; END $$"),
        QStringLiteral("CREATE TABLE %1.mine (a int)").arg(schema),
        QStringLiteral("ALTER SCHEMA %1 RENAME TO gone").arg(schema),
        QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema),
        QStringLiteral("GRANT %1 TO CURRENT_USER").arg(kAdmin),
        // The money check's own rows are the server's to write.
        QStringLiteral("SELECT dalou_money_item(1)"),
        QStringLiteral("DELETE FROM dalou_money_rows"),
        QStringLiteral("ALTER TABLE dalou_money_tx DISABLE TRIGGER ALL"),
        QStringLiteral("DROP TRIGGER house11_money ON house11"),
        // The catalogue shadowed in the search path: a view of our own named pg_roles, and the
        // payments' login table of our own, first in the path.
        QStringLiteral("CREATE TEMP VIEW pg_roles AS SELECT 'dalou_log_pruner'::name AS rolname, 0::oid AS oid; "
                       "SET LOCAL search_path = pg_temp, %1, pg_catalog; UPDATE change_log SET action = 'x'").arg(schema),
        QStringLiteral("CREATE TEMP TABLE billing_payment_logins (payment bigint, login text); "
                       "INSERT INTO pg_temp.billing_payment_logins SELECT %1, session_user; "
                       "SET LOCAL search_path = pg_temp, %2, pg_catalog; "
                       "UPDATE billing_payments SET undone_at = 'x' WHERE rid = %1").arg(otherPayment_, schema),
    };
    for (const Role& r : deskRoles()) {
        SCOPED_TRACE(r.name.toStdString());
        Plain c(location(r.name));
        ASSERT_TRUE(c.connected());
        for (const QString& sql : bypasses) {
            SCOPED_TRACE(sql.toStdString());
            // Finance may take back any payment, so the payments' shadow is no bypass for it.
            if (sql.contains(QLatin1String("UPDATE billing_payments")) && (r.name == kFinance || r.name == kAdmin))
                continue;
            // The administrator holds its own role already (and may hand it on).
            if (sql.startsWith(QLatin1String("GRANT")) && r.name == kAdmin)
                continue;
            EXPECT_EQ(c.state(sql), "42501");
        }
    }
    // The functions the triggers run are the owner's, with their search path fixed.
    for (const char* function : {"change_log_append_only", "billing_payments_desk", "billing_unit_payments_desk",
                                 "dalou_money_touch", "dalou_money_check", "dalou_money_logged", "dalou_money_item"}) {
        SCOPED_TRACE(function);
        EXPECT_EQ(t_->scalar(QStringLiteral("SELECT p.prosecdef::text || ' ' || pg_get_userbyid(p.proowner) || ' ' || "
                                            "array_to_string(p.proconfig, ';') FROM pg_proc p WHERE p.proname = '%1' "
                                            "AND p.pronamespace = to_regnamespace(current_schema())").arg(function))
                      .toStdString(),
                  "true dalou_owner search_path=pg_catalog, pg_temp");
    }
}

TEST_F(Roles, ADeskDoesNotUpgradeTheDatabaseAndSaysWhoDoes) {
    // The database as the version before left it.
    t_->sql(QStringLiteral("ALTER TABLE change_log DROP COLUMN login"));
    ASSERT_GE(billing_test::versionBeforeLoginStep(), 0);
    t_->sql(QStringLiteral("UPDATE dalou_schema_version SET version = %1").arg(billing_test::versionBeforeLoginStep()));
    const QString paid = t_->scalar(QStringLiteral("SELECT count(*) FROM billing_payments"));
    EXPECT_THAT(refusal([&] { billing::pay(*as(kCounter), 1, cash("10")); }).toStdString(),
                testing::HasSubstr("dalou-admin roles setup"));
    EXPECT_EQ(t_->scalar(QStringLiteral("SELECT count(*) FROM billing_payments")), paid);
    // The administrator's setup upgrades it; the desk then works.
    data::server_roles::setup(*engine::Database::open(t_->location(), data::schema()));
    sessions_.clear();
    EXPECT_EQ(refusal([&] { billing::pay(*as(kCounter), 1, cash("10")); }).toStdString(), "");
}

TEST_F(Roles, GrantingQuotesTheNamesAndRefusesWhatIsNoDeskRole) {
    engine::Database& db = t_->db();
    // A login named with a quote and a semicolon is made as it is named, and nothing else runs.
    const QString odd = prefix_ + QStringLiteral("x\"; DROP TABLE house1; --");
    const QStringList done = data::server_roles::grant(db, odd, kAudit);
    EXPECT_THAT(done.join(u'\n').toStdString(), testing::HasSubstr("Created login"));
    EXPECT_EQ(t_->scalar(QStringLiteral("SELECT count(*) FROM house1")), "2");
    const auto logins = data::server_roles::logins(db);
    const auto it = std::find_if(logins.begin(), logins.end(), [&](const auto& l) { return l.name == odd; });
    ASSERT_NE(it, logins.end());
    EXPECT_EQ(it->roles, QStringList{kAudit});
    // Granting again adds nothing; taking back leaves the login with no role of ours.
    EXPECT_EQ(data::server_roles::grant(db, odd, kAudit).size(), 1);
    data::server_roles::revoke(db, odd, kAudit);
    EXPECT_THAT(testing_support::errorOf([&] { data::server_roles::revoke(db, odd, kAudit); }).toStdString(),
                testing::HasSubstr("沒有角色"));
    for (const QString& wrong : {kOwner, QStringLiteral("pg_read_server_files"), QStringLiteral("postgres")})
        EXPECT_THAT(testing_support::errorOf([&] { data::server_roles::grant(db, odd, wrong); }).toStdString(),
                    testing::HasSubstr("不是本系統的工作站角色"));
    // A role is no login.
    EXPECT_THAT(testing_support::errorOf([&] { data::server_roles::grant(db, kCounter, kAudit); }).toStdString(),
                testing::HasSubstr("不是登入"));
    // An administrator hands roles on by itself, without being the server's superuser.
    engine::Database& admin = *as(kAdmin);
    data::server_roles::grant(admin, login(kRegister), kCounter);
    EXPECT_TRUE(engine::Database::open({engine::Location::Backend::Postgres, location(kRegister)}, data::schema())
                    ->rights().holds(kCounter));
    // Setting up again changes nothing a desk sees.
    data::server_roles::setup(db);
    EXPECT_EQ(refusal([&] { billing::pay(*as(kCounter), 1, cash("5")); }).toStdString(), "");
}

}  // namespace
