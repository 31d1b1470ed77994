#include "engine/dataset.h"

#include "engine/database.h"
#include "engine/fieldvalue.h"

#include <QSet>
#include <QVariant>
#include <algorithm>
#include <limits>
#include <utility>

namespace engine {
Dataset::Dataset(Database& db, QString tableFileName) : db_(db), fileName_(std::move(tableFileName)) {}

Dataset::~Dataset() {
    goingAway.notify();
    db_.delist(this);
}

const TableDef& Dataset::table() const {
    if (!table_)
        const_cast<Dataset*>(this)->table_ = &const_cast<Dataset*>(this)->resolveTable();
    return *table_;
}

const TableDef& Dataset::resolveTable() { return db_.table(fileName_); }

void Dataset::setNarrowing(QString fieldName, std::function<QString()> value, Match match) {
    narrowField_ = std::move(fieldName);
    narrowValue_ = std::move(value);
    narrowTrimmed_ = match == Match::Trimmed;
}

void Dataset::clearNarrowing() {
    narrowField_.clear();
    narrowValue_ = nullptr;
    narrowTrimmed_ = false;
}

// --- reading ---------------------------------------------------------------------------------

namespace {
// Rows read by one statement on a cache miss: looked up by row id, or as one stretch of row ids.
constexpr int kFetchBlock = 64;
constexpr int kStretchBlock = 256;
}  // namespace

Dataset::Selection Dataset::selection() {
    Selection sel;
    if (!narrowField_.isEmpty() && narrowValue_) {
        sel.where = table().require(narrowField_);
        sel.key = narrowValue_();
        sel.trimmed = narrowTrimmed_;
        sel.narrowingIsFilter = filterCheck_ == Check::SameAsNarrowing;
    }
    return sel;
}

void Dataset::bindSelection(Statement& q, int& next) const {
    if (selected_.where >= 0 && !selected_.key.isEmpty())
        q.bind(next++, selected_.key);
}

QVector<qint64> Dataset::readIntegers(Sql kind, std::initializer_list<qint64> more) const {
    const Selection& sel = selected_;
    engine::Statement& q = db_.statement(sql(kind, sel.where, sel.where >= 0 && sel.key.isEmpty(), sel.order, sel.trimmed));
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

void Dataset::load() {
    const TableDef& def = table();
    const Selection& sel = selected_;
    // A callback that the narrowing already decides in storage need not see the rows.
    const Filter& filter = sel.narrowingIsFilter ? Filter() : selectedFilter_;
    const bool matchEmpty = sel.where >= 0 && sel.key.isEmpty();
    // Read into new lists and take them only when the whole read succeeded: a failed re-read
    // leaves the view as it was.
    QVector<qint64> ids;
    RowCache cache(kCacheLimit);
    bool sparse = false;
    if (!filter) {
        // The first stretch of row ids; when there may be more, storage counts them, and the
        // rest are read as they are wanted.
        ids = readIntegers(Sql::IdsPage, {kIdBlock, 0});
        if (ids.size() == kIdBlock) {
            const QVector<qint64> counted = readIntegers(Sql::Count);
            const qint64 count = counted.isEmpty() ? 0 : counted.first();
            if (count > kIdBlock) {
                ids.resize(qsizetype(std::min<qint64>(count, std::numeric_limits<int>::max() - 1)), kUnread);
                sparse = true;
            }
        }
    } else {
        // With an acceptance callback every row's values are read once to ask the callback,
        // and the accepted rows' values start the cache.
        engine::Statement& q = db_.statement(sql(Sql::Rows, sel.where, matchEmpty, sel.order, sel.trimmed));
        try {
            int p = 0;
            bindSelection(q, p);
            db_.exec(q, &def);
            const int n = def.fieldCount();
            QVector<QString> row(n);
            while (q.next()) {
                for (int i = 0; i < n; ++i)
                    row[i] = q.text(i + 1);
                if (filter(Record(def, row))) {
                    const qint64 id = q.integer(0);
                    ids.append(id);
                    if (cache.size() < kCacheLimit)
                        cache.insert(id, RowCache::Row::pack(n, [&q](int i, QByteArray& out) { q.appendUtf8(i + 1, out); }));
                }
            }
        } catch (...) {
            q.finish();
            throw;
        }
        q.finish();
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
    int before = start - 1, after = stop;
    while (before >= 0 && ids_.at(before) <= 0)
        --before;
    while (after < end && ids_.at(after) <= 0)
        ++after;
    const bool backward = after - stop < start - before - 1;
    const bool anchored = backward ? after < end : before >= 0;
    const qint64 count = stop - start, skip = backward ? after - stop : start - before - 1;
    const QVector<qint64> read =
        anchored ? readIntegers(backward ? Sql::IdsBefore : Sql::IdsAfter, {ids_.at(backward ? after : before), count, skip})
                 : readIntegers(backward ? Sql::IdsFromEnd : Sql::IdsPage, {count, skip});
    // Inside a transaction the view takes part in it, so that a rollback takes back ids read
    // while the transaction's own writes were visible.
    beginChange();
    for (int i = 0; i < stop - start; ++i) {
        const int at = backward ? stop - 1 - i : start + i;
        if (ids_.at(at) == kUnread)
            ids_[at] = i < read.size() ? read.at(i) : kGone;  // fewer rows than counted: gone since
    }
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
    for (qint64 id : std::as_const(ids_))
        if (id > 0)
            known.insert(id, -1);
    for (qsizetype i = 0; i < all.size() && !known.isEmpty(); ++i) {
        auto it = known.find(all.at(i));
        if (it != known.end())
            *it = i;
    }
    beginChange();
    qsizetype next = 0;  // the next row of `all` to place
    for (qsizetype p = 0; p < ids_.size(); ++p) {
        const qint64 id = ids_.at(p);
        if (id > 0) {
            const qsizetype at = known.value(id, -1);
            if (at >= 0)
                next = std::max(next, at + 1);
        } else if (id == kUnread) {
            while (next < all.size() && known.contains(all.at(next)))
                ++next;
            ids_[p] = next < all.size() ? all.at(next++) : kGone;
        }
    }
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

const QString& Dataset::sql(Sql kind, int where, bool matchEmpty, OrderBy order, bool trimmed) const {
    // The text of a statement is built once per view and shape; the database keeps it prepared.
    const quint64 key = quint64(kind) | quint64(where + 1) << 4 | quint64(matchEmpty) << 16
                        | quint64(order.field + 1) << 17 | quint64(order.descending) << 30 | quint64(trimmed) << 31;
    auto it = sql_.constFind(key);
    if (it != sql_.constEnd())
        return *it;
    const TableDef& def = table();
    const Dialect& d = db_.dialect();
    QString text;
    switch (kind) {
    case Sql::Rows: text = d.selectRows(def, where, matchEmpty, order, trimmed); break;
    case Sql::Ids: text = d.selectIds(def, where, matchEmpty, order, trimmed); break;
    case Sql::RowsById: text = d.selectRowsById(def, kFetchBlock); break;
    case Sql::RowById: text = d.selectRowsById(def, 1); break;
    case Sql::RowsInRange: text = d.selectRowsInRange(def); break;
    case Sql::Insert: text = d.insertRow(def); break;
    case Sql::Delete: text = d.deleteRow(def); break;
    case Sql::IdsPage: text = d.selectIdsPage(def, where, matchEmpty, order, trimmed); break;
    case Sql::IdsAfter: text = d.selectIdsPage(def, where, matchEmpty, order, trimmed, false, true); break;
    case Sql::IdsBefore: text = d.selectIdsPage(def, where, matchEmpty, order, trimmed, true, true); break;
    case Sql::IdsFromEnd: text = d.selectIdsPage(def, where, matchEmpty, order, trimmed, true); break;
    case Sql::Count: text = d.countSelected(def, where, matchEmpty, trimmed); break;
    }
    return *sql_.insert(key, text);
}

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

void Dataset::open() {
    if (isOpen())
        return;
    const TableDef* def = &resolveTable();
    if (def != table_)
        sql_.clear();
    table_ = def;
    // Which rows are fixed now; they are read when first asked for (ensureLoaded), or at once
    // with a filter.
    Selection sel = selection();
    beginChange();
    selected_ = std::move(sel);
    selectedFilter_ = filter_;
    loaded_ = false;
    ids_.clear();
    sparse_ = false;
    cache_.clear();
    cur_ = 0;
    bof_ = true;
    eof_ = true;
    // An acceptance callback may depend on what other views show now, and it reads every
    // row anyway: such a view reads at once.
    if (selectedFilter_)
        loadDeferred();
    buffer_.clear();
    stored_.clear();
    modified_ = false;
    setMode(Mode::Browse);
    announceRows();
    announceData(-1);
}

void Dataset::close() {
    if (!isOpen())
        return;
    beginChange();
    loaded_ = false;
    ids_.clear();
    sparse_ = false;
    cache_.clear();
    buffer_.clear();
    stored_.clear();
    modified_ = false;
    cur_ = 0;
    bof_ = eof_ = true;
    setMode(Mode::Inactive);
    announceRows();
}

void Dataset::refresh() {
    requireOpen();
    settle();
    Selection sel = selection();
    beginChange();
    // The current row, when its id has been read (a row moved to and never shown may not have).
    const int row = cur_;
    const qint64 id = ids_.isEmpty() ? 0 : ids_.at(cur_);
    // A failed read leaves the view as it was, with the selection its rows were read with.
    Selection selectedBefore = std::exchange(selected_, std::move(sel));
    Filter filterBefore = std::exchange(selectedFilter_, filter_);
    try {
        load();
    } catch (...) {
        selected_ = std::move(selectedBefore);
        selectedFilter_ = std::move(filterBefore);
        throw;
    }
    loaded_ = true;
    cur_ = std::clamp(row, 0, std::max(0, int(ids_.size()) - 1));
    bof_ = eof_ = ids_.isEmpty();
    qsizetype at = id > 0 ? ids_.indexOf(id) : -1;
    if (at < 0 && id > 0 && sparse_ && !ids_.isEmpty()) {
        // Look where the row was before, then everywhere. The rows are read already: a failure
        // here leaves the view on the same place and is reported at the event boundary.
        try {
            idAt(cur_);
            at = ids_.indexOf(id);
            if (at < 0) {
                readAllIds();
                at = ids_.indexOf(id);
            }
        } catch (const Error& e) {
            keepForLater(e);
        }
    }
    if (at >= 0)
        cur_ = int(at);
    announceRows();
    announceData(-1);
}

// --- state -----------------------------------------------------------------------------------

void Dataset::setMode(Mode m) {
    if (mode_ == m)
        return;
    mode_ = m;
    if (before_) {
        // Announced when the transaction ends, if the mode is then not what it was.
        pending_.mode = true;
        return;
    }
    modeChanged.notify(m);
}

void Dataset::requireOpen() const {
    if (!isOpen())
        throw Error(QStringLiteral("資料表 %1 沒有開啟").arg(fileName_));
}

void Dataset::requireEditing() const {
    requireOpen();
    if (mode_ != Mode::Edit && mode_ != Mode::Insert)
        throw Error(QStringLiteral("資料表 %1 不在新增或修改狀態，不能寫入欄位").arg(fileName_));
}

void Dataset::requireWritable() const {
    if (readOnly_)
        throw Error(QStringLiteral("查詢結果是唯讀的，不能修改"));
}

bool Dataset::isEmpty() const {
    ensureLoaded();
    return ids_.isEmpty();
}

int Dataset::recordCount() const {
    ensureLoaded();
    return int(ids_.size()) - (mode_ == Mode::Insert ? 1 : 0);
}

// --- moving ----------------------------------------------------------------------------------

void Dataset::first() {
    requireOpen();
    ensureLoaded();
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
