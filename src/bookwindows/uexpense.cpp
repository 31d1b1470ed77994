/*
 * Builds the window for entering expenses and income and runs its buttons. The constructor makes
 * the controls, fills the category and place lists and shows the current month. Storing gathers
 * the fields into a books::EntryInput for books::addExpense or books::addIncome, and voiding goes
 * to books::voidEntry; after either succeeds, btnQueryClick reads the month again. Two members tie
 * the handlers together: shown_ holds the entries behind the grid in row order, so that a row
 * number finds its voucher, and kept_ holds the field values that Escape puts back.
 */
#include "bookwindows/uexpense.h"
#include "calendar/roc.h"
#include "data/rights.h"
#include "ui/rightgate.h"

#include "books/common.h"
#include "books/places.h"

#include "billing/month.h"
#include "billing/monthbills.h"
#include "engine/database.h"
#include "engine/error.h"
#include "ui/dialogs.h"
#include "ui/escapekey.h"
#include "ui/guard.h"
#include "ui/look.h"

#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace bookwindows {
namespace {

// The object name is more than a label: focusField finds the control by it. A width of 0 leaves
// the size to the layout.
QLineEdit* edit(const QString& name, QWidget* parent, int width = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (width)
        e->setFixedWidth(width);
    return e;
}

QComboBox* combo(const QString& name, QWidget* parent, bool editable = false) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    c->setMinimumWidth(110);
    return c;
}

QString thisMonth() {
    return calendar::thisMonth().slashText();
}

// The column order is shared with the cells built in btnQueryClick, the widths set in the
// constructor and the right-aligned columns 0 and 4; moving a column means changing all of them.
const QStringList kColumns{QStringLiteral("傳票號碼"), QStringLiteral("日期"), QStringLiteral("收支"), QStringLiteral("類別"),
                           QStringLiteral("金額"), QStringLiteral("帳戶"), QStringLiteral("基金"), QStringLiteral("對象"),
                           QStringLiteral("摘要"), QStringLiteral("狀態")};

}  // namespace

Thexpense::Thexpense(engine::Session& session, QWidget* parent)
    : QDialog(parent), db_(session.database(engine::kMainAlias)) {
    setObjectName(QStringLiteral("hexpense"));
    setWindowTitle(QStringLiteral("支出登錄"));
    // Done before the lists and the month's entries are read further down, so those reads meet the
    // upgraded tables.
    db_.upgradeSchema();
    ui::applyWorkWindowLook(this);

    ComboKind = combo(QStringLiteral("ComboKind"), this);
    // Adding the first item changes the current index. The signal is connected only further down,
    // so ComboKindChange does not run here, while ComboCategory is still null.
    ComboKind->addItems({books::kExpense, books::kIncome});
    EditDay = edit(QStringLiteral("EditDay"), this, 90);
    EditDay->setText(books::dayKey(QDate::currentDate()));
    EditDay->setPlaceholderText(QStringLiteral("115/01/20"));
    ComboCategory = combo(QStringLiteral("ComboCategory"), this);
    EditAmount = edit(QStringLiteral("EditAmount"), this, 100);
    EditAmount->setAlignment(Qt::AlignRight);
    ComboPlace = combo(QStringLiteral("ComboPlace"), this);
    ComboFund = combo(QStringLiteral("ComboFund"), this);
    // The first item carries an empty fund as its data, and btnStoreClick passes that on when no
    // fund of its own is picked for the entry.
    ComboFund->addItem(QStringLiteral("（帳戶的基金）"), QString());
    for (const QString& f : books::funds())
        ComboFund->addItem(f, f);
    EditPayee = edit(QStringLiteral("EditPayee"), this);
    EditNote = edit(QStringLiteral("EditNote"), this);
    EditFile = edit(QStringLiteral("EditFile"), this);
    EditFile->setPlaceholderText(QStringLiteral("掃描的憑證檔（可不填）"));
    btnFile = ui::makeSmallButton(QStringLiteral("…"), QStringLiteral("btnFile"), this);
    btnFile->setToolTip(QStringLiteral("選擇憑證檔"));
    btnFile->setAccessibleName(QStringLiteral("選擇憑證檔"));
    btnStore = ui::makeSmallButton(QStringLiteral("登錄"), QStringLiteral("btnStore"), this);
    LabelLast = new QLabel(this);
    LabelLast->setObjectName(QStringLiteral("LabelLast"));

    auto* form = new QGridLayout;
    int col = 0;
    // Puts a label at col and its control in the next column, then moves col past the span. Row 2
    // runs: label 0, EditNote 1 to 3, label 4, EditFile 5 and 6, which leaves col at 7 for
    // btnFile. Set col back to 0 before each new row.
    const auto put = [&](int row, const QString& label, QWidget* w, int span = 1) {
        auto* l = new QLabel(label, this);
        l->setBuddy(w);
        form->addWidget(l, row, col++);
        form->addWidget(w, row, col, 1, span);
        col += span;
    };
    put(0, QStringLiteral("收支"), ComboKind);
    put(0, QStringLiteral("日期"), EditDay);
    put(0, QStringLiteral("類別"), ComboCategory);
    put(0, QStringLiteral("金額"), EditAmount);
    col = 0;
    put(1, QStringLiteral("帳戶"), ComboPlace);
    put(1, QStringLiteral("基金"), ComboFund);
    put(1, QStringLiteral("對象"), EditPayee, 3);
    col = 0;
    put(2, QStringLiteral("摘要"), EditNote, 3);
    put(2, QStringLiteral("憑證檔"), EditFile, 2);
    form->addWidget(btnFile, 2, col);
    form->addWidget(btnStore, 3, 7);
    form->addWidget(LabelLast, 3, 0, 1, 7);

    EditMonth = edit(QStringLiteral("EditMonth"), this, 80);
    EditMonth->setText(thisMonth());
    btnQuery = ui::makeSmallButton(QStringLiteral("查詢"), QStringLiteral("btnQuery"), this);
    EditReason = edit(QStringLiteral("EditReason"), this, 220);
    EditReason->setPlaceholderText(QStringLiteral("作廢原因"));
    btnVoid = ui::makeSmallButton(QStringLiteral("作廢"), QStringLiteral("btnVoid"), this);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(new QLabel(QStringLiteral("月份"), this));
    listRow->addWidget(EditMonth);
    listRow->addWidget(btnQuery);
    listRow->addStretch();
    listRow->addWidget(new QLabel(QStringLiteral("選取的傳票"), this));
    listRow->addWidget(EditReason);
    listRow->addWidget(btnVoid);

    gridEntries = new QTableWidget(this);
    gridEntries->setObjectName(QStringLiteral("gridEntries"));
    gridEntries->setColumnCount(int(kColumns.size()));
    gridEntries->setHorizontalHeaderLabels(kColumns);
    gridEntries->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridEntries->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridEntries->setSelectionMode(QAbstractItemView::SingleSelection);
    gridEntries->verticalHeader()->setVisible(false);
    gridEntries->verticalHeader()->setDefaultSectionSize(20);
    // The widths add up to 824, which fits the fixed window width of 860; widening one column
    // takes room from the others.
    for (const auto& [column, width] : {std::pair{0, 64}, {1, 76}, {2, 40}, {3, 70}, {4, 80}, {5, 90}, {6, 64}, {7, 90}, {8, 130}, {9, 120}})
        gridEntries->setColumnWidth(column, width);
    LabelTotals = new QLabel(this);
    LabelTotals->setObjectName(QStringLiteral("LabelTotals"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(listRow);
    layout->addWidget(gridEntries, 1);
    layout->addWidget(LabelTotals);
    setFixedSize(860, 560);

    connect(ComboKind, &QComboBox::currentIndexChanged, this, &Thexpense::ComboKindChange);
    connect(btnFile, &QPushButton::clicked, this, &Thexpense::btnFileClick);
    connect(btnStore, &QPushButton::clicked, this, &Thexpense::btnStoreClick);
    connect(btnQuery, &QPushButton::clicked, this, &Thexpense::btnQueryClick);
    connect(btnVoid, &QPushButton::clicked, this, &Thexpense::btnVoidClick);
    // Entering and voiding are finance's; the others read the books.
    const bool books = data::rights::may(db_.rights(), data::rights::Work::Books);
    ui::gate(btnStore, books, data::rights::needed(data::rights::Work::Books));
    ui::gate(btnVoid, books, data::rights::needed(data::rights::Work::Books));
    // QDialog by itself answers Escape by rejecting, which would close the window; here the key
    // belongs to EscapePressed.
    auto* escape = new QShortcut(QKeySequence::Cancel, this);
    connect(escape, &QShortcut::activated, this, &Thexpense::EscapePressed);
    ui::keepOpenOnEscape(this);
    ui::centreOnScreen(this);

    fillCategories();
    fillPlaces();
    // Comes after both fills, so that kept_ records the indexes of the filled lists and Escape has
    // a state to return to before anything is stored.
    keepFields();
    btnQueryClick();
}

Thexpense::~Thexpense() = default;

// Loads the categories of the kind now chosen. The list is emptied before the read, so a failed
// read leaves no categories of the other kind to pick from.
void Thexpense::fillCategories() {
    const QString kind = ComboKind->currentText();
    ComboCategory->clear();
    ui::guarded(this, [&] {
        // The label shows code and name, but the data is the name alone, and that is what
        // btnStoreClick stores.
        for (const books::Category& c : books::categories(db_, kind))
            ComboCategory->addItem(QStringLiteral("%1 %2").arg(c.code).arg(c.name), c.name);
    });
}

// Runs once, from the constructor, so a place added while the window is open is not in its list.
void Thexpense::fillPlaces() {
    ComboPlace->clear();
    ui::guarded(this, [&] {
        for (const books::Place& p : books::places(db_))
            ComboPlace->addItem(p.name, p.name);
    });
}

void Thexpense::ComboKindChange() { fillCategories(); }

void Thexpense::btnFileClick() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("選擇憑證檔"), EditFile->text());
    // A cancelled file dialog gives an empty path; the path already in the field then stays.
    if (!path.isEmpty())
        EditFile->setText(path);
}

// Lists are kept by index and edits by text. EscapePressed reads the nine values back by position,
// so both methods must change together when a field is added.
void Thexpense::keepFields() {
    kept_ = {QString::number(ComboKind->currentIndex()), EditDay->text(), QString::number(ComboCategory->currentIndex()),
             EditAmount->text(), QString::number(ComboPlace->currentIndex()), QString::number(ComboFund->currentIndex()),
             EditPayee->text(), EditNote->text(), EditFile->text()};
}

void Thexpense::EscapePressed() {
    if (kept_.size() != 9)
        return;
    // The kind goes first: if it differs, the change signal runs ComboKindChange, which refills
    // ComboCategory and resets its index. Restoring the category before the kind would lose it.
    ComboKind->setCurrentIndex(kept_[0].toInt());
    EditDay->setText(kept_[1]);
    ComboCategory->setCurrentIndex(kept_[2].toInt());
    EditAmount->setText(kept_[3]);
    ComboPlace->setCurrentIndex(kept_[4].toInt());
    ComboFund->setCurrentIndex(kept_[5].toInt());
    EditPayee->setText(kept_[6]);
    EditNote->setText(kept_[7]);
    EditFile->setText(kept_[8]);
}

// Turns the field name carried by a refusal into the object name of the control to correct. The
// names on the right must match those set in the constructor; void_reason and voucher belong to
// the voiding half of the window.
void Thexpense::focusField(const QString& field) {
    static const QHash<QString, QString> controls{
        {"day", "EditDay"}, {"category", "ComboCategory"}, {"amount", "EditAmount"}, {"place", "ComboPlace"},
        {"fund", "ComboFund"}, {"payee", "EditPayee"}, {"note", "EditNote"}, {"file", "EditFile"},
        {"void_reason", "EditReason"}, {"voucher", "gridEntries"}};
    if (auto* w = findChild<QWidget*>(controls.value(field)))
        w->setFocus(Qt::OtherFocusReason);
}

void Thexpense::btnStoreClick() {
    books::EntryInput in;
    in.day = EditDay->text();
    in.category = ComboCategory->currentData().toString();
    in.amount = EditAmount->text();
    in.place = ComboPlace->currentData().toString();
    in.fund = ComboFund->currentData().toString();
    in.payee = EditPayee->text();
    in.note = EditNote->text();
    in.file = EditFile->text();
    // Only the kind decides which books call is made; the input is filled the same way for both.
    const bool expense = ComboKind->currentText() == books::kExpense;
    std::optional<books::Entry> stored;
    // The entry's transaction has ended (stored or rolled back) before any message shows. An
    // expense the place cannot pay is asked about, and entered again only on 是.
    while (!stored) {
        try {
            stored = expense ? books::addExpense(db_, in) : books::addIncome(db_, in);
        } catch (const engine::Refusal& r) {
            // Once force is set, a second refusal over the balance falls through to the plain
            // message below, so the question is asked at most once and the loop ends.
            if (r.field() == books::kBalanceField && !in.force) {
                if (!ui::dialogs().question(this, r.text() + QStringLiteral("。仍要登錄？"))) {
                    EditAmount->setFocus(Qt::OtherFocusReason);
                    return;
                }
                in.force = true;
                continue;
            }
            ui::dialogs().message(this, r.text(), r.caption());
            focusField(r.field());
            return;
        } catch (const engine::Error& e) {
            // An engine error names no field, so the cursor is not moved; the typing is left for
            // another try.
            ui::dialogs().error(this, e.message());
            return;
        }
    }
    // The voucher number is shown here because the list may not include the new entry: it follows
    // EditMonth, not the day just entered. Kind, day, category, place and fund stay filled for the
    // next voucher.
    LabelLast->setText(QStringLiteral("已登錄%1，傳票號碼 %2").arg(stored->kind).arg(stored->voucher));
    EditAmount->clear();
    EditPayee->clear();
    EditNote->clear();
    EditFile->clear();
    // Taken after the clearing, so Escape returns to the emptied form and does not bring back the
    // entry just stored.
    keepFields();
    btnQueryClick();
    // Last, because btnQueryClick moves the focus to EditMonth when the month there does not read.
    EditAmount->setFocus(Qt::OtherFocusReason);
}

// Reads all entries and keeps those of the typed month. An unreadable month leaves the grid, the
// totals and shown_ as they were.
void Thexpense::btnQueryClick() {
    const auto month = billing::parseMonth(EditMonth->text());
    if (!month) {
        ui::dialogs().message(this, QStringLiteral("月份請寫成 115/01"), books::kInputCaption);
        EditMonth->setFocus(Qt::OtherFocusReason);
        return;
    }
    ui::guarded(this, [&] {
        shown_.clear();
        qint64 spent = 0, received = 0;
        for (books::Entry& e : books::entries(db_)) {
            const auto day = books::dayOfKey(e.day);
            // Transfers and entries whose day does not read are left out of both list and sums.
            // The test of day must stand before *day is used.
            if (e.kind == books::kTransfer || !day || calendar::monthOf(*day) != *month)
                continue;
            // Voided entries are listed but not added. With expenses of 300 and 200, the second
            // voided, and an income of 1000, the totals are 300 and 1000.
            if (!e.voided())
                (e.kind == books::kExpense ? spent : received) += e.amount;
            // The entry is moved away here, so e must not be read after this line.
            shown_.push_back(std::move(e));
        }
        // Row r shows shown_[r]. Sorting the grid by itself would break this pairing, and
        // btnVoidClick would pick another voucher.
        gridEntries->setRowCount(int(shown_.size()));
        for (int r = 0; r < int(shown_.size()); ++r) {
            const books::Entry& e = shown_[size_t(r)];
            const QStringList cells{QString::number(e.voucher), e.day, e.kind, e.category, billing::dollars(e.amount),
                                    e.place, e.fund, e.payee, e.note,
                                    e.voided() ? QStringLiteral("作廢：%1").arg(e.voidReason) : QString()};
            for (int c = 0; c < int(cells.size()); ++c) {
                auto* item = new QTableWidgetItem(cells[c]);
                if (c == 0 || c == 4)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // The table takes ownership of the item and deletes the one it replaces, so
                // refilling needs no clean-up.
                gridEntries->setItem(r, c, item);
            }
        }
        LabelTotals->setText(QStringLiteral("%1 支出合計 %2 元，收入合計 %3 元（作廢者不計）")
                                 .arg(month->text(), billing::dollars(spent), billing::dollars(received)));
    });
}

void Thexpense::btnVoidClick() {
    const int row = gridEntries->currentRow();
    // Without a current row the number is -1. The upper bound matters when reading the entries
    // failed: shown_ is then empty while the grid still has its old rows.
    if (row < 0 || row >= int(shown_.size())) {
        ui::dialogs().message(this, QStringLiteral("請先在清單中選取要作廢的傳票"), books::kInputCaption);
        return;
    }
    // A reference into shown_, valid only until btnQueryClick clears the list; use it before that
    // call.
    const books::Entry& e = shown_[size_t(row)];
    if (EditReason->text().trimmed().isEmpty()) {
        ui::dialogs().message(this, QStringLiteral("請寫明作廢原因"), books::kInputCaption);
        EditReason->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Asked before anything is written.
    if (!ui::dialogs().question(this, QStringLiteral("作廢傳票 %1（%2 %3 元）？").arg(e.voucher).arg(e.category, billing::dollars(e.amount))))
        return;
    try {
        books::voidEntry(db_, e.voucher, EditReason->text());
    } catch (const engine::Refusal& r) {
        ui::dialogs().message(this, r.text(), r.caption());
        focusField(r.field());
        return;
    } catch (const engine::Error& x) {
        ui::dialogs().error(this, x.message());
        return;
    }
    // Reached only after the voiding succeeded; a refusal or error returns earlier and keeps the
    // reason typed. The new query then marks the row as voided and takes its amount out of the
    // totals.
    EditReason->clear();
    btnQueryClick();
}

}  // namespace bookwindows
