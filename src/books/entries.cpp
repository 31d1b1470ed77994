/*
 * Records expenses, incomes and transfers as numbered vouchers, and voids them without deleting
 * the row. An entry is first built from checked input, then, if it takes money out, tested against
 * the balances of its place, and last written together with its voucher number in one transaction.
 * A scanned file is copied to the voucher folder before that transaction and removed again if the
 * entry is not stored. Balances are not kept here: they are worked out from the movements each
 * time. Voiding fills three fields that are empty on a standing entry.
 */
#include "books/entries.h"

#include "books/common.h"
#include "books/movements.h"
#include "books/places.h"

#include "calendar/money.h"
#include "calendar/roc.h"

#include "engine/error.h"
#include "engine/outputfile.h"
#include "engine/rowwriter.h"
#include "engine/tableread.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace books {
namespace {

const QString kEntries = QStringLiteral("books_entries");

Entry entryOfRow(engine::TableRead& r) {
    Entry e;
    e.id = r.rowId();
    e.voucher = int(r.integer(r.column("voucher")));
    e.kind = r.text(r.column("kind"));
    e.day = r.text(r.column("day"));
    e.category = r.text(r.column("category"));
    e.code = int(r.integer(r.column("code")));
    e.payee = r.text(r.column("payee"));
    e.note = r.text(r.column("note"));
    e.amount = r.integer(r.column("amount"));
    e.place = r.text(r.column("place"));
    e.toPlace = r.text(r.column("to_place"));
    e.fund = r.text(r.column("fund"));
    e.file = r.text(r.column("file"));
    e.fileSha256 = r.text(r.column("file_sha256"));
    e.enteredAt = r.text(r.column("entered_at"));
    e.enteredBy = r.text(r.column("entered_by"));
    e.voidedAt = r.text(r.column("voided_at"));
    e.voidedBy = r.text(r.column("voided_by"));
    e.voidReason = r.text(r.column("void_reason"));
    return e;
}

// The next voucher number, inside the entry's transaction: another desk adding an entry at the
// same time waits for this one.
int nextVoucher(engine::Database& db) {
    // The lock must come before the counter is read; otherwise two desks could read the same value
    // and give out the same number.
    db.lockForNewKeys(kEntries);
    qint64 id = 0, value = 0;
    {
        engine::TableRead r(db, "books_counters", {"name", QStringLiteral("voucher")});
        if (!r.next())
            throw engine::Error(QStringLiteral("帳務的傳票序號不見了（books_counters），請執行 dalou-admin check"));
        id = r.rowId();
        value = r.integer(r.column("value"));
    }
    // The counter holds the last number given: 41 becomes 42, and 42 is returned. As this belongs
    // to the entry's transaction, a rollback puts 41 back and the number is not lost.
    engine::rows::update(db, db.table(u"books_counters"), id,
                         {{"name", QStringLiteral("voucher"), QStringLiteral("voucher")},
                          {"value", QString::number(value), QString::number(value + 1)}});
    return int(value + 1);
}

// A voucher file kept in the folder: its digest names it, with the extension of the original
// when that is a short plain one. Nothing of the original name reaches the path.
struct KeptFile {
    QString name, sha256, path;
    bool madeNow = false;  // copied by this entry (removed again if the entry is not stored)
};

// Runs before the entry's transaction. A source that cannot be read is a refusal on the file
// field, but a folder that cannot be made is a plain error, since the operator's input is not at
// fault.
KeptFile keepFile(const engine::Database& db, const QString& source) {
    KeptFile kept;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        engine::refuse(QStringLiteral("無法讀取憑證檔 %1：%2").arg(source, in.errorString()), kInputCaption,
                       QStringLiteral("file"));
    // Read once into memory, so the digest and the stored copy come from the same bytes even if
    // the source changes meanwhile.
    const QByteArray bytes = in.readAll();
    kept.sha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9]{1,5}$"));
    // Lowercased before the test, so "Scan.PDF" is kept as the digest plus ".pdf". A suffix with
    // other characters or more than five of them is dropped and the digest stands alone.
    const QString suffix = QFileInfo(source).suffix().toLower();
    kept.name = kept.sha256 + (plain.match(suffix).hasMatch() ? u'.' + suffix : QString());
    const QString folder = voucherFolder(db);
    if (!QDir().mkpath(folder))
        throw engine::Error(QStringLiteral("無法建立憑證資料夾 %1").arg(folder));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    kept.path = folder + u'/' + kept.name;
    // madeNow stays false here: an earlier entry may point to this file, so a failure of the
    // present one must not delete it.
    if (QFileInfo::exists(kept.path))
        return kept;  // the same scan kept before
    // Whole or not at all, 600, never through a link at the name (engine/outputfile.h).
    engine::writeWholeFile(kept.path, engine::Existing::Refuse, [&](QIODevice& out) { out.write(bytes); });
    kept.madeNow = true;
    return kept;
}

// Expects an entry already checked. It adds the voucher number, the file's name and digest, the
// time and the row id, and returns the completed copy.
Entry write(engine::Database& db, Entry e, const QString& sourceFile) {
    KeptFile kept;
    if (!sourceFile.trimmed().isEmpty())
        kept = keepFile(db, sourceFile.trimmed());
    try {
        engine::Transaction tx(db);
        e.voucher = nextVoucher(db);
        e.file = kept.name;
        e.fileSha256 = kept.sha256;
        e.enteredAt = now();
        e.id = engine::rows::insert(db, db.table(kEntries),
                         {{"voucher", QString::number(e.voucher)}, {"kind", e.kind}, {"day", e.day},
                          {"category", e.category}, {"code", QString::number(e.code)}, {"payee", e.payee},
                          {"note", e.note}, {"amount", QString::number(e.amount)}, {"place", e.place},
                          {"to_place", e.toPlace}, {"fund", e.fund}, {"file", e.file},
                          {"file_sha256", e.fileSha256}, {"entered_at", e.enteredAt}, {"entered_by", e.enteredBy}});
        tx.commit();
    } catch (...) {
        // The database rolls back by itself but the folder does not, so the copy made for this
        // entry is removed by hand before the error goes on to the caller.
        if (kept.madeNow)
            QFile::remove(kept.path);
        throw;
    }
    return e;
}

// The books of a place start on its opening day: nothing is entered before it.
void refuseBeforeOpening(const Place& place, const QDate& day, const QString& field) {
    // The opening day itself is accepted. A place whose opening day does not read sets no limit.
    const auto opened = dayOfKey(place.openingOn);
    if (opened && day < *opened)
        engine::refuse(QStringLiteral("日期 %1 早於帳戶「%2」的開帳日 %3，不能登錄").arg(dayKey(day), place.name, place.openingOn),
                       kInputCaption, field);
}

// Refused (kBalanceField) unless forced when the entry takes more than its place holds on its
// day or any day after; counted from the same movements as the statement.
void refuseShortfall(engine::Database& db, const Entry& e, bool force) {
    if (force)
        return;
    const std::vector<Movement> moves = movementsOf(db, readSources(db));
    // The amount goes in as a negative change from the entry's day on. If a place holds 5,000 on
    // the 10th but only 1,000 from the 20th, an expense of 2,000 dated the 10th would leave -1,000
    // later, so it is refused. A lowest balance of exactly 0 is accepted. The day can be
    // dereferenced because checked() wrote it with dayKey.
    const Lowest lowest = lowestBalance(moves, e.place, *dayOfKey(e.day), -e.amount);
    if (lowest.balance >= 0)
        return;
    engine::refuse(QStringLiteral("帳戶「%1」的錢不夠：這筆%2 %3 元登錄後，%4 的餘額會是 %5 元")
                       .arg(e.place, e.kind, calendar::moneyText(e.amount), dayKey(lowest.day), calendar::moneyText(lowest.balance)),
                   kInputCaption, kBalanceField);
}

// The fields an expense and an income share, checked.
Entry checked(engine::Database& db, const QString& kind, const EntryInput& in) {
    db.upgradeSchema();
    Entry e;
    e.kind = kind;
    const QDate day = typedDay(in.day);
    if (day > QDate::currentDate())
        engine::refuse(QStringLiteral("日期 %1 晚於今天（%2），不能登錄").arg(dayKey(day), dayKey(QDate::currentDate())),
                       kInputCaption, QStringLiteral("day"));
    e.day = dayKey(day);
    // A transfer has no category to choose: it takes the kind's own name and leaves the code at
    // its default.
    if (kind != kTransfer) {
        const Category c = typedCategory(db, kind, in.category);
        e.category = c.name;
        e.code = c.code;
    } else {
        e.category = kTransfer;
    }
    e.amount = typedAmount(in.amount);
    const Place place = typedPlace(db, in.place);
    refuseBeforeOpening(place, day, QStringLiteral("day"));
    e.place = place.name;
    // A blank fund means the fund of the place the money is in; a typed one may differ from it.
    e.fund = in.fund.trimmed().isEmpty() ? place.fund : typedFund(in.fund);
    e.payee = typedText(in.payee, 40, QStringLiteral("對象"), QStringLiteral("payee"));
    e.note = typedText(in.note, 80, QStringLiteral("摘要"), QStringLiteral("note"));
    e.enteredBy = in.desk.isEmpty() ? thisDesk() : typedText(in.desk, 60, QStringLiteral("登錄電腦"), QStringLiteral("desk"));
    return e;
}

}  // namespace

// The folder follows from the database's path alone: /data/office.db keeps its files in
// /data/office-vouchers. Moving or renaming the database therefore means moving the folder with
// it, or the recorded files are not found. The audit looks for them through this same method.
QString voucherFolder(const engine::Database& db) {
    if (db.location().isFile()) {
        const QFileInfo file(db.path());
        return file.absolutePath() + u'/' + file.completeBaseName() + QStringLiteral("-vouchers");
    }
    // A server database: one folder per server location, named by its digest.
    const QByteArray digest = QCryptographicHash::hash(db.path().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/dalou/vouchers-") +
           QString::fromLatin1(digest);
}

Entry addExpense(engine::Database& db, const EntryInput& input) {
    const Entry e = checked(db, kExpense, input);
    refuseShortfall(db, e, input.force);
    return write(db, e, input.file);
}

// Money coming in cannot leave a place short, so there is no balance test and `force` has no
// effect.
Entry addIncome(engine::Database& db, const EntryInput& input) {
    return write(db, checked(db, kIncome, input), input.file);
}

Entry addTransfer(engine::Database& db, const EntryInput& input) {
    EntryInput in = input;
    // Any fund given is dropped, so checked() falls back to the fund of the place the money
    // leaves.
    in.fund.clear();
    Entry e = checked(db, kTransfer, in);
    const Place to = typedPlace(db, input.toPlace, QStringLiteral("to_place"));
    e.toPlace = to.name;
    if (e.toPlace == e.place)
        engine::refuse(QStringLiteral("轉出與轉入帳戶不可相同"), kInputCaption, QStringLiteral("to_place"));
    // checked() tested only the place the money leaves; the receiving one must have been open on
    // that day too.
    refuseBeforeOpening(to, *dayOfKey(e.day), QStringLiteral("day"));
    refuseShortfall(db, e, input.force);
    return write(db, e, input.file);
}

// The row, its number and its voucher file all stay. The reason is checked before the transaction,
// while the entry is read inside it, so the test for an earlier void and the update belong
// together.
Entry voidEntry(engine::Database& db, int voucher, const QString& reason, const QString& desk) {
    db.upgradeSchema();
    const QString why = typedText(reason, 80, QStringLiteral("作廢原因"), QStringLiteral("void_reason"));
    if (why.isEmpty())
        engine::refuse(QStringLiteral("請寫明作廢原因"), kInputCaption, QStringLiteral("void_reason"));
    engine::Transaction tx(db);
    std::optional<Entry> e = entryOf(db, voucher);
    if (!e)
        engine::refuse(QStringLiteral("沒有傳票號碼 %1").arg(voucher), kInputCaption, QStringLiteral("voucher"));
    if (e->voided())
        engine::refuse(QStringLiteral("傳票 %1 已於 %2 作廢").arg(voucher).arg(calendar::storedTimeText(e->voidedAt)), kInputCaption,
                       QStringLiteral("voucher"));
    const QString at = now();
    const QString by = desk.isEmpty() ? thisDesk() : typedText(desk, 60, QStringLiteral("作廢電腦"), QStringLiteral("desk"));
    // Voucher and day are given with the same old and new value, so they stay as they are. The
    // three void fields are expected to be empty still, as they are on an entry not yet voided.
    engine::rows::update(db, db.table(kEntries), e->id,
                         {{"voucher", QString::number(voucher), QString::number(voucher)}, {"day", e->day, e->day},
                          {"voided_at", QString(), at}, {"voided_by", QString(), by}, {"void_reason", QString(), why}});
    tx.commit();
    // Set only after the commit, so the returned entry matches the stored row without reading it
    // again.
    e->voidedAt = at;
    e->voidedBy = by;
    e->voidReason = why;
    return *e;
}

// In voucher order, with voided entries included; callers that add up money must skip those
// themselves.
std::vector<Entry> entries(engine::Database& db) {
    db.upgradeSchema();
    std::vector<Entry> out;
    engine::TableRead r(db, "books_entries", {}, "voucher");
    while (r.next())
        out.push_back(entryOfRow(r));
    return out;
}

std::optional<Entry> entryOf(engine::Database& db, int voucher) {
    db.upgradeSchema();
    engine::TableRead r(db, "books_entries", {"voucher", voucher});
    if (r.next())
        return entryOfRow(r);
    return std::nullopt;
}

}  // namespace books
