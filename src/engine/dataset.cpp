#include "engine/dataset.h"

#include "engine/database.h"
#include "engine/fieldvalue.h"

#include <QSet>
#include <QVariant>

namespace engine {
Dataset::Dataset(Database& db, QString tableFileName) : db_(db), fileName_(std::move(tableFileName)) {}

Dataset::~Dataset() { goingAway.notify(); }

const TableDef& Dataset::table() const {
    if (!table_)
        const_cast<Dataset*>(this)->table_ = &const_cast<Dataset*>(this)->resolveTable();
    return *table_;
}

const TableDef& Dataset::resolveTable() { return db_.table(fileName_); }

void Dataset::setNarrowing(QString fieldName, std::function<QString()> value) {
    narrowField_ = std::move(fieldName);
    narrowValue_ = std::move(value);
}

void Dataset::clearNarrowing() {
    narrowField_.clear();
    narrowValue_ = nullptr;
}

// --- reading ---------------------------------------------------------------------------------

namespace {
// Rows kept in a view's cache; a grid shows a few dozen, and a unit's detail lists fit whole.
constexpr int kCacheLimit = 4096;
// Rows read by one statement on a cache miss.
constexpr int kFetchBlock = 64;
}  // namespace

Dataset::Selection Dataset::selection() {
    Selection sel;
    if (!narrowField_.isEmpty() && narrowValue_) {
        sel.where = table().require(narrowField_);
        sel.key = narrowValue_();
    }
    return sel;
}

void Dataset::load() {
    const TableDef& def = table();
    const Selection sel = selection();
    const bool matchEmpty = sel.where >= 0 && sel.key.isEmpty();
    ids_.clear();
    cache_.clear();
    // Without an acceptance callback only the row ids are read; with one, every row's values
    // are read once to ask the callback, and the accepted rows' values start the cache.
    engine::Statement& q = db_.statement(sql(filter_ ? Sql::Rows : Sql::Ids, sel.where, matchEmpty, sel.order));
    if (sel.where >= 0 && !matchEmpty)
        q.bind(0, sel.key);
    db_.exec(q, &def);
    if (!filter_) {
        while (q.next())
            ids_.append(q.integer(0));
    } else {
        const int n = def.fieldCount();
        QVector<QString> row(n);
        while (q.next()) {
            for (int i = 0; i < n; ++i)
                row[i] = q.text(i + 1);
            if (filter_(Record(def, row))) {
                const qint64 id = q.integer(0);
                ids_.append(id);
                if (cache_.size() < kCacheLimit)
                    cache_.insert(id, row);
            }
        }
    }
    q.finish();
}

const QString& Dataset::sql(Sql kind, int where, bool matchEmpty, OrderBy order) const {
    // The text of a statement is built once per view and shape; the database keeps it prepared.
    const quint64 key = quint64(kind) | quint64(where + 1) << 4 | quint64(matchEmpty) << 16
                        | quint64(order.field + 1) << 17 | quint64(order.descending) << 30;
    auto it = sql_.constFind(key);
    if (it != sql_.constEnd())
        return *it;
    const TableDef& def = table();
    const Dialect& d = db_.dialect();
    QString text;
    switch (kind) {
    case Sql::Rows: text = d.selectRows(def, where, matchEmpty, order); break;
    case Sql::Ids: text = d.selectIds(def, where, matchEmpty, order); break;
    case Sql::RowsById: text = d.selectRowsById(def, kFetchBlock); break;
    case Sql::Insert: text = d.insertRow(def); break;
    case Sql::Update: text = d.updateRow(def); break;
    case Sql::Delete: text = d.deleteRow(def); break;
    }
    return *sql_.insert(key, text);
}

void Dataset::fetchBlock(int row) const {
    // Rows are read in blocks: the row asked for and the next ones the view shows that are not
    // cached yet, so walking or painting a long view costs one statement per block.
    QVector<qint64> wanted;
    wanted.reserve(kFetchBlock);
    for (int r = row; r < ids_.size() && wanted.size() < kFetchBlock; ++r) {
        const qint64 id = ids_[r];
        if (id != 0 && !cache_.contains(id))
            wanted.append(id);
    }
    if (cache_.size() + wanted.size() > kCacheLimit)
        cache_.clear();
    const TableDef& def = table();
    engine::Statement& q = db_.statement(sql(Sql::RowsById));
    for (int i = 0; i < kFetchBlock; ++i)
        q.bind(i, i < wanted.size() ? wanted[i] : qint64(0));  // row ids start at 1
    db_.exec(q, &def);
    const int n = def.fieldCount();
    while (q.next()) {
        QVector<QString> values(n);
        for (int i = 0; i < n; ++i)
            values[i] = q.text(i + 1);
        cache_.insert(q.integer(0), std::move(values));
    }
    q.finish();
    // A row deleted through another view since this one was read shows as empty.
    for (qint64 id : wanted)
        if (!cache_.contains(id))
            cache_.insert(id, QVector<QString>(n));
}

void Dataset::remember(qint64 id, const QVector<QString>& values) const {
    if (cache_.size() >= kCacheLimit)
        cache_.clear();
    cache_.insert(id, values);
}

QVector<QString> Dataset::rowValues(int row) const {
    if (row == cur_ && (mode_ == Mode::Edit || mode_ == Mode::Insert))
        return buffer_;
    const qint64 id = ids_.at(row);
    if (id == 0)
        return QVector<QString>(table().fieldCount());
    auto it = cache_.constFind(id);
    if (it == cache_.constEnd()) {
        fetchBlock(row);
        it = cache_.constFind(id);
    }
    return *it;
}

void Dataset::open() {
    if (isOpen())
        return;
    const TableDef* def = &resolveTable();
    if (def != table_)
        sql_.clear();
    table_ = def;
    load();
    cur_ = 0;
    bof_ = true;
    eof_ = ids_.isEmpty();
    buffer_.clear();
    modified_ = false;
    setMode(Mode::Browse);
    rowsChanged.notify();
    dataChanged.notify(-1);
}

void Dataset::close() {
    if (!isOpen())
        return;
    ids_.clear();
    cache_.clear();
    buffer_.clear();
    modified_ = false;
    cur_ = 0;
    bof_ = eof_ = true;
    setMode(Mode::Inactive);
    rowsChanged.notify();
}

void Dataset::refresh() {
    requireOpen();
    settle();
    const qint64 id = ids_.isEmpty() ? 0 : ids_[cur_];
    load();
    const qsizetype at = ids_.indexOf(id);
    cur_ = at >= 0 ? int(at) : std::clamp(cur_, 0, std::max(0, int(ids_.size()) - 1));
    bof_ = eof_ = ids_.isEmpty();
    rowsChanged.notify();
    dataChanged.notify(-1);
}

// --- state -----------------------------------------------------------------------------------

void Dataset::setMode(Mode m) {
    if (mode_ == m)
        return;
    mode_ = m;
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

bool Dataset::isEmpty() const { return ids_.isEmpty(); }

int Dataset::recordCount() const {
    return int(ids_.size()) - (mode_ == Mode::Insert ? 1 : 0);
}

// --- moving ----------------------------------------------------------------------------------

void Dataset::first() {
    requireOpen();
    settle();
    cur_ = 0;
    bof_ = true;
    eof_ = ids_.isEmpty();
    dataChanged.notify(-1);
}

void Dataset::last() {
    requireOpen();
    settle();
    cur_ = std::max(0, int(ids_.size()) - 1);
    eof_ = true;
    bof_ = ids_.isEmpty();
    dataChanged.notify(-1);
}

void Dataset::moveBy(int distance) {
    requireOpen();
    if (distance == 0)
        return;
    settle();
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
    dataChanged.notify(-1);
}

void Dataset::moveTo(int row) {
    requireOpen();
    if (row == currentRow() || row < 0 || row >= rowCount())
        return;
    // Settling may drop a new row and shift the others: aim at the row itself, not its index.
    const qint64 target = ids_[row];
    settle();
    const qsizetype at = target > 0 ? ids_.indexOf(target) : -1;
    if (at >= 0) {
        cur_ = int(at);
    } else if (!ids_.isEmpty()) {
        cur_ = std::clamp(row, 0, int(ids_.size()) - 1);
    }
    bof_ = eof_ = ids_.isEmpty();
    dataChanged.notify(-1);
}

bool Dataset::locate(const QString& fieldName, const QString& value) {
    requireOpen();
    const int f = requireField(fieldName);
    settle();
    // Storage finds the matching rows (on the field's index where it has one); the first of
    // them in this view's order is the one.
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
        if (matches.contains(ids_[i])) {
            cur_ = i;
            bof_ = eof_ = false;
            dataChanged.notify(-1);
            return true;
        }
    }
    return false;
}

// --- changing --------------------------------------------------------------------------------

void Dataset::insert() { startNew(false); }
void Dataset::append() { startNew(true); }

void Dataset::startNew(bool atEnd) {
    requireOpen();
    requireWritable();
    settle();
    if (hooks.beforeInsert)
        hooks.beforeInsert(*this);
    const int pos = atEnd || ids_.isEmpty() ? int(ids_.size()) : cur_;
    insertReturn_ = ids_.isEmpty() ? 0 : ids_[cur_];
    ids_.insert(pos, 0);
    cur_ = pos;
    buffer_ = QVector<QString>(table().fieldCount());
    modified_ = false;
    bof_ = eof_ = false;
    setMode(Mode::Insert);
    rowsChanged.notify();
    dataChanged.notify(-1);
    if (hooks.afterInsert)
        hooks.afterInsert(*this);
    // What the after-insert rules wrote is the row's starting point, not a change.
    modified_ = false;
}

void Dataset::edit() {
    requireOpen();
    if (mode_ == Mode::Edit || mode_ == Mode::Insert)
        return;
    if (ids_.isEmpty()) {
        insert();
        return;
    }
    requireWritable();
    if (hooks.beforeEdit)
        hooks.beforeEdit(*this);
    buffer_ = rowValues(cur_);
    modified_ = false;
    setMode(Mode::Edit);
    dataChanged.notify(-1);
    if (hooks.afterEdit)
        hooks.afterEdit(*this);
}

void Dataset::post() {
    requireOpen();
    if (mode_ != Mode::Edit && mode_ != Mode::Insert)
        return;
    aboutToStore.notify();
    if (mode_ != Mode::Edit && mode_ != Mode::Insert)
        return;  // a control's write ended the edit (a rule of its own stored or cancelled it)
    if (hooks.beforePost)
        hooks.beforePost(*this);
    const TableDef& def = table();
    qint64 id = ids_[cur_];
    {
        Transaction tx(db_);
        engine::Statement& q = db_.statement(sql(mode_ == Mode::Insert ? Sql::Insert : Sql::Update));
        for (int i = 0; i < def.fieldCount(); ++i)
            q.bind(i, storageValue(def.field(i), buffer_[i]));
        if (mode_ == Mode::Edit)
            q.bind(def.fieldCount(), id);
        db_.exec(q, &def);
        if (mode_ == Mode::Insert) {
            id = q.insertedRowId();
        } else if (q.rowsAffected() == 0) {
            q.finish();
            throw Error(QStringLiteral("這筆資料已經被刪除，修改沒有寫入（資料表 %1）").arg(fileName_));
        }
        q.finish();
        tx.commit();
    }
    ids_[cur_] = id;
    remember(id, buffer_);
    // A stored row that the view no longer accepts leaves it.
    const bool rejected = filter_ && !filter_(Record(def, buffer_));
    buffer_.clear();
    modified_ = false;
    if (rejected) {
        ids_.remove(cur_);
        cur_ = std::clamp(cur_, 0, std::max(0, int(ids_.size()) - 1));
    }
    bof_ = eof_ = ids_.isEmpty();
    setMode(Mode::Browse);
    if (rejected)
        rowsChanged.notify();
    dataChanged.notify(-1);
    if (hooks.afterPost)
        hooks.afterPost(*this);
}

void Dataset::cancel() {
    if (mode_ != Mode::Edit && mode_ != Mode::Insert)
        return;
    if (hooks.beforeCancel)
        hooks.beforeCancel(*this);
    const bool wasInsert = mode_ == Mode::Insert;
    if (wasInsert) {
        ids_.remove(cur_);
        const qsizetype back = insertReturn_ > 0 ? ids_.indexOf(insertReturn_) : -1;
        cur_ = back >= 0 ? int(back) : std::clamp(cur_, 0, std::max(0, int(ids_.size()) - 1));
    }
    buffer_.clear();
    modified_ = false;
    bof_ = eof_ = ids_.isEmpty();
    setMode(Mode::Browse);
    if (wasInsert)
        rowsChanged.notify();
    dataChanged.notify(-1);
    if (hooks.afterCancel)
        hooks.afterCancel(*this);
}

void Dataset::remove() {
    requireOpen();
    requireWritable();
    if (mode_ == Mode::Insert) {
        cancel();
        return;
    }
    if (ids_.isEmpty())
        throw Error(QStringLiteral("資料表 %1 沒有資料可以刪除").arg(fileName_));
    const TableDef& def = table();
    try {
        Transaction tx(db_);
        if (hooks.beforeDelete)
            hooks.beforeDelete(*this);
        engine::Statement& q = db_.statement(sql(Sql::Delete));
        q.bind(0, ids_[cur_]);
        db_.exec(q, &def);
        q.finish();
        tx.commit();
    } catch (const Error&) {
        if (hooks.deleteError)
            hooks.deleteError(*this);
        throw;
    }
    cache_.remove(ids_[cur_]);
    ids_.remove(cur_);
    cur_ = std::clamp(cur_, 0, std::max(0, int(ids_.size()) - 1));
    buffer_.clear();
    modified_ = false;
    bof_ = eof_ = ids_.isEmpty();
    setMode(Mode::Browse);
    rowsChanged.notify();
    dataChanged.notify(-1);
    if (hooks.afterDelete)
        hooks.afterDelete(*this);
}

void Dataset::settle() {
    if (mode_ != Mode::Edit && mode_ != Mode::Insert)
        return;
    // What the controls hold typed counts as a change of the row.
    aboutToStore.notify();
    if (mode_ != Mode::Edit && mode_ != Mode::Insert)
        return;
    if (modified_)
        post();
    else
        cancel();
}

// --- values ----------------------------------------------------------------------------------

int Dataset::requireField(const QString& name) const { return table().require(name); }

QString Dataset::text(const QString& fieldName) const { return text(requireField(fieldName)); }

QString Dataset::text(int field) const {
    requireOpen();
    if (ids_.isEmpty())
        return QString();
    return rowValues(cur_).at(field);
}

QString Dataset::textAt(int row, int field) const {
    return rowValues(row).at(field);
}

void Dataset::setText(const QString& fieldName, const QString& value) { setText(requireField(fieldName), value); }

void Dataset::setText(int field, const QString& value) {
    requireEditing();
    buffer_[field] = fieldText(table().field(field), value);
    modified_ = true;
    dataChanged.notify(field);
}

Record Dataset::record() const {
    requireOpen();
    if (mode_ == Mode::Edit || mode_ == Mode::Insert)
        return Record(table(), buffer_);
    current_ = ids_.isEmpty() ? QVector<QString>() : rowValues(cur_);
    return Record(table(), current_);
}

}  // namespace engine
