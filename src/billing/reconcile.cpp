/*
 * Matches the lines of a payment file to open bills and then posts the matches. Matcher sorts a
 * line into its class and, when the line is taken, lowers its own running balances, so the lines
 * after it meet what is left; match() gathers the classes, the split over the bills and the bills
 * as read into a preview. postReconcile() needs that preview together with the same bytes: it
 * makes the payments the preview reckoned and remembers the lines posted, all in one transaction.
 */
#include "billing/reconcile.h"

#include "billing/accounts.h"
#include "billing/billstate.h"
#include "billing/month.h"
#include "billing/monthbills.h"
#include "billing/payments.h"
#include "billing/storeslip.h"
#include "billing/unitpay.h"

#include "engine/changelog.h"
#include "engine/cp950.h"
#include "engine/error.h"
#include "engine/fieldvalue.h"
#include "engine/tableread.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSet>

namespace billing {
namespace {

const QString kVoid = QStringLiteral("廢");

QString money(qint64 v) { return dollars(v) + QStringLiteral(" 元"); }

// The occurrences of a line (by its digest) remembered so far. The statement's text is made once.
QSet<int> occurrencesTaken(engine::Database& db, const QByteArray& digest) {
    const engine::TableDef& def = db.table(u"billing_reconciled_lines");
    // The SQL differs by storage kind, hence one text for each driver name. Being thread_local,
    // the hash needs no lock.
    static thread_local QHash<QString, QString> sql;  // per storage kind
    QString& text = sql[db.dialect().driverName()];
    if (text.isEmpty())
        text = db.dialect().selectFields(def, {def.require(u"occurrence")}, {def.require(u"line_digest")}, false);
    engine::Statement& st = db.statement(text);
    st.bind(0, QString::fromLatin1(digest));
    db.exec(st, &def);
    QSet<int> out;
    while (st.next())
        out.insert(int(st.integer(0)));
    st.finish();
    return out;
}

// What the file's lines are matched against: the units by their numbers, and what each bill
// still owes as the lines before have left it. Bills are read when a line first needs them.
class Matcher {
public:
    // Turns the unit numbers round, from key to number into number to key, because a line brings
    // the number and the bills are found by the key.
    Matcher(engine::Database& db, bool overpaidToCredit)
        : db_(db), overpaidToCredit_(overpaidToCredit), settings_(readChannels(db)) {
        const QHash<QString, qint64> numbers = unitNumbers(db);
        for (auto it = numbers.begin(); it != numbers.end(); ++it)
            byNumber_.insert(it.value(), it.key());
        engine::TableRead units(db, "house1");
        const int key = units.column("A001"), number = units.column("A005");
        while (units.next())
            unitNumbers_.insert(units.text(key).trimmed(), units.text(number));
    }

    // The order of the tests decides the class. A line that does not read goes first, since its
    // fields cannot be relied on; a line posted before goes ahead of the tests on the bill, so
    // that it shows as posted and not as closed by its own payment.
    ReconcileLine classify(const FileLine& line, int occurrence) {
        ReconcileLine r;
        r.line = line;
        r.occurrence = occurrence;
        r.digest = QCryptographicHash::hash(line.raw, QCryptographicHash::Sha256).toHex();
        if (!line.fault.isEmpty())
            return with(r, LineClass::Malformed, QStringLiteral("第 %1 列格式錯誤：%2%3").arg(line.number).arg(line.fault, kNotPostedMalformed));
        // Identical lines are told apart by their place among themselves. If a file holds the same
        // line three times (0, 1, 2) and 0 and 1 are remembered, just the third goes on to be
        // matched.
        const bool taken = takenBefore(r.digest).contains(occurrence);
        // An account counts as a virtual one only when its number belongs to a known unit;
        // otherwise it is still tried as a 銷帳編號 below.
        if (const auto number = numberOfAccount(settings_, line.account); number && byNumber_.contains(*number)) {
            r.unitKey = byNumber_.value(*number);
            r.unitNumber = unitNumbers_.value(r.unitKey);
            if (taken)
                return with(r, LineClass::Taken, QStringLiteral("這一列已經銷帳過"));
            // Tested before the amount is compared with anything owed, so that money going out is
            // not matched as a payment.
            if (line.reversal)
                return with(r, LineClass::Reversal, QStringLiteral("銀行沖正，請到櫃台處理"));
            r.unitOwed = unitOwed(r.unitKey);
            return compare(r, r.unitOwed, unitBills(r.unitKey));
        }
        if (const auto serial = serialOfStoreNumber(settings_, line.account)) {
            r.store = true;
            r.serial = *serial;
            // Points into bills_, which may move its entries when another bill is inserted.
            // unitBills() can insert, so the pointer is not used after the calls below that reach
            // it.
            const Owed* bill = billOf(*serial);
            if (bill) {
                r.unitKey = bill->unitKey;
                r.unitNumber = unitNumbers_.value(r.unitKey);
            }
            if (taken)
                return with(r, LineClass::Taken, QStringLiteral("這一列已經銷帳過"));
            if (!bill)
                return with(r, LineClass::Unknown, QStringLiteral("查無單據 %1%2").arg(*serial).arg(kNotPostedUnknown));
            if (line.reversal)
                return with(r, LineClass::Reversal, QStringLiteral("沖正，請到櫃台處理"));
            if (bill->voided)
                return with(r, LineClass::Closed, QStringLiteral("單據 %1 已作廢%2").arg(*serial).arg(kNotPostedClosed));
            // A settled bill ends as Closed even while other bills of the unit are open: with 0
            // owed and no bills given, compare() looks at no dates and goes straight to that
            // class.
            if (bill->owed <= 0)
                return compare(r, 0, {});
            // What the bill asks for: its own items and the unit's older open bills it carries.
            qint64 owed = 0;
            for (qint64 s : storeBills(r))
                owed += bills_[s].owed;
            // With open bills 11, 12 and 13 owing 300, 500 and 200, a line for bill 12 is asked
            // for 800, while the unit owes 1000 in all.
            r.unitOwed = r.unitKey.isEmpty() ? owed : unitOwed(r.unitKey);
            return compare(r, owed, storeBills(r));
        }
        if (taken)
            return with(r, LineClass::Taken, QStringLiteral("這一列已經銷帳過"));
        return with(r, LineClass::Unknown, QStringLiteral("查無帳號 %1%2").arg(line.account, kNotPostedUnknown));
    }

    // What a taken line pays, bill by bill (oldest first for a unit), as it leaves them.
    std::vector<std::pair<qint64, qint64>> take(const ReconcileLine& r) {
        // Needs classify() to have run on the same line, which loaded the bills used here. A
        // payment of 700 on bills owing 300 and 500 gives the parts 300 and 400 and leaves 100 on
        // the second. What goes beyond the bills, for a line kept as credit, appears in no part.
        std::vector<std::pair<qint64, qint64>> parts;
        qint64 left = r.line.amount;
        // A line kept as credit is one payment on the unit: all its open bills, oldest first.
        const std::vector<qint64> serials = r.store && !r.toCredit ? storeBills(r) : unitBills(r.unitKey);
        for (qint64 serial : serials) {
            Owed& bill = bills_[serial];
            const qint64 part = std::min(left, bill.owed);
            // The list of a unit's bills is kept from its first reading, so it can hold bills that
            // earlier lines have brought to 0. They must give no part, as postReconcile() compares
            // the parts with the payments really made.
            if (part <= 0)
                continue;
            bill.owed -= part;
            left -= part;
            parts.emplace_back(serial, part);
        }
        return parts;
    }

private:
    // The running side of a bill: `owed` falls with each part take() puts on it. The bill in
    // states_ stays as it was read, because posting checks the stored rows against that.
    struct Owed {
        qint64 owed = 0;
        bool voided = false;
        QString unitKey;
    };

    static ReconcileLine with(ReconcileLine& r, LineClass kind, const QString& note) {
        r.kind = kind;
        r.note = note;
        return r;
    }

    // Settles the class by amount, once the dates have passed. Against 800 owed, 800 is Matched,
    // 500 is PaidLess with 300 short, and 1000 is PaidMore with 200 over. A bad date comes before
    // all three, so even an exact amount is not taken then.
    ReconcileLine compare(ReconcileLine& r, qint64 owed, const std::vector<qint64>& serials) {
        r.owed = owed;
        const qint64 paid = r.line.amount;
        // Each bill it would reach must take a payment of its date.
        qint64 left = std::min(paid, owed);
        for (qint64 serial : serials) {
            if (left <= 0)
                break;
            // Follows the same split as take(), without changing the balances. A bill the money
            // does not reach cannot make the line misdated: 300 paid on bills owing 300 and 500 is
            // judged by the first one's dates alone.
            const qint64 part = std::min(left, bills_[serial].owed);
            if (part <= 0)
                continue;
            left -= part;
            if (const QString why = paymentDateFault(r.line.date, states_[serial], today_); !why.isEmpty())
                return with(r, LineClass::Misdated, why + QStringLiteral("，沒有入帳，請到櫃台處理"));
        }
        if (owed <= 0)
            return with(r, LineClass::Closed, (r.store ? QStringLiteral("單據 %1 已繳清").arg(r.serial)
                                                       : QStringLiteral("這一戶沒有未繳的帳單")) + kNotPostedClosed);
        if (paid == owed)
            return with(r, LineClass::Matched, QStringLiteral("繳清 %1").arg(money(owed)));
        if (paid < owed)
            return with(r, LineClass::PaidLess, QStringLiteral("應繳 %1，少繳 %2，收為部分繳款").arg(money(owed), money(owed - paid)));
        // Credit belongs to a unit, so a bill that names none cannot keep the surplus and its line
        // stays untaken.
        if (overpaidToCredit_ && !r.unitKey.isEmpty()) {
            // This flag alone makes taken() true for the line. Its class remains PaidMore, so it
            // is still counted under 多繳.
            r.toCredit = true;
            return with(r, LineClass::PaidMore, QStringLiteral("應繳 %1，多繳 %2，轉為預收款").arg(money(owed), money(paid - owed)));
        }
        return with(r, LineClass::PaidMore, QStringLiteral("應繳 %1，多繳 %2，沒有入帳，請到櫃台處理").arg(money(owed), money(paid - owed)));
    }

    // A bill is void when all its items carry the mark; one item without it keeps the bill open to
    // payment. The test for no items is needed because all_of is true on an empty list.
    static bool voided(const BillState& b) {
        return !b.items.empty() &&
               std::all_of(b.items.begin(), b.items.end(), [](const BillItemState& i) { return i.mark.trimmed() == kVoid; });
    }

    // Sums the running balances, not the bills as read, so payments from earlier lines of the file
    // are already taken off.
    qint64 unitOwed(const QString& unitKey) {
        qint64 owed = 0;
        for (qint64 serial : unitBills(unitKey))
            owed += bills_[serial].owed;
        return owed;
    }

    // The bills a 銷帳編號 line settles, oldest first: the unit's open bills up to and including
    // its own (only its own when the bill names no unit).
    std::vector<qint64> storeBills(const ReconcileLine& r) {
        if (r.unitKey.isEmpty())
            return {r.serial};
        std::vector<qint64> out;
        for (qint64 s : unitBills(r.unitKey)) {
            // Added before the comparison, so the line's own bill is included and later bills of
            // the unit are left out.
            out.push_back(s);
            if (s == r.serial)
                return out;
        }
        return {r.serial};  // not among the unit's open bills (owes nothing): only itself
    }

    // Reads a unit's open bills once and keeps the list for the rest of the file. The reference
    // returned lies inside unitBills_ and may not outlast an insertion for another unit, so
    // callers finish with it first.
    const std::vector<qint64>& unitBills(const QString& unitKey) {
        auto it = unitBills_.find(unitKey);
        if (it != unitBills_.end())
            return *it;
        std::vector<qint64> serials;
        for (const BillState& b : openBills(db_, unitKey)) {
            serials.push_back(b.serial);
            // A bill may already be here through billOf(), with its balance lowered by a line
            // before. Inserting it again would bring back the debt that line has paid.
            if (!bills_.contains(b.serial)) {
                bills_.insert(b.serial, {b.outstanding(), voided(b), b.unitKey});
                states_.insert(b.serial, b);
            }
        }
        return *unitBills_.insert(unitKey, serials);
    }

    const Owed* billOf(qint64 serial) {
        if (!bills_.contains(serial)) {
            try {
                const BillState b = readBill(db_, serial);
                bills_.insert(serial, {b.outstanding(), voided(b), b.unitKey});
                states_.insert(serial, b);
            } catch (const engine::Error&) {
                return nullptr;  // no such bill
            }
        }
        return &bills_[serial];
    }

    QSet<int> takenBefore(const QByteArray& digest) { return occurrencesTaken(db_, digest); }

    engine::Database& db_;
    bool overpaidToCredit_ = false;
    // Fixed when the matcher is made, so all lines of a file are judged against the same day, even
    // across midnight.
    const QDate today_ = QDate::currentDate();
    ChannelSettings settings_;
    QHash<qint64, QString> byNumber_;
    QHash<QString, QString> unitNumbers_;
    QHash<QString, std::vector<qint64>> unitBills_;
    QHash<qint64, Owed> bills_;

public:
    QHash<qint64, BillState> states_;  // the bills as read
};

// Matches every line in order; taken lines leave their bills owing less for the lines after.
ReconcilePreview match(const PaymentFile& file, const QString& fileName, const FileLayout& layout, Matcher& m,
                       bool overpaidToCredit) {
    ReconcilePreview p;
    p.overpaidToCredit = overpaidToCredit;
    p.fileName = fileName;
    p.fileDigest = file.digest;
    p.layout = layout.name;
    QHash<QByteArray, int> seen;
    for (const FileLine& line : file.lines) {
        // Gives the count before this line, then raises it: the first of several identical lines
        // gets 0, the next 1. The number depends on the order of the file, so lines must be
        // classified in that order.
        const int occurrence = seen[line.raw]++;
        ReconcileLine r = m.classify(line, occurrence);
        std::vector<std::pair<qint64, qint64>> split;
        if (r.taken())
            split = m.take(r);
        // Pushed for untaken lines too, as an empty split, so that parts[i] belongs to lines[i].
        // postReconcile() relies on the two having the same index.
        p.parts.push_back(std::move(split));
        ++p.count[int(r.kind)];
        p.total[int(r.kind)] += r.line.amount;
        p.lines.push_back(std::move(r));
    }
    // Moves the bills out of the matcher, which must not classify further lines after this.
    p.bills = std::move(m.states_);
    return p;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw engine::Error(QStringLiteral("無法讀取入帳資料檔 %1：%2").arg(path, f.errorString()));
    // Checked before reading, so that an oversized file is not loaded into memory.
    if (f.size() > kMaxPaymentFileBytes)
        throw engine::Error(QStringLiteral("入帳資料檔 %1 太大（超過 %2 MB）").arg(path).arg(kMaxPaymentFileBytes / 1024 / 1024));
    return f.readAll();
}

// The line as the table keeps it: Big5 only, cut to the field.
QString storedText(const QString& text, int bytes) {
    QString out;
    for (QChar c : text)
        out += engine::cp950::firstUnfit(QString(c)) ? QChar(u'?') : c;
    return engine::cp950::truncate(out, bytes);
}

// Must run inside the transaction that makes the payment, so that the line and its payment are
// kept or dropped together. Digest and occurrence are what a later reading looks up; the other
// values describe the line and its posting.
void remember(engine::Database& db, const ReconcileLine& r, const ReconcilePreview& p) {
    const engine::TableDef& def = db.table(u"billing_reconciled_lines");
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Bound by position below, so the values must stand in the order of the table's fields.
    const QVector<QString> values{QString::fromLatin1(r.digest), QString::number(r.occurrence),
                                  QString::fromLatin1(p.fileDigest), storedText(p.fileName, 200),
                                  QString::number(r.line.number), storedText(r.line.text, 400),
                                  storedText(r.line.account, 20), QString::number(r.line.amount),
                                  rocDateText(r.line.date), now, storedText(thisDesk(), 60)};
    static thread_local QHash<QString, QString> sql;  // per storage kind
    QString& text = sql[db.dialect().driverName()];
    if (text.isEmpty())
        text = db.dialect().insertRow(def);
    engine::Statement& st = db.statement(text);
    for (int i = 0; i < def.fieldCount(); ++i)
        st.bind(i, engine::storageValue(def.field(i), values[i]));
    db.exec(st, &def);
    const qint64 id = st.insertedRowId();
    st.finish();
    db.changeLog().inserted(def, id, values);
}

}  // namespace

QString lineClassName(LineClass c) {
    // Indexed by the enum's value: a class added or moved in LineClass needs the same change here
    // and in kLineClasses.
    static const char* const names[kLineClasses] = {"已配對", "少繳", "多繳", "查無帳號", "已作廢或已繳清",
                                                    "已銷帳", "沖正", "格式錯誤", "日期不符"};
    return QString::fromUtf8(names[int(c)]);
}

// Picks the lines whose money arrived without reaching the books. A PaidMore line not kept as
// credit counts with its whole amount: 1000 paid on 800 owed adds 1000, not 200, because no part
// of it is posted.
static bool receivedNotPosted(const ReconcileLine& l) {
    switch (l.kind) {
    case LineClass::PaidMore: return !l.toCredit;
    case LineClass::Unknown:
    case LineClass::Closed:
    case LineClass::Misdated: return true;
    default: return false;  // taken, taken before, a reversal (money out), a line that does not read
    }
}

int ReconcilePreview::notPostedCount() const {
    return int(std::count_if(lines.begin(), lines.end(), receivedNotPosted));
}

qint64 ReconcilePreview::notPostedTotal() const {
    qint64 sum = 0;
    for (const ReconcileLine& l : lines)
        if (receivedNotPosted(l))
            sum += l.line.amount;
    return sum;
}

QStringList ReconcilePreview::summary() const {
    QStringList out;
    // Classes without lines are listed too, with a count of 0, so the report keeps the same rows
    // from file to file.
    for (int i = 0; i < kLineClasses; ++i)
        out << QStringLiteral("%1：%2 筆，%3").arg(lineClassName(LineClass(i))).arg(count[i]).arg(money(total[i]));
    if (const int n = notPostedCount())
        out << QStringLiteral("已收到但未入帳：%1 筆，%2（不在帳務的銀行餘額內，請逐筆到櫃台處理）").arg(n).arg(money(notPostedTotal()));
    return out;
}

ReconcilePreview previewReconcileBytes(engine::Database& db, const QByteArray& bytes, const QString& fileName,
                                       const FileLayout& layout, bool overpaidToCredit) {
    // Comes before the matcher, which reads the table of remembered lines.
    db.upgradeSchema();
    const PaymentFile file = readPaymentFile(bytes, layout);
    Matcher m(db, overpaidToCredit);
    return match(file, fileName, layout, m, overpaidToCredit);
}

ReconcilePreview previewReconcile(engine::Database& db, const QString& path, const FileLayout& layout,
                                  bool overpaidToCredit) {
    return previewReconcileBytes(db, readFile(path), path, layout, overpaidToCredit);
}

ReconcilePosted postReconcile(engine::Database& db, const QByteArray& bytes, const ReconcilePreview& seen,
                              const FileLayout& layout, bool skipBad, const std::function<void(int, int)>& progress) {
    db.upgradeSchema();
    const PaymentFile file = readPaymentFile(bytes, layout);
    // Posting works from the lines in `seen` and does not classify again, so they must come from
    // these bytes. The digest shows changed bytes, the number of lines a different reading of
    // them.
    if (file.digest != seen.fileDigest || file.lines.size() != seen.lines.size())
        throw engine::Error(QStringLiteral("入帳資料檔在預覽後變了，請重新預覽"));
    // Refused before the transaction opens. With `skipBad`, malformed lines pass through the loop
    // untaken, and neither pay nor get remembered.
    if (!skipBad)
        for (const ReconcileLine& r : seen.lines)
            if (r.kind == LineClass::Malformed)
                engine::refuse(QStringLiteral("%1；有格式錯誤的列時整個檔案都不銷帳").arg(r.note), QStringLiteral("匯入入帳資料"));
    // Spans the whole file: an error on the 40th line leaves before the commit, and the 39 lines
    // before it are not posted either.
    engine::Transaction tx(db);
    ReconcilePosted out;
    QSet<qint64> paid;  // bills this file paid already: read again in the transaction
    int done = 0;
    const int total = int(seen.lines.size());
    for (size_t i = 0; i < seen.lines.size(); ++i) {
        const ReconcileLine& r = seen.lines[i];
        // A line another desk remembered since the preview (the same file posted twice at once).
        if (r.taken() && occurrencesTaken(db, r.digest).contains(r.occurrence))
            throw engine::Error(QStringLiteral("第 %1 列在預覽後已由別處銷帳，沒有銷帳：請重新預覽").arg(r.line.number));
        try {
            if (r.taken()) {
                Payment p;
                p.amount = QString::number(r.line.amount);
                p.date = r.line.date;
                p.method = r.store ? kStoreMethod : QStringLiteral("匯款");
                p.collector = r.store ? kStoreCollector : kBankCollector;
                // A store's line goes this way too when its bill names a unit. Its bills are the
                // unit's oldest and, unless kept as credit, it pays no more than they owe, so
                // paying oldest first reaches the same bills.
                if (!r.unitKey.isEmpty()) {
                    // One payment on the unit, over its open bills oldest first: it must reach the
                    // bills, with the amounts, that the preview reckoned with.
                    const UnitPaymentTaken taken = payUnit(db, r.unitKey, p, r.toCredit);
                    std::vector<std::pair<qint64, qint64>> reached;
                    for (const UnitPaymentTaken::Part& part : taken.bills)
                        reached.emplace_back(part.serial, part.taken.amount);
                    // payUnit() splits the amount by what the bills owe now. If the preview had
                    // 300 on bill 11 and 400 on bill 12, and a desk has since taken 100 on bill
                    // 11, the split becomes 200 and 500, and the posting must stop.
                    if (reached != seen.parts[i])
                        engine::changedElsewhere(QStringLiteral("house11"));
                    out.payments += int(taken.bills.size());
                } else {
                    // A bill that names no unit: that bill alone, as the preview read it.
                    const auto bill = seen.bills.constFind(r.serial);
                    // The preview's state fits just the first payment this file makes on a bill.
                    // That payment changes the rows, so a second one checked against the old state
                    // would fail as a conflict; without a state, pay() reads the bill afresh.
                    pay(db, r.serial, p, paid.contains(r.serial) || bill == seen.bills.constEnd() ? nullptr : &*bill);
                    paid.insert(r.serial);
                    ++out.payments;
                }
            }
        } catch (const engine::Conflict&) {
            // Turned into an error that names the line, since the message of a single payment does
            // not say where in the file it arose.
            throw engine::Error(QStringLiteral("第 %1 列在預覽後有變動（有人收了款或改了帳單），沒有銷帳：請重新預覽")
                                    .arg(r.line.number));
        } catch (const engine::Refusal& refusal) {
            throw engine::Error(QStringLiteral("第 %1 列無法入帳（%2），整個檔案都沒有銷帳")
                                    .arg(r.line.number).arg(refusal.text()));
        }
        // Comes after the payment, so a line that could not be paid is not remembered. Identical
        // lines later in the file have other occurrence numbers and are not stopped by this
        // record.
        if (r.taken()) {
            remember(db, r, seen);
            ++out.lines;
            out.amount += r.line.amount;
        }
        // Counts untaken lines as well, so that it ends at the total. The last call still comes
        // before the commit: reaching the total does not yet mean the file is posted.
        if (progress)
            progress(++done, total);
    }
    tx.commit();
    return out;
}

}  // namespace billing
