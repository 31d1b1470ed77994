// Moving through a view: first, last, by a distance, to a row, and to the row holding a value.

#include "engine/database.h"
#include "engine/dataset.h"

#include <QSet>
#include <algorithm>

namespace engine {

void Dataset::leave() {
    if (hooks.beforeLeave && !ids_.isEmpty())
        hooks.beforeLeave(*this);
}

void Dataset::first() {
    requireOpen();
    ensureLoaded();
    leave();
    settle();
    beginChange();
    cur_ = 0;
    bof_ = true;
    eof_ = ids_.isEmpty();
    announceData(-1);
}

void Dataset::last() {
    requireOpen();
    ensureLoaded();
    leave();
    settle();
    beginChange();
    cur_ = std::max(0, int(ids_.size()) - 1);
    eof_ = true;
    bof_ = ids_.isEmpty();
    announceData(-1);
}

void Dataset::moveBy(int distance) {
    requireOpen();
    if (distance == 0)
        return;
    ensureLoaded();
    leave();
    settle();
    beginChange();
    const int n = int(ids_.size());
    bof_ = eof_ = false;
    if (n == 0) {
        bof_ = eof_ = true;
        cur_ = 0;
    } else {
        long target = long(cur_) + distance;
        if (target < 0) {
            target = 0;
            bof_ = true;
        } else if (target >= n) {
            target = n - 1;
            eof_ = true;
        }
        cur_ = int(target);
    }
    announceData(-1);
}

void Dataset::moveTo(int row) {
    requireOpen();
    ensureLoaded();
    if (row == currentRow() || row < 0 || row >= rowCount())
        return;
    // Settling may drop a new row and shift the others: aim at the row itself, not its index.
    const qint64 target = ids_.at(row);
    leave();
    settle();
    beginChange();
    const qsizetype at = target > 0 ? ids_.indexOf(target) : -1;
    if (at >= 0) {
        cur_ = int(at);
    } else if (!ids_.isEmpty()) {
        cur_ = std::clamp(row, 0, int(ids_.size()) - 1);
    }
    bof_ = eof_ = ids_.isEmpty();
    announceData(-1);
}

bool Dataset::locate(const QString& fieldName, const QString& value) {
    requireOpen();
    const int f = requireField(fieldName);
    ensureLoaded();
    leave();
    settle();
    // Storage finds the matching rows (on the field's index where it has one); the first of
    // them in this view's order is the one.
    readAllIds();
    const TableDef& def = table();
    engine::Statement& q = db_.statement(sql(Sql::Ids, f, value.isEmpty()));
    if (!value.isEmpty())
        q.bind(0, value);
    db_.exec(q, &def);
    QSet<qint64> matches;
    while (q.next())
        matches.insert(q.integer(0));
    q.finish();
    if (matches.isEmpty())
        return false;
    for (int i = 0; i < ids_.size(); ++i) {
        if (matches.contains(ids_.at(i))) {
            beginChange();
            cur_ = i;
            bof_ = eof_ = false;
            announceData(-1);
            return true;
        }
    }
    return false;
}

}  // namespace engine
