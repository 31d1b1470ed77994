// Changing a view's rows: starting, editing, storing, cancelling and deleting rows, and the
// values of the row being changed (the edit buffer).

#include "engine/database.h"
#include "engine/dataset.h"
#include "engine/fieldvalue.h"
#include "engine/rowwriter.h"

namespace engine {

// --- changing --------------------------------------------------------------------------------

void Dataset::insert() { startNew(false); }
void Dataset::append() { startNew(true); }

void Dataset::startNew(bool atEnd) {
    requireOpen();
    ensureLoaded();
    requireWritable(Privilege::Insert);
    leave();
    settle();
    if (hooks.beforeInsert)
        hooks.beforeInsert(*this);
    // A row started among the others would move them off their places in storage's order:
    // every row id is read first. After the last row nothing moves.
    if (!atEnd)
        readAllIds();
    beginChange();
    const int pos = atEnd || ids_.isEmpty() ? int(ids_.size()) : cur_;
    insertReturn_ = ids_.isEmpty() ? 0 : idAt(cur_);
    ids_.insert(pos, 0);
    cur_ = pos;
    const int n = table().fieldCount();
    buffer_ = QVector<QString>(n);
    stored_ = QVector<QString>(n);
    changed_ = QVector<bool>(n, false);
    modified_ = false;
    bof_ = eof_ = false;
    setMode(Mode::Insert);
    announceRows();
    announceData(-1);
    if (hooks.afterInsert)
        hooks.afterInsert(*this);
    // What the after-insert rules wrote is the row's starting point, not a change.
    modified_ = false;
}

void Dataset::edit() {
    requireOpen();
    ensureLoaded();
    if (mode_ == Mode::Edit || mode_ == Mode::Insert)
        return;
    if (ids_.isEmpty()) {
        insert();
        return;
    }
    requireWritable(Privilege::Update);
    // The row as storage holds it now, not as this view last read it: another view or another
    // program may have stored it since, and the store writes back only what this edit changes.
    const qint64 id = idAt(cur_);
    QVector<QString> fresh;
    beginChange();
    if (!readRow(id, fresh)) {
        remember(id, QVector<QString>(table().fieldCount()));
        announceData(-1);
        throw Error(QStringLiteral("這筆資料已經被刪除，不能修改（資料表 %1）").arg(fileName_));
    }
    remember(id, fresh);
    if (hooks.beforeEdit)
        hooks.beforeEdit(*this);
    buffer_ = fresh;
    stored_ = std::move(fresh);
    changed_ = QVector<bool>(buffer_.size(), false);
    modified_ = false;
    setMode(Mode::Edit);
    announceData(-1);
    if (hooks.afterEdit)
        hooks.afterEdit(*this);
}

void Dataset::writeRow(qint64& id) {
    const TableDef& def = table();
    if (mode_ == Mode::Insert) {
        id = rows::insert(db_, def, buffer_);
        return;
    }
    // Only the fields this edit changed, and only while storage still holds in them what was
    // read when the edit began: two views (or two programs) that change different fields of a
    // row both keep their change, and neither silently undoes the other's.
    std::vector<int> fields;
    for (int i = 0; i < def.fieldCount(); ++i)
        if (changed_[i])
            fields.push_back(i);
    try {
        rows::update(db_, def, id, stored_, buffer_, fields);
    } catch (const Conflict&) {
        QVector<QString> now;
        if (!readRow(id, now))
            throw Error(QStringLiteral("這筆資料已經被刪除，修改沒有寫入（資料表 %1）").arg(fileName_));
        changedElsewhere(fileName_);
    }
}

void Dataset::post() {
    requireOpen();
    if (mode_ != Mode::Edit && mode_ != Mode::Insert)
        return;
    aboutToStore.notify();
    if (mode_ != Mode::Edit && mode_ != Mode::Insert)
        return;  // a control's write ended the edit (a rule of its own stored or cancelled it)
    if (hooks.askBeforePost)
        hooks.askBeforePost(*this);
    // The rules before and after, and the row itself: all stored, or none of it (a failure
    // anywhere rolls back, and the views return to where they were, this one still editing).
    Transaction tx(db_);
    beginChange();
    if (hooks.beforePost)
        hooks.beforePost(*this);
    if (mode_ != Mode::Edit && mode_ != Mode::Insert)
        throw Error(QStringLiteral("資料表 %1 的寫入規則結束了修改，資料沒有寫入").arg(fileName_));
    qint64 id = ids_.at(cur_);
    writeRow(id);
    if (id != ids_.at(cur_))
        ids_.set(cur_, id);  // a new row's id (writing detaches the list from the rollback copy)
    remember(id, buffer_);
    // A stored row that the view no longer accepts leaves it.
    const TableDef& def = table();
    const bool rejected = filter_ && !filter_(Record(def, buffer_));
    buffer_.clear();
    stored_.clear();
    modified_ = false;
    if (rejected) {
        ids_.remove(cur_);
        cur_ = std::clamp(cur_, 0, std::max(0, int(ids_.size()) - 1));
    }
    bof_ = eof_ = ids_.isEmpty();
    setMode(Mode::Browse);
    if (rejected)
        announceRows();
    announceData(-1);
    if (hooks.afterPost)
        hooks.afterPost(*this);
    tx.commit();
}

void Dataset::cancel() {
    if (mode_ != Mode::Edit && mode_ != Mode::Insert)
        return;
    if (hooks.beforeCancel)
        hooks.beforeCancel(*this);
    beginChange();
    const bool wasInsert = mode_ == Mode::Insert;
    if (wasInsert) {
        ids_.remove(cur_);
        const qsizetype back = insertReturn_ > 0 ? ids_.indexOf(insertReturn_) : -1;
        cur_ = back >= 0 ? int(back) : std::clamp(cur_, 0, std::max(0, int(ids_.size()) - 1));
    }
    buffer_.clear();
    stored_.clear();
    modified_ = false;
    bof_ = eof_ = ids_.isEmpty();
    setMode(Mode::Browse);
    if (wasInsert)
        announceRows();
    announceData(-1);
    if (hooks.afterCancel)
        hooks.afterCancel(*this);
}

void Dataset::remove() {
    requireOpen();
    if (mode_ != Mode::Insert)
        requireWritable(Privilege::Delete);
    ensureLoaded();
    if (mode_ == Mode::Insert) {
        cancel();
        return;
    }
    if (ids_.isEmpty())
        throw Error(QStringLiteral("資料表 %1 沒有資料可以刪除").arg(fileName_));
    if (hooks.askBeforeDelete)
        hooks.askBeforeDelete(*this);
    const TableDef& def = table();
    try {
        Transaction tx(db_);
        beginChange();
        if (hooks.beforeDelete)
            hooks.beforeDelete(*this);
        if (ids_.isEmpty())
            throw Error(QStringLiteral("資料表 %1 沒有資料可以刪除").arg(fileName_));
        const qint64 id = idAt(cur_);
        // The log keeps what the row held, read now, inside the delete's transaction. A row
        // another view or desk deleted since is gone already: there is nothing left to delete.
        QVector<QString> held;
        if (readRow(id, held))
            rows::remove(db_, def, id, held);
        cache_.remove(id);
        ids_.remove(cur_);
        cur_ = std::clamp(cur_, 0, std::max(0, int(ids_.size()) - 1));
        buffer_.clear();
        stored_.clear();
        modified_ = false;
        bof_ = eof_ = ids_.isEmpty();
        setMode(Mode::Browse);
        announceRows();
        announceData(-1);
        if (hooks.afterDelete)
            hooks.afterDelete(*this);
        tx.commit();
    } catch (...) {
        if (hooks.deleteError)
            hooks.deleteError(*this);
        throw;
    }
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
    ensureLoaded();
    if (ids_.isEmpty())
        return QString();
    return cell(cur_, field);
}

QString Dataset::textAt(int row, int field) const {
    return cell(row, field);
}

QString Dataset::displayText(int row, int field) const noexcept {
    try {
        ensureLoaded();
        if (row < 0 || row >= ids_.size() || field < 0 || field >= table().fieldCount())
            return QString();
        return cell(row, field);
    } catch (const Error& e) {
        keepForLater(e);
    } catch (...) {
        keepForLater(Error(QStringLiteral("讀取資料表 %1 時發生錯誤").arg(fileName_)));
    }
    return QString();
}

QString Dataset::storedText(const QString& fieldName) const { return storedText(requireField(fieldName)); }

QString Dataset::storedText(int field) const {
    if (mode_ == Mode::Edit)
        return stored_.at(field);
    if (mode_ == Mode::Insert)
        return QString();
    return text(field);
}

void Dataset::setText(const QString& fieldName, const QString& value) { setText(requireField(fieldName), value); }

void Dataset::setText(int field, const QString& value) {
    requireEditing();
    const QString kept = fieldText(table().field(field), value);
    beginChange();
    buffer_[field] = kept;
    changed_[field] = true;
    modified_ = true;
    announceData(field);
}

Record Dataset::record() const {
    requireOpen();
    if (mode_ == Mode::Edit || mode_ == Mode::Insert)
        return Record(table(), buffer_);
    ensureLoaded();
    current_ = ids_.isEmpty() ? QVector<QString>() : rowValues(cur_);
    return Record(table(), current_);
}

}  // namespace engine
