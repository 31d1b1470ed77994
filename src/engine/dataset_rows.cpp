// The values of a view's rows: the edit buffer for the row being changed, else the row cache,
// filled from storage a block of rows at a time.

#include "engine/database.h"
#include "engine/dataset.h"

#include <algorithm>

namespace engine {

void Dataset::fetchBlock(int row) const {
    // Rows are read in blocks: the row asked for and the next ones the view shows that are not
    // cached yet, so walking or painting a long view costs one statement per block.
    // Rows next to each other in table order (a view in table order, walked from top to bottom)
    // come from one pass over their stretch of row ids, cheaper than a lookup per row; rows
    // spread wider (a sorted view) are looked up by their ids. A stretch may hold rows the
    // view does not show (deleted since, rejected by its filter): those are passed over.
    QVector<qint64> wanted;
    wanted.reserve(kStretchBlock);
    qint64 low = 0, high = 0;
    bool stretch = true;
    for (int r = row; r < ids_.size() && wanted.size() < (stretch ? kStretchBlock : kFetchBlock); ++r) {
        const qint64 id = ids_.at(r);
        if (id <= 0 || cache_.contains(id))  // new, not read yet, gone or cached
            continue;
        low = wanted.isEmpty() ? id : std::min(low, id);
        high = wanted.isEmpty() ? id : std::max(high, id);
        wanted.append(id);
        if (high - low >= 2 * qint64(wanted.size()) + 16)
            stretch = false;
    }
    if (!stretch && wanted.size() > kFetchBlock)
        wanted.resize(kFetchBlock);
    stretch = stretch && !wanted.isEmpty();
    cache_.makeRoom(int(wanted.size()));
    std::sort(wanted.begin(), wanted.end());
    const TableDef& def = table();
    engine::Statement& q = db_.statement(sql(stretch ? Sql::RowsInRange : Sql::RowsById));
    if (stretch) {
        q.bind(0, wanted.first());
        q.bind(1, wanted.last());
    } else {
        for (int i = 0; i < kFetchBlock; ++i)
            q.bind(i, i < wanted.size() ? wanted[i] : qint64(0));  // row ids start at 1
    }
    const int n = def.fieldCount();
    try {
        db_.exec(q, &def);
        while (q.next()) {
            const qint64 id = q.integer(0);
            if (stretch && !std::binary_search(wanted.cbegin(), wanted.cend(), id))
                continue;
            cache_.insert(id, RowCache::Row::pack(n, [&q](int i, QByteArray& out) { q.appendUtf8(i + 1, out); }));
        }
    } catch (...) {
        q.finish();
        throw;
    }
    q.finish();
    // A row deleted through another view since this one was read shows as empty.
    for (qint64 id : wanted)
        if (!cache_.contains(id))
            cache_.insert(id, QVector<QString>(n));
}

void Dataset::remember(qint64 id, const QVector<QString>& values) const {
    cache_.insert(id, values);
}

bool Dataset::readRow(qint64 id, QVector<QString>& values) const {
    const TableDef& def = table();
    engine::Statement& q = db_.statement(sql(Sql::RowById));
    q.bind(0, id);
    db_.exec(q, &def);
    const bool found = q.next();
    if (found) {
        values.resize(def.fieldCount());
        for (int i = 0; i < def.fieldCount(); ++i)
            values[i] = q.text(i + 1);
    }
    q.finish();
    return found;
}

const RowCache::Row& Dataset::cachedRow(int row) const {
    const qint64 id = ids_.at(row);
    // Values read before a rollback may be ones it took back.
    if (cacheRollbacks_ != db_.rollbacks()) {
        cache_.clear();
        cacheRollbacks_ = db_.rollbacks();
    }
    // A grid or a walk asks for the fields of one row in turn: the last row found is at hand.
    if (id == lastId_ && lastRow_ && lastChange_ == cache_.changes())
        return *lastRow_;
    const RowCache::Row* values = cache_.find(id);
    if (!values) {
        fetchBlock(row);
        values = cache_.find(id);
    }
    lastId_ = id;
    lastRow_ = values;
    lastChange_ = cache_.changes();
    return *values;
}

QVector<QString> Dataset::rowValues(int row) const {
    ensureLoaded();
    if (row == cur_ && (mode_ == Mode::Edit || mode_ == Mode::Insert))
        return buffer_;
    if (idAt(row) <= 0)  // a new row, or a place storage no longer fills
        return QVector<QString>(table().fieldCount());
    return cachedRow(row).values();
}

QString Dataset::cell(int row, int field) const {
    ensureLoaded();
    if (row == cur_ && (mode_ == Mode::Edit || mode_ == Mode::Insert))
        return buffer_.at(field);
    if (idAt(row) <= 0)
        return QString();
    return cachedRow(row).text(field);
}

}  // namespace engine
