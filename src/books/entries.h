#pragma once
// Expenses (支出), other income (收入: interest, hall rent, outside parking rent) and transfers
// between money places (轉帳), each with a voucher number from the books' own sequence. Each
// entry and each void is one transaction with its change-log entry. A void keeps the row and
// adds who voided it, when and why; a voided entry counts nowhere.
//
// An expense or income may carry a scanned voucher: the file is copied into the voucher folder
// beside the database under a name of its own (its SHA-256 and a plain extension), never under
// the name it came with, and the entry keeps that name and the digest.

#include "engine/database.h"

#include <QString>
#include <optional>
#include <vector>

namespace books {

// The field a refusal names when an entry would leave its place below 0.
inline const QString kBalanceField = QStringLiteral("balance");

struct EntryInput {
    QString day;       // as typed: 115/01/05
    QString category;  // a category's name or code (expense and income)
    QString amount;    // whole dollars
    QString place;     // the place the money left (expense, transfer) or came into (income)
    QString toPlace;   // transfer only
    QString fund;      // empty: the place's fund
    QString payee, note;
    QString file;      // a voucher file to keep, or empty
    QString desk;      // who writes; empty: this computer
    bool force = false;  // taken even when it leaves its place below 0 (the operator said so)
};

struct Entry {
    qint64 id = 0;
    int voucher = 0;
    QString kind;      // 支出, 收入, 轉帳
    QString day;       // day key, 115/01/05
    QString category;
    int code = 0;
    QString payee, note;
    qint64 amount = 0;
    QString place, toPlace, fund;
    QString file, fileSha256;
    QString enteredAt, enteredBy;
    QString voidedAt, voidedBy, voidReason;
    bool voided() const { return !voidedAt.isEmpty(); }
};

// Each writes one entry and gives it with its new voucher number. Refusals (engine::Refusal,
// caption 輸入錯誤, naming the field): day (after today, or before the opening day of a place it
// names), category, amount, place (unknown; for a transfer also the same place twice), fund,
// payee and note (control characters, Big5, length), file (unreadable). An expense or a
// transfer that would leave the place it takes from below 0 on its day or any day after is
// refused with the field kBalanceField unless `force`: the caller asks the operator (after the
// refusal, nothing open in storage) and enters it again with `force`.
Entry addExpense(engine::Database& db, const EntryInput& input);
Entry addIncome(engine::Database& db, const EntryInput& input);
Entry addTransfer(engine::Database& db, const EntryInput& input);

// Voids the entry of that voucher number: refused when there is none, it is voided already or
// the reason is empty.
Entry voidEntry(engine::Database& db, int voucher, const QString& reason, const QString& desk = QString());

// Every entry (voided ones too), by voucher number.
std::vector<Entry> entries(engine::Database& db);
std::optional<Entry> entryOf(engine::Database& db, int voucher);

// The folder the voucher files of a database are kept in: beside an SQLite file
// (大樓.sqlite -> 大樓-vouchers/), in the program's data folder for a server database.
QString voucherFolder(const engine::Database& db);

}  // namespace books
