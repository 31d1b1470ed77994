#pragma once
// The hand-over pack for the next committee: the statement of every month of a period and of
// each year it touches (CSV, and a PDF drawn by the caller), the ledgers (every payment,
// expense, other income, transfer and void, and the units' credit) as CSV, the voucher files, and SHA256SUMS listing
// every file with its SHA-256 (the form `sha256sum -c` reads), so the next committee can see
// that nothing was left out or changed.

#include "billing/month.h"
#include "books/statement.h"

#include "engine/database.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace books {

inline const QString kDigestList = QStringLiteral("SHA256SUMS");

struct HandoverResult {
    int statements = 0, payments = 0, entries = 0, vouchers = 0, files = 0;
};

// Writes the pack into `dir`, which must not exist yet (or be an empty folder): it is written
// beside it and renamed into place when complete, so a failure leaves nothing. `pdf` draws a
// statement into a PDF file (left out when empty). Refused (engine::Error): `to` before `from`,
// a folder that exists with something in it, a voucher file missing or not what its entry kept.
HandoverResult writeHandover(engine::Database& db, billing::Month from, billing::Month to, const QString& dir,
                             const std::function<void(const Statement&, const QString& path)>& pdf = {});

struct Verification {
    QStringList added, missing, changed;  // paths inside the folder, sorted
    int listed = 0;
    bool clean() const { return added.isEmpty() && missing.isEmpty() && changed.isEmpty(); }
};

// Holds the folder against its SHA256SUMS: every file there and not listed, listed and not
// there, or there with another digest. A folder without the list is an engine::Error.
Verification verifyHandover(const QString& dir);

}  // namespace books
