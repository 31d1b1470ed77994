// Reading a view's row ids: the first stretch and the count at opening, later stretches as rows
// are shown or moved to, and all of them when a row must be found among the others.

#include "engine/database.h"
#include "engine/dataset.h"
#include "engine/orderkeys.h"
#include "engine/tablecount.h"

#include <QHash>
#include <algorithm>
#include <limits>

namespace engine {

void Dataset::bindSelection(Statement& q, int& next) const {
    if (selected_.where >= 0 && !selected_.key.isEmpty())
        q.bind(next++, selected_.key);
}

QVector<qint64> Dataset::readIntegers(Sql kind, std::initializer_list<qint64> more) const {
    const Selection& sel = selected_;
    engine::Statement& q =
        db_.statement(sql(kind, sel.where, sel.where >= 0 && sel.key.isEmpty(), sel.order, sel.trimmed, sel.keyedOrder));
    QVector<qint64> out;
    try {
        int p = 0;
        bindSelection(q, p);
        for (qint64 value : more)
            q.bind(p++, value);
        db_.exec(q, &table());
        while (q.next())
            out.append(q.integer(0));
    } catch (...) {
        q.finish();
        throw;
    }
    q.finish();
    return out;
}

qint64 Dataset::storedCount() const {
    // Storage's kept count where it keeps one for the selection (the whole table, or a trimmed
    // value of its counted field): one lookup instead of counting the rows.
    const Selection& sel = selected_;
    if (sel.where < 0 || sel.trimmed)
        if (const std::optional<qint64> n = counts::kept(db_, table(), sel.where, sel.key))
            return *n;
    const QVector<qint64> counted = readIntegers(Sql::Count);
    return counted.isEmpty() ? 0 : counted.first();
}

void Dataset::load() {
    const TableDef& def = table();
    // Every row in a field's order that storage keeps: the ids come from its keys' index
    // instead of a sort of every row.
    selected_.keyedOrder = selected_.where < 0 && !selectedFilter_ && orderkeys::usable(db_, def, selected_.order.field);
    const Selection& sel = selected_;
    // A callback that the narrowing already decides in storage need not see the rows.
    const Filter& filter = sel.narrowingIsFilter ? Filter() : selectedFilter_;
    const bool matchEmpty = sel.where >= 0 && sel.key.isEmpty();
    // Read into new lists and take them only when the whole read succeeded: a failed re-read
    // leaves the view as it was.
    RowIds ids;
    RowCache cache(kCacheLimit);
    bool sparse = false;
    if (!filter) {
        // The first stretch of row ids; when there may be more, storage counts them, and the
        // rest are read as they are wanted.
        const QVector<qint64> first = readIntegers(Sql::IdsPage, {kIdBlock, 0});
        ids.append(first);
        if (first.size() == kIdBlock) {
            const qint64 count = storedCount();
            if (count > kIdBlock) {
                ids.appendUnread(qsizetype(std::min<qint64>(count, std::numeric_limits<int>::max() - 1)) - first.size());
                sparse = true;
            }
        }
    } else {
        QVector<qint64> accepted;
        // With an acceptance callback every row's values are read once to ask the callback,
        // and the accepted rows' values start the cache.
        engine::Statement& q = db_.statement(sql(Sql::Rows, sel.where, matchEmpty, sel.order, sel.trimmed));
        try {
            int p = 0;
            bindSelection(q, p);
            db_.exec(q, &def);
            const int n = def.fieldCount();
            while (q.next()) {
                if (filter(Record(def, q, 1))) {
                    const qint64 id = q.integer(0);
                    accepted.append(id);
                    if (cache.size() < kCacheLimit)
                        cache.insert(id, RowCache::Row::pack(n, [&q](int i, QByteArray& out) { q.appendUtf8(i + 1, out); }));
                }
            }
        } catch (...) {
            q.finish();
            throw;
        }
        q.finish();
        ids.append(accepted);
    }
    ids_.swap(ids);
    sparse_ = sparse;
    cache_.swap(cache);
    cacheRollbacks_ = db_.rollbacks();
}

qint64 Dataset::readIds(int row) {
    // In a sorted view storage would sort every row again for each stretch: past the first,
    // such a view reads all its row ids at once.
    if (selected_.order.field >= 0) {
        readAllIds();
        return ids_.at(row);
    }
    // Rows not yet stored sit at the end, after every stored row.
    int end = int(ids_.size());
    while (end > 0 && ids_.at(end - 1) == 0)
        --end;
    const int start = row - row % kIdBlock;
    const int stop = std::min(end, start + kIdBlock);
    // The stretch is read from the nearer row already read: forward after the one before it, or
    // backward before the one after it (from the end when there is none, as for last()). So a
    // row deleted or added elsewhere on the far side does not move the rows of this stretch.
    const int before = int(ids_.previousId(start - 1)), after = int(ids_.nextId(stop, end));
    const bool backward = after - stop < start - before - 1;
    const bool anchored = backward ? after < end : before >= 0;
    const qint64 count = stop - start, skip = backward ? after - stop : start - before - 1;
    const QVector<qint64> read =
        anchored ? readIntegers(backward ? Sql::IdsBefore : Sql::IdsAfter, {ids_.at(backward ? after : before), count, skip})
                 : readIntegers(backward ? Sql::IdsFromEnd : Sql::IdsPage, {count, skip});
    // Inside a transaction the view takes part in it, so that a rollback takes back ids read
    // while the transaction's own writes were visible.
    beginChange();
    QVector<qint64> stretch(stop - start);
    for (int i = 0; i < stop - start; ++i) {
        const int at = backward ? stop - 1 - i : start + i;
        const qint64 had = ids_.at(at);
        // Fewer rows than counted: the places left are gone since.
        stretch[at - start] = had != kUnread ? had : i < read.size() ? read.at(i) : kGone;
    }
    ids_.replace(start, stretch);
    sparse_ = ids_.contains(kUnread);
    return ids_.at(row);
}

void Dataset::readAllIds() {
    if (!sparse_)
        return;
    const QVector<qint64> all = readIntegers(Sql::Ids);
    // The rows read so far keep their places; the places between them are filled with the rows
    // storage now has between them, in order. A row read before is not taken twice, and one
    // gone since stays at its place (it shows empty).
    QHash<qint64, qsizetype> known;
    ids_.forEachRead([&known](qint64 id) {
        if (id > 0)
            known.insert(id, -1);
    });
    for (qsizetype i = 0; i < all.size() && !known.isEmpty(); ++i) {
        auto it = known.find(all.at(i));
        if (it != known.end())
            *it = i;
    }
    beginChange();
    QVector<qint64> placed(ids_.size());
    qsizetype next = 0;  // the next row of `all` to place
    for (qsizetype p = 0; p < ids_.size(); ++p) {
        const qint64 id = ids_.at(p);
        placed[p] = id;
        if (id > 0) {
            const qsizetype at = known.value(id, -1);
            if (at >= 0)
                next = std::max(next, at + 1);
        } else if (id == kUnread) {
            while (next < all.size() && known.contains(all.at(next)))
                ++next;
            placed[p] = next < all.size() ? all.at(next++) : kGone;
        }
    }
    RowIds read;
    read.append(placed);
    ids_.swap(read);
    sparse_ = false;
}

void Dataset::loadDeferred() {
    // Inside a transaction the view takes part in it, so that a rollback returns it to not yet
    // read instead of leaving it with rows the transaction wrote.
    beginChange();
    load();
    loaded_ = true;
    // Still where opening put it: on the first row, at the beginning, and at the end only
    // when there are no rows.
    eof_ = ids_.isEmpty();
}

}  // namespace engine
