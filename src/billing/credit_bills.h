#pragma once
// A unit's credit settling its new items when a month's bills are issued: the credit of the
// unit's current owner, oldest lot first, over the new bill's items in their order. What it
// settles is written into the items as they are inserted (received, outstanding, 沖 and the
// settling date), and recorded as the bill's first payment, method 預收款扣抵, with its per-item
// lines and the draws from the lots, so that 取消收款 takes it back exactly like any payment.
// Written in the month's transaction with the bills; logged as one summary entry.

#include "billing/credit.h"

#include "engine/database.h"

#include <QHash>
#include <QVariant>
#include <memory>
#include <QString>
#include <vector>

namespace billing {

inline const QString kCreditMethod = QStringLiteral("預收款扣抵");

struct BillState;

// What the unit's credit settled on the bill (its standing 預收款扣抵 payments), for its paper.
qint64 creditUsedOn(engine::Database& db, const BillState& bill);

class CreditAtBills {
public:
    // Reads the credit every unit holds, once.
    explicit CreditAtBills(engine::Database& db);

    // What the credit settles of a new bill's items (their amounts, in the bill's order): one
    // amount per item, all 0 when the unit holds no credit of its owner's. Nothing is written.
    // `owner` is the unit's owner as the bill names it.
    std::vector<qint64> settle(const QString& unitKey, const QString& owner, const std::vector<qint64>& amounts);
    // Records what settle() gave for the bill just written: its payment, the payment's lines for
    // the items (their row ids) and the draws. `on` is the bill's issue date (ROC text).
    void record(const QString& unitKey, qint64 serial, const QString& on, const std::vector<qint64>& itemRows,
                const std::vector<qint64>& amounts, const std::vector<qint64>& settled);
    // One change-log entry for all of it, when anything was settled.
    void logSummary(const QString& monthText);

    int units() const { return units_; }
    qint64 total() const { return total_; }

private:
    // One prepared insert of a table, reused for every row of the month.
    struct Insert {
        Insert(engine::Database& db, const char* table);
        // Binds `values` (field index -> value), the other fields empty, and inserts; the row id.
        qint64 put(engine::Database& db, const std::vector<std::pair<int, QVariant>>& values);
        const engine::TableDef& def;
        engine::Statement& st;
        int field(const char* name) const { return def.require(QString::fromLatin1(name)); }
    };

    engine::Database& db_;
    std::unique_ptr<Insert> payments_, lines_, moves_;
    QHash<QString, CreditAccount> held_;  // by unit key
    QHash<QString, std::vector<CreditLot>> pending_;  // the lots settle() drew from, as drawn
    QString desk_, at_;
    int units_ = 0;
    qint64 total_ = 0;
};

}  // namespace billing
