// Opening, closing and re-reading a view, the state checks shared by its parts, and the
// texts of the statements it runs. Reading row ids, the row cache, moving and changing rows
// each live in a file of their own (dataset_ids, dataset_rows, dataset_navigation,
// dataset_changes; dataset_transaction for the view's part in a transaction).

#include "engine/dataset.h"
#include "engine/orderkeys.h"

#include "engine/database.h"
#include "engine/fieldvalue.h"

#include <QVariant>
#include <algorithm>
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

void Dataset::open() {
    if (isOpen())
        return;
    const TableDef* def = &resolveTable();
    if (def != table_)
        sql_.clear();
    table_ = def;
    readFromStart();
}

void Dataset::reopen() {
    if (!isOpen()) {
        open();
        return;
    }
    readFromStart();
}

void Dataset::readFromStart() {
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

bool Dataset::may(Privilege p) const {
    if (readOnly_)
        return false;
    // A login with every right (a file) needs no table name: toolbars ask at every row move.
    const Rights& rights = db_.rights();
    return rights.unrestricted() || rights.may(Schema::tableNameOf(fileName_), p);
}

QString Dataset::needed(Privilege p) const {
    if (readOnly_)
        return QStringLiteral("查詢結果是唯讀的，不能修改");
    return db_.rights().needed(Schema::tableNameOf(fileName_), p);
}

void Dataset::requireWritable(Privilege p) const {
    if (readOnly_)
        throw Error(QStringLiteral("查詢結果是唯讀的，不能修改"));
    if (!may(p)) {
        static const char* const verbs[] = {"新增", "修改", "刪除"};
        throw Error(QStringLiteral("這個登入不能%1資料表 %2 的資料（%3）")
                        .arg(QString::fromUtf8(verbs[int(p)]), fileName_, needed(p)));
    }
}

bool Dataset::isEmpty() const {
    ensureLoaded();
    return ids_.isEmpty();
}

int Dataset::recordCount() const {
    ensureLoaded();
    return int(ids_.size()) - (mode_ == Mode::Insert ? 1 : 0);
}

// --- statement texts -------------------------------------------------------------------------

const QString& Dataset::sql(Sql kind, int where, bool matchEmpty, OrderBy order, bool trimmed, bool keyed) const {
    // The text of a statement is built once per view and shape; the database keeps it prepared.
    const quint64 key = quint64(kind) | quint64(where + 1) << 4 | quint64(matchEmpty) << 16
                        | quint64(order.field + 1) << 17 | quint64(order.descending) << 30 | quint64(trimmed) << 31
                        | quint64(keyed) << 32;
    auto it = sql_.constFind(key);
    if (it != sql_.constEnd())
        return *it;
    const TableDef& def = table();
    const Dialect& d = db_.dialect();
    QString text;
    switch (kind) {
    case Sql::Rows: text = d.selectRows(def, where, matchEmpty, order, trimmed); break;
    case Sql::Ids:
        text = keyed ? orderkeys::selectIds(def, order.field, order.descending, false, false)
                     : d.selectIds(def, where, matchEmpty, order, trimmed);
        break;
    case Sql::RowsById: text = d.selectRowsById(def, kFetchBlock); break;
    case Sql::RowById: text = d.selectRowsById(def, 1); break;
    case Sql::RowsInRange: text = d.selectRowsInRange(def); break;
    case Sql::IdsPage:
        text = keyed ? orderkeys::selectIds(def, order.field, order.descending, false, true)
                     : d.selectIdsPage(def, where, matchEmpty, order, trimmed);
        break;
    case Sql::IdsAfter: text = d.selectIdsPage(def, where, matchEmpty, order, trimmed, false, true); break;
    case Sql::IdsBefore: text = d.selectIdsPage(def, where, matchEmpty, order, trimmed, true, true); break;
    case Sql::IdsFromEnd:
        text = keyed ? orderkeys::selectIds(def, order.field, order.descending, true, true)
                     : d.selectIdsPage(def, where, matchEmpty, order, trimmed, true);
        break;
    case Sql::Count: text = d.countSelected(def, where, matchEmpty, trimmed); break;
    }
    return *sql_.insert(key, text);
}

}  // namespace engine
