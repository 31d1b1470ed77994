// The three billing windows and the main menu that opens them.
#include "billing/billing_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/window_picture.h"

#include "app/umain.h"
#include "billing/monthbills.h"
#include "billing/papersettings.h"
#include "calendar/roc.h"
#include "engine/dataset.h"
#include "payments/uarrears.h"
#include "payments/ubillissue.h"
#include "payments/ubillset.h"
#include "payments/channelfields.h"
#include "billing/channels.h"
#include "payments/upaymoney1.h"
#include "ui/datasetmodel.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/recordtoolbar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using namespace billing_test;

// Each test gets a fresh fixture, so its own temporary database and its own record of message
// boxes. The windows are locals of the test bodies and are destroyed before these members, so the
// session they were given outlives them.
class BillingWindows : public ::testing::Test {
protected:
    // Makes the window active as well as visible, because keyboard focus goes to a widget of the
    // active window. The event pass lets the show and layout events arrive before a test reads
    // sizes or sends keys.
    void show(QWidget* w) {
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
    }
    // Sends one key event per character, carrying the text itself with no key code, so Chinese can
    // be typed as well as digits. Nothing is cleared first: the text goes in at the cursor or
    // replaces the selection, so callers call selectAll() when the field already holds something.
    void type(QWidget* into, const QString& text) {
        into->setFocus();
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, into, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QApplication::processEvents();
    }
    // Saves a picture of the window when DALOU_SHOT_DIR names a folder.
    void shot(QWidget* w, const QString& name) { EXPECT_TRUE(testing_support::keepPicture(w, name)); }
    // The table name is joined straight into the SQL, so pass a literal name; it cannot be bound
    // as a parameter.
    int count(const char* table) { return t.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }

    testing_support::TempDatabase t;
    testing_support::ScriptedDialogs boxes;
};

TEST_F(BillingWindows, MainMenuKeepsAaaAndGainsTheBillingMenu) {
    app::Thmain main;
    // The menus and their entries are compared in order, so moving an entry fails this test just
    // as renaming one does.
    const QList<QAction*> menus = main.MainMenu1->actions();
    ASSERT_EQ(menus.size(), 4);  // and the books' menu 帳務 and the change log's menu 紀錄 after it
    EXPECT_EQ(menus[0]->text(), "aaa");
    EXPECT_EQ(menus[1]->text(), "收費");
    QStringList aaa, billingMenu;
    for (QAction* a : main.N1->actions())
        aaa << a->text();
    for (QAction* a : main.N5->actions())
        billingMenu << a->text();
    EXPECT_EQ(aaa, QStringList({"房屋資料", "停車場管理", "繳費"}));
    EXPECT_EQ(billingMenu, QStringList({"收費設定", "開立帳單", "收款", "匯入入帳資料", "列印繳費通知單", "列印收據", "列印催繳通知", "列印催告書", "欠費查詢"}));
}

TEST_F(BillingWindows, SettingsRefuseABadValueNamingItAndKeepTheTyping) {
    payments::Thbillset w(t.session());
    show(&w);
    shot(&w, "hbillset");
    EXPECT_EQ(w.windowTitle(), "收費設定");
    ui::DBEdit* rate = w.field("rate_per_ping");
    ASSERT_TRUE(rate);
    EXPECT_EQ(rate->text(), "0");
    // The field holds "0"; with it selected, the typing replaces it instead of being added to it.
    rate->selectAll();
    type(rate, "12.345");
    // No edit was asked for: the typing alone has to move the dataset from Browse to Edit.
    EXPECT_EQ(w.settings().mode(), engine::Mode::Edit);
    w.toolbar()->perform(ui::RecordAction::Post);
    // An ASSERT, because the lines below index shown[0] and must not run on an empty list.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains("每坪月費最多兩位小數")) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(boxes.shown[0].caption, "輸入錯誤");
    EXPECT_EQ(w.settings().mode(), engine::Mode::Edit);
    EXPECT_EQ(rate->text(), "12.345");
    // The refused value lives in the control alone: the field still reads 12.345 while the table
    // keeps the 0 it started with.
    EXPECT_EQ(t.scalar("SELECT rate_per_ping FROM billing_settings"), "0");

    // Escape undoes the typing and never closes the window.
    QTest::keyClick(rate, Qt::Key_Escape);
    // The second press comes after the first has had its chance to undo the typing, so it checks
    // that an Escape with nothing left to undo does not reach the window as a close.
    QTest::keyClick(rate, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(w.isVisible());

    // A sign or zeros typed around the rate are kept out of it, and the field shows it so.
    rate->selectAll();
    type(rate, "+60.50");
    w.toolbar()->perform(ui::RecordAction::Post);
    EXPECT_EQ(w.settings().mode(), engine::Mode::Browse);
    EXPECT_EQ(t.scalar("SELECT rate_per_ping FROM billing_settings"), "60.5");
    EXPECT_EQ(rate->text(), "60.5");
}

TEST_F(BillingWindows, TheCollectionSettingsAreTypedInTheThirdColumnAndABadOneIsRefused) {
    payments::Thbillset w(t.session());
    show(&w);
    // The window's field() finds these controls too, but they belong to the channels' own dataset.
    // Posting therefore goes through w.channels().toolbar(), not w.toolbar() as for the rate.
    ui::DBEdit* code = w.field("va_code");
    ui::DBEdit* check = w.field("va_check");
    ASSERT_TRUE(code && check);
    EXPECT_EQ(check->text(), "none");
    // Typed without selecting first, so the exact comparison with "12a45" below also relies on the
    // field starting empty.
    type(code, "12a45");
    w.channels().toolbar()->perform(ui::RecordAction::Post);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains("企業代號必須是數字")) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(code->text(), "12a45");
    EXPECT_EQ(w.channels().settings().mode(), engine::Mode::Edit);
    // Read back from the database, not from the window: a refused code must leave the virtual
    // account off in storage.
    EXPECT_FALSE(billing::readChannels(t.db()).virtualAccountOn());
    code->selectAll();
    type(code, "12345");
    check->selectAll();
    type(check, "mod11");
    // One Post stores both fields. The code and the check rule were changed in the same edit, and
    // both are read back below.
    w.channels().toolbar()->perform(ui::RecordAction::Post);
    EXPECT_EQ(w.channels().settings().mode(), engine::Mode::Browse);
    const billing::ChannelSettings s = billing::readChannels(t.db());
    EXPECT_TRUE(s.virtualAccountOn());
    EXPECT_EQ(s.vaCheck.text, "mod11");
    shot(&w, "hbillset-channels");
}

TEST_F(BillingWindows, IssuePreviewsThenWritesTheMonthAndShowsTheOutcomeAfterTheTransaction) {
    setSettings(t.db(), {{"per-unit", "1500"}});
    std::vector<TestUnit> units;
    // Keys run k000 to k299 and numbers A-000 to A-299, padded to three digits so that text order
    // equals number order. At 1,500 a unit, the 300 units make the 450,000 expected in the
    // summary.
    for (int i = 0; i < 300; ++i)
        units.push_back(plainUnit(QStringLiteral("k%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("A-%1").arg(i, 3, 10, QLatin1Char('0'))));
    TestUnit later = plainUnit("later", "Z-1");
    // 2026 is ROC year 115 (2026 - 1911), so this unit starts paying in 115/03, after the month
    // billed. It must be left out of the 300 and explained in the notes instead.
    later.d006 = "2026/03/01";
    units.push_back(later);
    addUnits(t.db(), units);

    payments::Thbillissue w(t.session());
    show(&w);
    w.editMonth->setText("115/01");
    w.btnPreviewClick();
    EXPECT_EQ(w.labelSummary->text(), "115年1月帳單：300 戶，300 張收據，300 個項目，合計 450,000 元");
    EXPECT_TRUE(w.memoNotes->toPlainText().contains("Z-1 未開立：115年3月才開始繳費"));
    EXPECT_TRUE(w.btnIssue->isEnabled());
    shot(&w, "hbillissue");

    // No box is on screen while the month's transaction is open.
    boxes.onShow = [&] { EXPECT_EQ(t.db().transactionDepth(), 0); };
    // 取消 pressed while the bills are being written: nothing is written.
    QTimer::singleShot(0, &w, [&] {
        // This runs from inside btnIssueClick() below. That call blocks, so the timer is set
        // beforehand and fires when the window handles events between writes. It would not fire in
        // time if the writing loop stopped handling events, and 取消 would then do nothing.
        EXPECT_TRUE(w.issuing());
        EXPECT_FALSE(w.btnPreview->isEnabled());
        w.btnCancel->click();
    });
    w.btnIssueClick();
    EXPECT_EQ(boxes.texts(), QStringList({"已取消，沒有開立任何帳單"}));
    // Both the receipts and their items must be gone, whatever had been written before the cancel.
    EXPECT_EQ(count("house10"), 0);
    EXPECT_EQ(count("house11"), 0);

    boxes.clear();
    // Issued again without a new preview: cancelling leaves the old one usable. The serials
    // expected below start at 1, so the cancelled run must not have used any up.
    w.btnIssueClick();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("115年1月帳單已開立：300 張收據（流水號 1 到 300）")) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(count("house10"), 300);
    EXPECT_EQ(w.progress->value(), w.progress->maximum());
    // The preview now shows what storage holds: nothing more to bill.
    EXPECT_FALSE(w.btnIssue->isEnabled());
    EXPECT_TRUE(w.labelSummary->text().startsWith("115年1月帳單：0 戶"));

    // A month that is not a month.
    boxes.clear();
    // The month has the right shape but is out of range. The refusal must leave the text in the
    // box for the operator to correct.
    w.editMonth->setText("115/13");
    w.btnPreviewClick();
    EXPECT_EQ(boxes.texts(), QStringList({"請輸入帳單月份，例如 115/01"}));
    EXPECT_EQ(w.editMonth->text(), "115/13");
}

TEST_F(BillingWindows, TheReceiptsWindowShowsBilledReceiptsAsTypedOnes) {
    setSettings(t.db(), {{"per-unit", "1500"}});
    TestUnit u = plainUnit("k1", "A-101");
    // This gives the unit a second charge beside the 1,500 per unit, so receipt 1 has two items
    // and the one checked below is item 2, the 網路費 of 300.
    u.d009 = "300";
    addUnits(t.db(), {u});
    ASSERT_TRUE(billing::issueMonth(t.db(), {115, 1}, QDate(2026, 1, 5)));
    payments::Thpaymoney1 w(t.session());
    show(&w);
    // The grids are looked up by object name, so those names have to stay as they are for this
    // test to find them.
    const ui::DatasetModel* items = w.findChild<ui::DBGrid*>("DBGrid1")->datasetModel();
    const ui::DatasetModel* receipts = w.findChild<ui::DBGrid*>("DBGrid2")->datasetModel();
    ASSERT_EQ(items->rowCount(), 2);
    QStringList second;
    for (int c = 0; c < items->columnCount(); ++c)
        second << items->textAt(1, c);
    // All columns are compared as one string. An empty cell shows as two bars side by side, or as
    // a bar at the end, so a value that slips into a neighbouring column is caught.
    EXPECT_EQ(second.join(u'|'), "1|2|115|1||4103|網路費|115年1月網路費|1|300|300|0|300|");
    ASSERT_EQ(receipts->rowCount(), 1);
    EXPECT_EQ(receipts->textAt(0, 0) + u'|' + receipts->textAt(0, 1) + u'|' + receipts->textAt(0, 2) + u'|'
                  + receipts->textAt(0, 3),
              "1|115年1月5日|A-101|王小明");
}

TEST_F(BillingWindows, ArrearsListTheUnitsOwingWithATotalAndSaveAsCsv) {
    setSettings(t.db(), {{"per-unit", "1500"}});
    // Added out of order on purpose of the check below: the list has to come out by unit number,
    // A-101 first, and not in the order of insertion.
    addUnits(t.db(), {plainUnit("k2", "A-102"), plainUnit("k1", "A-101"), plainUnit("k3", "A-103")});
    // Three units billed 1,500 for two months owe 9,000. The January payment of A-102 takes off
    // 1,500, which leaves the 7,500 in the totals line.
    ASSERT_TRUE(billing::issueMonth(t.db(), {115, 1}, QDate(2026, 1, 5)));
    ASSERT_TRUE(billing::issueMonth(t.db(), {115, 2}, QDate(2026, 2, 5)));
    // A-102 paid January.
    t.sql("UPDATE house11 SET K012 = K010, K013 = 0, K014 = '沖' WHERE K015 = 'k2' AND K004 = 1");

    payments::Tharrears w(t.session());
    show(&w);
    w.editAsOf->setText("115/03/01");  // February's bills are due on its last day
    w.btnQueryClick();
    shot(&w, "harrears");
    ASSERT_EQ(w.gridArrears->rowCount(), 4);
    // Joins the first five columns, up to the amount; the later ones are checked one by one.
    // item() returns null for a cell that was never filled, so the totals line needs an item even
    // in its blank columns.
    auto row = [&](int r) {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << w.gridArrears->item(r, c)->text();
        return cells.join(u'|');
    };
    EXPECT_EQ(row(0), "A-101|A棟|王小明|115/01 1,500、115/02 1,500|3,000");
    EXPECT_EQ(row(1), "A-102|A棟|王小明|115/02 1,500|1,500");
    EXPECT_EQ(row(3), "合計||3 戶||7,500");
    EXPECT_EQ(w.labelTotal->text(), "欠費 3 戶，合計 7,500 元；二期以上 2 戶；扣除預收款後 7,500 元");
    EXPECT_EQ(w.gridArrears->item(0, 5)->text(), "2");  // A-101 owes two periods
    // The star marks two or more periods owed. A-101 and A-103 have it and A-102, with February
    // alone, does not, which gives the 2 戶 in the label.
    EXPECT_EQ(w.gridArrears->item(0, 6)->text(), "★");
    EXPECT_EQ(w.gridArrears->item(1, 6)->text(), "");

    // On this day January's bills are past due and February's are not. A-102 paid January and
    // drops out, leaving A-101, A-103 and the totals.
    w.editAsOf->setText("115/02/01");  // January's bills only
    w.btnQueryClick();
    EXPECT_EQ(w.gridArrears->rowCount(), 3);  // and the totals line

    const QString file = t.dir() + "/arrears.csv";
    w.saveAsCsv(file);
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The comparison starts after the first three bytes, the length of a UTF-8 byte order mark.
    // Amount columns are written without separators (1500) while the month list keeps its "1,500",
    // whose comma is harmless inside the quotes. Lines end in CR LF.
    EXPECT_EQ(QString::fromUtf8(csv.readAll().mid(3)),
              "\"戶號\",\"棟別\",\"所有權人\",\"欠費月份\",\"欠費合計\",\"欠繳期數\",\"二期以上\",\"最近催告\",\"預收款\",\"淨欠金額\"\r\n"
              "\"A-101\",\"A棟\",\"王小明\",\"115/01 1,500\",\"1500\",\"1\",\"\",\"\",\"0\",\"1500\"\r\n"
              "\"A-103\",\"A棟\",\"王小明\",\"115/01 1,500\",\"1500\",\"1\",\"\",\"\",\"0\",\"1500\"\r\n"
              "\"合計\",\"\",\"2 戶\",\"\",\"3000\",\"\",\"0 戶\",\"\",\"0\",\"3000\"\r\n");
}

// 繳費期限日 and 收承租車位租金 are chosen from drop-downs: a choice starts the edit and writes
// the value, stored by 寫入.
TEST_F(BillingWindows, SettingsTakeTheDueDayAndTheRentFromDropDowns) {
    payments::Thbillset w(t.session());
    show(&w);
    struct Case {
        QComboBox* combo;
        const char* field;
        const char* choice;
    };
    // The cases share one window and run in order. Each Post returns the dataset to Browse, so the
    // next choice has to start an edit again, and the second one replaces a due day already
    // stored.
    for (const Case& c : {Case{w.ComboDueDay, "due_day", "月底"}, Case{w.ComboDueDay, "due_day", "25"},
                          Case{w.ComboBillRent, "bill_rent", "否"}}) {
        SCOPED_TRACE(c.choice);
        ASSERT_TRUE(c.combo);
        const int item = c.combo->findText(QString::fromUtf8(c.choice));
        // findText() gives -1 when the choice is not in the list.
        ASSERT_GE(item, 0);
        // The choice is made through the popup as a person makes it. Moving the current index in
        // the list merely highlights the row; Return is what commits it and makes the combo box
        // emit activated().
        c.combo->showPopup();
        QAbstractItemView* list = c.combo->view();
        list->setCurrentIndex(list->model()->index(item, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(w.settings().mode(), engine::Mode::Edit);
        EXPECT_EQ(w.field(QString::fromLatin1(c.field))->text(), QString::fromUtf8(c.choice));
        // The edit beside the drop-down shows the value but takes no typing, so the value has to
        // come from the list.
        EXPECT_TRUE(w.field(QString::fromLatin1(c.field))->isReadOnly());
        w.toolbar()->perform(ui::RecordAction::Post);
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(t.scalar(QStringLiteral("SELECT %1 FROM billing_settings").arg(QString::fromLatin1(c.field))),
                  QString::fromUtf8(c.choice));
    }
    EXPECT_EQ(w.ComboDueDay->count(), 29);
    EXPECT_EQ(w.ComboDueDay->accessibleName(), "繳費期限日");
}

// What the papers say about paying is kept beside the billing settings, with its own toolbar;
// a bad value is refused naming it, and the typing stays.
TEST_F(BillingWindows, PaperSettingsAreTypedAndChosenInTheSettingsWindow) {
    payments::Thbillset w(t.session());
    show(&w);
    shot(&w, "hbillset-papers");
    ui::DBEdit* bank = w.field("bank");
    ui::DBEdit* days = w.field("notice_days");
    ASSERT_TRUE(bank && days);
    EXPECT_EQ(bank->accessibleName(), "繳款銀行");
    // A good value typed in the same edit as the bad one. It must be held back with it, then be
    // stored by the second Post without being typed again.
    type(bank, "台灣銀行松山分行");
    days->selectAll();
    type(days, "0");
    w.paperToolbar()->perform(ui::RecordAction::Post);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("催繳期限天數必須是 1 到 90")) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(w.paperSettings().mode(), engine::Mode::Edit);
    EXPECT_EQ(days->text(), "0");
    // A null and an empty bank both read as "" here, so the check holds whichever the untouched
    // row contains.
    EXPECT_EQ(t.scalar("SELECT coalesce(bank, '') FROM billing_papers"), "");

    days->selectAll();
    type(days, "10");
    const int item = w.ComboReceiptPrinting->findText("直接列印");
    w.ComboReceiptPrinting->setCurrentIndex(item);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test emits it by hand.
    emit w.ComboReceiptPrinting->activated(item);
    w.paperToolbar()->perform(ui::RecordAction::Post);
    EXPECT_EQ(w.paperSettings().mode(), engine::Mode::Browse);
    const billing::PaperSettings stored = billing::readPaperSettings(t.db());
    EXPECT_EQ(stored.howToPay.bank, "台灣銀行松山分行");
    EXPECT_EQ(stored.noticeDays, 10);
    // 直接列印 is read back as a flag: printing directly means no preview.
    EXPECT_FALSE(stored.receiptPreview);
    // The billing settings' own row was not touched.
    EXPECT_EQ(w.settings().mode(), engine::Mode::Browse);
}

// Changing the month clears the old preview; 取消 puts the bar back to 0; the issue and due
// dates are the operator's, and a due date before the issue date is refused.
TEST_F(BillingWindows, IssueDatesAreSettableAndAChangedMonthClearsThePreview) {
    setSettings(t.db(), {{"per-unit", "1500"}, {"due-day", "10"}});
    addUnits(t.db(), {plainUnit("k1", "A-101"), plainUnit("k2", "A-102")});
    payments::Thbillissue w(t.session());
    show(&w);
    EXPECT_EQ(w.editMonth->accessibleName(), "帳單月份（民國年/月）");
    EXPECT_EQ(w.editIssued->accessibleName(), "開立日期");
    EXPECT_EQ(w.editDue->accessibleName(), "繳費期限");

    // A past month issued on 115/03/15: its due day (115/01/10) is before the issue date, so the
    // due date offered is the first due day after it.
    w.editIssued->setText("115/03/15");
    w.editMonth->setText("115/01");
    w.btnPreviewClick();
    EXPECT_EQ(w.editDue->text(), "115/04/10");
    EXPECT_TRUE(w.btnIssue->isEnabled());
    // Typing another month takes the old preview away at once.
    w.editMonth->setFocus();
    w.editMonth->selectAll();
    // Real key events, because setText() emits textChanged() but not textEdited(), and this step
    // stands for an operator typing.
    QTest::keyClicks(w.editMonth, "115/02");
    EXPECT_TRUE(w.labelSummary->text().isEmpty());
    EXPECT_TRUE(w.memoNotes->toPlainText().isEmpty());
    EXPECT_FALSE(w.btnIssue->isEnabled());
    // The typing above removed the preview, so the month is put back and previewed again to have
    // something to issue and cancel.
    w.editMonth->setText("115/01");
    w.btnPreviewClick();

    // 取消 half-way: nothing written, the bar back at 0.
    QTimer::singleShot(0, &w, [&] { w.btnCancel->click(); });
    w.btnIssueClick();
    EXPECT_EQ(count("house10"), 0);
    EXPECT_EQ(w.progress->value(), 0);

    // A due date before the issue date, or one that is no day: refused by 確定開立 and by 預覽
    // alike (no preview is left to issue from), the typing stays.
    const struct {
        const char* due;
        const char* said;
    } refused[] = {
        {"115/03/14", "繳費期限 115年3月14日 早於開立日期 115年3月15日"},
        {"115/02/30", "繳費期限 115/02/30 不存在（115年2月只有 28 天）"},
        {"明天", "繳費期限請寫成 115/01/20"},
        {"999/12/31", "繳費期限 999/12/31 的年份要在 1 到 %1 之間"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.due);
        // The last case alone contains %1, filled with the latest year the calendar accepts. For
        // the others arg() returns the text unchanged.
        const QString said = QString::fromUtf8(r.said).arg(calendar::latestYear());
        w.editDue->setText(QString::fromUtf8(r.due));
        // 確定開立 goes first, while the preview from before the bad date was typed may still stand,
        // so it has to check the date itself and not rely on 預覽 having done so.
        for (QPushButton* button : {w.btnIssue, w.btnPreview}) {
            boxes.clear();
            button == w.btnIssue ? w.btnIssueClick() : w.btnPreviewClick();
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, said);
            EXPECT_EQ(boxes.shown[0].caption, "輸入錯誤");
            EXPECT_EQ(w.editDue->text(), QString::fromUtf8(r.due));
            EXPECT_EQ(count("house10"), 0);
        }
        EXPECT_FALSE(w.btnIssue->isEnabled());
        EXPECT_TRUE(w.labelSummary->text().isEmpty());
        // A valid date and a new preview put the window back in a state it can issue from;
        // otherwise the next case would start with 確定開立 already disabled.
        w.editDue->setText("115/3/31");
        w.btnPreviewClick();
        ASSERT_TRUE(w.btnIssue->isEnabled());
    }
    boxes.clear();
    w.editDue->setText("115/3/31");
    // Issues from the preview made in the last pass of the loop. The date typed as 115/3/31,
    // without a leading zero, is stored in the long form 115年3月31日.
    w.btnIssueClick();
    ASSERT_EQ(count("house10"), 2);
    EXPECT_EQ(t.scalar("SELECT J002 || '|' || J014 FROM house10 WHERE J001 = 1"), "115年3月15日|115年3月31日");
}

// Counts in the preview carry thousands separators, as the amounts do.
TEST(BillingPreview, CountsHaveThousandsSeparators) {
    // Built by hand, with no database or window. The 1,234 bills are default ones without items,
    // which is why the items and the total are both 0.
    billing::Preview p;
    p.month = {115, 1};
    p.bills.resize(1234);
    EXPECT_EQ(billing::previewReport(p).value(0), "115年1月帳單：1,234 戶，1,234 張收據，0 個項目，合計 0 元");
}

// 欠費查詢 grows with its window, no amount is cut, and the totals line has no number.
TEST_F(BillingWindows, ArrearsWindowResizesShowsWholeAmountsAndLeavesTheTotalsLineUnnumbered) {
    // A large fee, to make wide amounts: two units at 8,456,123 give 16,912,246 in the totals
    // line, the widest text in the column.
    setSettings(t.db(), {{"per-unit", "8456123"}});
    addUnits(t.db(), {plainUnit("k1", "A-101"), plainUnit("k2", "A-102")});
    ASSERT_TRUE(billing::issueMonth(t.db(), {115, 1}, QDate(2026, 1, 5)));
    payments::Tharrears w(t.session());
    show(&w);
    w.editAsOf->setText("115/02/01");  // January's bills are due on its last day
    w.btnQueryClick();
    ASSERT_EQ(w.gridArrears->rowCount(), 3);
    // Equal minimum and maximum widths would mean a window of fixed size.
    EXPECT_LT(w.minimumWidth(), w.maximumWidth());
    const int before = w.gridArrears->width();
    w.resize(w.width() + 200, w.height() + 100);
    QApplication::processEvents();
    // The grid takes the whole 200 pixels; none of it goes to the margins or to other controls.
    EXPECT_EQ(w.gridArrears->width(), before + 200);

    const QHeaderView* rows = w.gridArrears->verticalHeader();
    // Asks the model for the title, so a row without a header item of its own still gives the
    // default number. The totals line must therefore have its title blanked explicitly.
    auto rowTitle = [&](int r) { return w.gridArrears->model()->headerData(r, Qt::Vertical).toString(); };
    EXPECT_EQ(rowTitle(0), "1");
    EXPECT_EQ(rowTitle(1), "2");
    EXPECT_EQ(rowTitle(2), "");
    EXPECT_TRUE(rows->isVisible());
    for (int r = 0; r < 3; ++r) {
        const QString amount = w.gridArrears->item(r, 4)->text();
        // The column must hold the full text in the grid's own font with at least 6 pixels to
        // spare, in the totals line too.
        EXPECT_GE(w.gridArrears->columnWidth(4), w.gridArrears->fontMetrics().horizontalAdvance(amount) + 6) << amount.toStdString();
    }
    EXPECT_EQ(w.gridArrears->item(2, 4)->text(), "16,912,246");
    EXPECT_EQ(w.editAsOf->accessibleName(), "計算到（年/月或年/月/日，空白為今天）");
    shot(&w, "harrears-wide");
}

}  // namespace

namespace {

// A month far from today is asked about before anything is written; No writes nothing.
TEST_F(BillingWindows, IssueAsksBeforeBillingAMonthFarFromToday) {
    setSettings(t.db(), {{"per-unit", "1500"}});
    addUnits(t.db(), {plainUnit("k1", "A-101")});
    payments::Thbillissue w(t.session());
    show(&w);
    // Counted back from today, so the test does not age. Thirteen months is past the twelve-month
    // limit named in the question on whatever day it runs.
    const billing::Month far = calendar::monthOf(QDate::currentDate().addMonths(-13));
    w.editMonth->setText(far.slashText());
    w.btnPreviewClick();
    ASSERT_TRUE(w.btnIssue->isEnabled());
    boxes.clear();
    // No answer has been scripted, and the box then counts as answered No.
    w.btnIssue->click();  // answered No
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.endsWith(QStringLiteral("早十二個月以上，確定要開立這個月的帳單嗎？"))) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(t.scalar("SELECT count(*) FROM house10"), QStringLiteral("0"));
    boxes.clear();
    // One Yes is queued for the next question. The No before it left the preview in place, so the
    // same button can be clicked again without a new 預覽.
    boxes.answer({true});
    w.btnIssue->click();
    EXPECT_EQ(t.scalar("SELECT count(*) FROM house10"), QStringLiteral("1"));
}

}  // namespace
