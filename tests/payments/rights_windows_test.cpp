// The windows follow the login's roles on a server: what a role may not change is disabled,
// saying which role it needs, and a store the server refuses anyway keeps the typing.
// Skipped on SQLite files (one desk, every right).
#include "billing/billing_fixture.h"
#include "support/scripted_dialogs.h"

#include "billing/monthbills.h"
#include "bookwindows/uexpense.h"
#include "data/rights.h"
#include "data/server_roles.h"
#include "data/tables.h"
#include "data/udatamodule1.h"
#include "engine/dataset.h"
#include "billing/credit.h"
#include "billing/unitpay.h"
#include "house/ownerpage.h"
#include "house/pagecontrol.h"
#include "house/uhouse1.h"
#include "parking/ucar1.h"
#include "payments/ubillissue.h"
#include "payments/ubillset.h"
#include "payments/ucollect.h"
#include "support/window_picture.h"
#include "payments/upaymoney1.h"
#include "pickers/uname1.h"
#include "pools/uname3.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/recordtoolbar.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QUuid>

namespace {

using namespace data::rights;
using testing_support::TempDatabase;

// Two connections meet here: owner_ prepares data and changes roles with full rights, while the
// windows work through a session that logs in as login_ with the one role under test.
class LoginWindows : public ::testing::Test {
protected:
    // Skipping leaves t_ empty and the test body does not run, but TearDown() still does. The data
    // is one unit, A-0101, with a rate of 100 and a bill for 115/01; later checks read that 100
    // back.
    void SetUp() override {
        if (TempDatabase::testServer().isEmpty())
            GTEST_SKIP() << "roles live on a server";
        t_ = std::make_unique<TempDatabase>();
        owner_ = engine::Database::open(t_->location(), data::schema());
        billing_test::addUnits(*owner_, {billing_test::plainUnit("u1", "A-0101")});
        billing_test::setSettings(*owner_, {{"per_unit", "100"}});
        billing::issueMonth(*owner_, *billing::parseMonth("115/01"), QDate(2026, 1, 5));
        data::server_roles::setup(*owner_);
        // A random name keeps runs that share a server from meeting each other's logins. The
        // leading letter lets it stand unquoted in the DROP ROLE statement.
        login_ = QStringLiteral("w") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    }
    void TearDown() override {
        // Nothing was created when SetUp() skipped.
        if (!t_)
            return;
        // The order matters: first the windows' data module, then the owner's connection, then the
        // temporary database, and the role last, when nothing uses it any more.
        dm_.reset();
        owner_.reset();
        t_.reset();
        TempDatabase::runOnServer(QStringLiteral("DROP ROLE IF EXISTS ") + login_);
    }
    // From now on the windows' session connects as a login holding only `role`.
    void loginAs(const QString& role) {
        data::server_roles::grant(*owner_, login_, role);
        QString where = t_->location().path;
        where.replace(QRegularExpression(QStringLiteral("([?&])user=[^&]*")), QStringLiteral("\\1user=") + login_);
        // The alias file is what points the session at the new login, so it has to be written and
        // closed before session() is called below.
        QFile conf(t_->dir() + QStringLiteral("/config/dalou/aliases.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conf.write((engine::kMainAlias + QStringLiteral(" = ") + where + u'\n').toUtf8());
        conf.close();
        dm_ = std::make_unique<data::TDataModule1>(t_->session());
    }
    void show(QWidget* w) {
        w->show();
        // Key events and focus need an active window, so the window is activated and the pending
        // events are handled before a test types.
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
    }
    void type(QWidget* into, const QString& text) {
        into->setFocus();
        // Each character is sent as the text of an event with an unknown key, so Chinese names can
        // be typed although they have no key code.
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, into, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QApplication::processEvents();
    }

    // Held by pointers because they are built in SetUp() and loginAs(), and stay empty when the
    // test is skipped.
    std::unique_ptr<TempDatabase> t_;
    std::unique_ptr<engine::Database> owner_;
    std::unique_ptr<data::TDataModule1> dm_;
    QString login_;
    testing_support::ScriptedDialogs boxes;
};

// Every record toolbar of the window offers no change, each saying which role it needs.
void expectNoChanges(QWidget& w) {
    SCOPED_TRACE(w.objectName().toStdString());
    const auto bars = w.findChildren<ui::RecordToolbar*>();
    // Without this check a window that has no toolbar at all would pass the loop below.
    EXPECT_FALSE(bars.isEmpty());
    for (ui::RecordToolbar* bar : bars)
        for (ui::RecordAction a : {ui::RecordAction::New, ui::RecordAction::Edit, ui::RecordAction::Delete}) {
            QToolButton* b = bar->button(a);
            // A toolbar need not offer all three actions; a missing button is no offer to change
            // anything.
            if (!b)
                continue;
            SCOPED_TRACE(b->objectName().toStdString());
            EXPECT_FALSE(b->isEnabled());
            EXPECT_THAT(b->toolTip().toStdString(), testing::HasSubstr("需要資料庫角色"));
        }
}

TEST_F(LoginWindows, AnAuditorSeesEveryWindowReadOnly) {
    // Each window below lives in its own block, so it is destroyed before the next one opens.
    loginAs(kAudit);
    {
        house::Thhouse1 w(*dm_);
        show(&w);
        expectNoChanges(w);
        // This button saves outside the record toolbars, so expectNoChanges() does not reach it.
        auto* communitySave = w.findChild<QToolButton*>(QStringLiteral("sbname1"));
        ASSERT_TRUE(communitySave);
        EXPECT_FALSE(communitySave->isEnabled());
        EXPECT_THAT(communitySave->toolTip().toStdString(), testing::HasSubstr(titled(kRegister).toStdString()));
        // Typing into a field changes nothing and asks nothing.
        auto* owner = w.findChild<ui::DBEdit*>(QStringLiteral("DBEdit1"));
        ASSERT_TRUE(owner);
        {
            type(owner, QStringLiteral("X"));
            // For a login that may write, typing into a field moves its dataset to Edit, as the
            // finance test below shows; staying in Browse means the key was turned away.
            EXPECT_EQ(w.findChild<ui::RecordToolbar*>()->dataset()->mode(), engine::Mode::Browse);
        }
    }
    {
        parking::Thcar1 w(*dm_);
        show(&w);
        expectNoChanges(w);
        EXPECT_FALSE(w.BitBtn1->isEnabled());
    }
    {
        pickers::Thname1 w(*dm_);
        show(&w);
        expectNoChanges(w);
    }
    {
        pools::Thname3 w(*dm_);
        show(&w);
        expectNoChanges(w);
    }
    {
        // The receipts grid takes no typing.
        payments::Thpaymoney1 w(t_->session());
        show(&w);
        auto* grid = w.findChild<ui::DBGrid*>(QStringLiteral("DBGrid1"));
        ASSERT_TRUE(grid);
        type(grid, QStringLiteral("9"));
        EXPECT_EQ(grid->dataset()->mode(), engine::Mode::Browse);
    }
    {
        payments::Thbillset w(t_->session());
        show(&w);
        expectNoChanges(w);
        ui::DBEdit* rate = w.field("per_unit");
        ASSERT_TRUE(rate);
        type(rate, QStringLiteral("9"));
        EXPECT_EQ(w.settings().mode(), engine::Mode::Browse);
        // The mode alone would not show a stray 9 in the field, so the text is compared with the
        // stored rate as well.
        EXPECT_EQ(rate->text(), "100");
    }
    {
        payments::Thbillissue w(t_->session());
        show(&w);
        // 115/02 has not been issued, since SetUp() issued 115/01, so the month itself gives no
        // reason for the issue button to be off.
        w.editMonth->setText("115/02");
        w.btnPreviewClick();
        // Previewing is reading; issuing stays off after it.
        EXPECT_FALSE(w.btnIssue->isEnabled());
        EXPECT_THAT(w.btnIssue->toolTip().toStdString(), testing::HasSubstr(titled(kFinance).toStdString()));
    }
    {
        payments::Thcollect w(*dm_);
        show(&w);
        EXPECT_FALSE(w.btnPay->isEnabled());
        EXPECT_FALSE(w.btnUnpay->isEnabled());
        EXPECT_FALSE(w.btnVoid->isEnabled());
        EXPECT_FALSE(w.EditVoidReason->isEnabled());  // nothing to type for a void one may not make
        // The buttons of one window name different roles: taking a payment needs the counter,
        // voiding a bill needs finance.
        EXPECT_THAT(w.btnPay->toolTip().toStdString(), testing::HasSubstr(titled(kCounter).toStdString()));
        EXPECT_THAT(w.btnVoid->toolTip().toStdString(), testing::HasSubstr(titled(kFinance).toStdString()));
        EXPECT_THAT(w.EditVoidReason->toolTip().toStdString(), testing::HasSubstr(titled(kFinance).toStdString()));
        EXPECT_TRUE(testing_support::keepPicture(&w, QStringLiteral("collect-audit")));
    }
    {
        // The books are read, not written.
        bookwindows::Thexpense w(t_->session());
        show(&w);
        auto* store = w.findChild<QPushButton*>(QStringLiteral("btnStore"));
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->isEnabled());
        EXPECT_THAT(store->toolTip().toStdString(), testing::HasSubstr(titled(kFinance).toStdString()));
    }
    // Looking through all the windows and typing into the locked fields must not have raised a
    // single message.
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(u'\n').toStdString();
}

TEST_F(LoginWindows, ACounterTakesPaymentsButHasNoBillingSettingsRights) {
    loginAs(kCounter);
    {
        payments::Thbillset w(t_->session());
        show(&w);
        expectNoChanges(w);
        // Compares with the bare role name, whereas the auditor's checks look for its titled form.
        EXPECT_THAT(w.toolbar()->button(ui::RecordAction::Edit)->toolTip().toStdString(),
                    testing::HasSubstr(kFinance.toStdString()));
    }
    payments::Thcollect w(*dm_);
    show(&w);
    EXPECT_TRUE(w.btnPay->isEnabled());
    EXPECT_TRUE(w.btnUnpay->isEnabled());
    EXPECT_FALSE(w.btnVoid->isEnabled());  // voiding a bill is the treasurer's
}

// The clerk gives a unit with credit a new owner: the owner is stored, the credit stays in the
// former owner's name (moving it is finance's), and the clerk is told so instead of being asked.
TEST_F(LoginWindows, AClerkGivingAUnitWithCreditANewOwnerIsToldTheCreditStays) {
    billing::Payment p;
    p.amount = QStringLiteral("3000");
    p.date = QDate(2026, 1, 20);
    // Paid over the owner's connection before the login changes. 3000 is far above the rate of
    // 100, and the next lines make sure that some of it is held as credit, without which the test
    // would prove nothing.
    billing::payUnit(*owner_, QStringLiteral("u1"), p, true);
    const qint64 held = billing::creditOf(*owner_, QStringLiteral("u1")).balance();
    ASSERT_GT(held, 0);
    loginAs(kRegister);
    house::Thhouse1 w(*dm_);
    show(&w);
    // The page has to be the current one, or its fields are hidden and cannot take the focus.
    w.PageControl1->setCurrentWidget(w.TabSheet1);
    QApplication::processEvents();
    // Typing then replaces the old name instead of adding to it.
    w.page1->DBEdit1->selectAll();
    type(w.page1->DBEdit1, QStringLiteral("林美華"));
    auto* store = w.TabSheet1->findChild<QAbstractButton*>(QStringLiteral("sbpost2"));
    ASSERT_TRUE(store);
    store->click();
    QApplication::processEvents();
    ASSERT_EQ(boxes.shown.size(), 1u) << boxes.texts().join(u'\n').toStdString();
    // A Message box and not a question: the clerk has no choice to make here.
    EXPECT_EQ(boxes.shown[0].kind, testing_support::ShownBox::Message);
    EXPECT_THAT(boxes.shown[0].text.toStdString(), testing::HasSubstr("仍在原所有權人名下"));
    EXPECT_THAT(boxes.shown[0].text.toStdString(), testing::HasSubstr(titled(kFinance).toStdString()));
    EXPECT_EQ(t_->scalar(QStringLiteral("SELECT b002 FROM house2 WHERE b001 = 'u1'")), "林美華");
    // The total is unchanged and the new owner's share is 0, so the credit has neither been lost
    // nor moved.
    const billing::CreditAccount after = billing::creditOf(*owner_, QStringLiteral("u1"));
    EXPECT_EQ(after.balance(), held);
    EXPECT_EQ(after.balanceOf(QStringLiteral("林美華")), 0);
    EXPECT_TRUE(testing_support::keepPicture(&w, QStringLiteral("house-owner-clerk")));
}

TEST_F(LoginWindows, AStoreTheServerRefusesAfterARightWasTakenBackKeepsTheTyping) {
    loginAs(kFinance);
    // Opened while the login still has the finance role, so the window offers editing, and it goes
    // on doing so after the role is gone.
    payments::Thbillset w(t_->session());
    show(&w);
    ui::DBEdit* rate = w.field("per_unit");
    ASSERT_TRUE(rate);
    // Taken back while the window is open: the program still offers the change.
    data::server_roles::revoke(*owner_, login_, kFinance);
    // With the audit role the login can still read, so what fails is the write and not the
    // connection.
    data::server_roles::grant(*owner_, login_, kAudit);
    rate->selectAll();
    type(rate, QStringLiteral("250"));
    // Shows that the window let the change begin, so the refusal below comes from the server.
    ASSERT_EQ(w.settings().mode(), engine::Mode::Edit);
    w.toolbar()->perform(ui::RecordAction::Post);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_THAT(boxes.shown[0].text.toStdString(), testing::HasSubstr("資料庫伺服器拒絕了這次的寫入"));
    // After the refusal the record is still being edited and the field still holds 250, ready for
    // another try, while the table keeps 100.
    EXPECT_EQ(w.settings().mode(), engine::Mode::Edit);
    EXPECT_EQ(rate->text(), "250");
    EXPECT_EQ(t_->scalar("SELECT per_unit FROM billing_settings"), "100");
}

}  // namespace
