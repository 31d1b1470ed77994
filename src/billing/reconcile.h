#pragma once
// A bank's or the stores' payment file read back: each line matched to what it pays, shown as a
// preview, then posted through the same payment rules as the counter, the whole file in one
// transaction. A line's account is a unit's virtual account (settling the unit's open items
// oldest first, across its bills) or a bill's 銷帳編號 (settling what that bill asks for: its own
// items and the unit's older open bills, oldest first). Every line posted is
// remembered by its own digest and how many identical lines came before it in its file, so the
// same file read again posts nothing and a bank's cumulative file posts only its new lines.

#include "billing/billstate.h"
#include "billing/channels.h"
#include "billing/reconcile_layout.h"

#include "engine/database.h"

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

namespace billing {

enum class LineClass {
    Matched,    // pays exactly what is owed: taken
    PaidLess,   // pays part of it: taken as a part payment
    PaidMore,   // pays more than is owed: not taken, listed for the counter
    Unknown,    // no unit has the account, no bill the 銷帳編號
    Closed,     // the bill (or every bill of the unit) is voided or settled
    Taken,      // the line was posted before (from this file or an earlier one)
    Reversal,   // the bank took a payment back (sign -): not taken, listed for the counter
    Malformed,  // the line does not read (date, amount, length)
    Misdated,   // its date is one a payment on its bills cannot have (before a bill was issued, or
                // later than today): not taken, listed for the counter
};
constexpr int kLineClasses = 9;
// 已配對, 少繳, 多繳, 查無帳號, 已作廢或已繳清, 已銷帳, 沖正, 格式錯誤, 日期不符.
QString lineClassName(LineClass c);

// What the note of a line not posted adds: what the office is to do with its money.
inline const QString kNotPostedUnknown = QStringLiteral("，沒有入帳，請查明匯款人，到櫃台收款或退還");
inline const QString kNotPostedClosed = QStringLiteral("，沒有入帳，請到櫃台處理（轉為預收款或退還）");
inline const QString kNotPostedMalformed = QStringLiteral("，沒有入帳，請向銀行要正確的檔案，或到櫃台處理");

struct ReconcileLine {
    FileLine line;
    LineClass kind = LineClass::Unknown;
    bool store = false;     // a 銷帳編號 (the stores), else a virtual account (the bank)
    QString unitKey, unitNumber;
    qint64 serial = 0;      // the bill of a 銷帳編號
    qint64 owed = 0;        // what was owed when the line came, after the lines before it
    qint64 unitOwed = 0;    // what its unit owed in all then
    int occurrence = 0;     // identical lines before it in the file
    QByteArray digest;      // SHA-256 of the line's bytes, hex
    QString note;           // what the preview says of it
    bool toCredit = false;  // paid more, the rest kept as the unit's credit (when the office says so)
    bool taken() const { return kind == LineClass::Matched || kind == LineClass::PaidLess || toCredit; }
};

struct ReconcilePreview {
    QString fileName;       // as given
    QByteArray fileDigest;
    QString layout;
    bool overpaidToCredit = false;  // lines paying more settle what is owed and keep the rest as credit
    std::vector<ReconcileLine> lines;
    int count[kLineClasses] = {};
    qint64 total[kLineClasses] = {};
    // Each bill a taken line pays (and the unit's other open bills), as the preview read it:
    // posting writes a bill only while it still holds this.
    QHash<qint64, BillState> bills;
    // What each line pays, bill by bill: (serial, amount), oldest first.
    std::vector<std::vector<std::pair<qint64, qint64>>> parts;
    int countOf(LineClass c) const { return count[int(c)]; }
    qint64 totalOf(LineClass c) const { return total[int(c)]; }
    // The lines of money that reached the bank or a store and is not posted (多繳 not kept as
    // credit, 查無帳號, 已作廢或已繳清, 日期不符): how many and their total. Until the counter
    // takes each, the books' bank balance is short of the bank's by that total.
    int notPostedCount() const;
    qint64 notPostedTotal() const;
    // The report lines: a line for each class with its count and total, then (when there is
    // any) the line of money received and not posted.
    QStringList summary() const;
};

// Reads and matches the file without writing anything. An unreadable file or layout is an
// engine::Error. With `overpaidToCredit`, a line of a unit paying more than it owes is taken too:
// it settles what the unit owes and the rest becomes the unit's credit (預收款).
ReconcilePreview previewReconcile(engine::Database& db, const QString& path, const FileLayout& layout,
                                  bool overpaidToCredit = false);
// The same from the file's bytes.
ReconcilePreview previewReconcileBytes(engine::Database& db, const QByteArray& bytes, const QString& fileName,
                                       const FileLayout& layout, bool overpaidToCredit = false);

struct ReconcilePosted {
    int lines = 0;      // lines posted
    qint64 amount = 0;
    int payments = 0;   // bill payments made
};

// Posts every matched and part-paying line of the file in one transaction, as the preview matched
// them: each bill is written only while it still holds what the preview read, so when a bill
// changed since (someone took a payment meanwhile) nothing is written and an engine::Error names
// the line and says to preview again. A line of a unit is one payment on the unit
// (billing::payUnit: over its open bills oldest first, taken back whole at the counter). A malformed
// line stops the whole file (an engine::Refusal naming its line) unless `skipBad`. Each payment is
// dated the line's date, method 匯款 (virtual account) or 超商 (a 銷帳編號), collector the channel.
// `progress` is told lines done and lines to do.
ReconcilePosted postReconcile(engine::Database& db, const QByteArray& bytes, const ReconcilePreview& seen,
                              const FileLayout& layout, bool skipBad,
                              const std::function<void(int, int)>& progress = {});

// The collectors written on payments that came through a file.
inline const QString kBankCollector = QStringLiteral("虛擬帳號入帳");
inline const QString kStoreCollector = QStringLiteral("超商代收");

}  // namespace billing
