#pragma once
// A view of one table: its accepted rows in table order, a current row, position flags, a mode
// and an edit buffer, with the hooks and notifications the windows' rules are written against.
//
// Modes: Inactive (closed), Browse, Edit (changing the current row), Insert (a new row).
//
// Position flags: opening sets at-beginning, and at-end too when there are no rows. Every move
// clears both first; then first() sets at-beginning, last() sets at-end, a backward move that
// finds no earlier row sets at-beginning and a forward move that finds no later row sets at-end.
// So a step that lands on the last row leaves at-end clear until the next step fails. Storing,
// cancelling or deleting leaves both clear, or both set when the view has become empty.
//
// Settling: moving, starting another row, re-reading or settle() store a changed row (the
// before-post hook may refuse, which stops the move) and drop an unchanged one.
//
// Hooks: a before-hook refuses by throwing engine::Abort (see engine::abort()), or
// engine::Refusal with the message the operator is to see; the mode and the row stay as they
// were. Values are text in and text out; the field's kind converts them.
//
// Reading: a view without an acceptance callback reads its first row ids when first asked, and
// when there are more, their number from storage; the other row ids are read a stretch at a
// time as they are shown or moved to (the last stretch from the end), so that opening a view of
// 100,000 rows reads a screenful. A view that has not read all its row ids knows each row by its
// place in storage's order: rows another view or program adds or deletes meanwhile may show
// twice or not at all until the view is read again, and a place whose row is gone shows empty,
// as a row deleted elsewhere does. Finding a row (locate), or starting a new row among the others,
// reads every row id first.
//
// Stores: starting an edit reads the row afresh from storage. A store is one transaction with
// everything its before-post and after-post rules store (a delete likewise with its
// before-delete and after-delete rules): a refusal or an error anywhere rolls all of it back,
// and every view that changed meanwhile returns to what it showed before, reading its values
// from storage again. A store writes only the fields this edit changed, and only if storage
// still holds in them what was read when the edit began; otherwise it is refused and the
// typing stays. Questions to the operator belong in the ask-hooks, which run before the
// transaction begins. Views announce their changes (mode, rows, data) when the outermost
// transaction has ended, never in between.

#include "database.h"
#include "dialect.h"
#include "error.h"
#include "record.h"
#include "rowcache.h"
#include "rowids.h"
#include "signal.h"
#include "tabledef.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace engine {

enum class Mode { Inactive, Browse, Edit, Insert };

class Dataset : private TransactionParticipant {
public:
    using Hook = std::function<void(Dataset&)>;
    using Filter = std::function<bool(const Record&)>;

    struct Hooks {
        // Run before the store's or the delete's transaction begins: the place for a question
        // to the operator (throw engine::Abort on No). Nothing may be stored here.
        Hook askBeforePost, askBeforeDelete;
        // Run when the current row is about to give way to another: a move (first, last, a
        // step, a row index, locate) or a new row started. It runs before the row itself is
        // settled, so a rule can store what belongs to the row first; a refusal stops the move
        // and the view stays where it was.
        Hook beforeLeave;
        Hook beforeInsert, afterInsert;
        Hook beforeEdit, afterEdit;
        Hook beforePost, afterPost;
        Hook beforeCancel, afterCancel;
        Hook beforeDelete, afterDelete;
        // The delete failed or was refused (in storage or in a rule): everything the delete and
        // its rules stored has been rolled back and the views they changed show storage again.
        // The error or refusal then goes on to the caller.
        Hook deleteError;
    };

    // A view of a table, named as the windows name it ("house1.DB"). Nothing is read until
    // open(); a missing table is reported then. Opening fixes which rows the view will show
    // (its narrowing or a query's parameter as they are then) but reads them only when they
    // are first asked for, so views opened ahead of their windows cost nothing until used; a
    // read error shows then. The rows are those storage holds at that first read. A view
    // with an acceptance callback reads at once, since the callback reads every row anyway
    // and may depend on what other views show at opening.
    Dataset(Database& db, QString tableFileName);
    virtual ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    Database& database() const { return db_; }
    const QString& tableFileName() const { return fileName_; }
    // The definition of the table; valid once the view has been opened.
    const TableDef& table() const;

    // Whether this login may change the view's table that way (a query never may); with the
    // text naming what is needed otherwise. Inserting, editing and deleting refuse without it.
    bool may(Privilege p) const;
    QString needed(Privilege p) const;

    // --- opening -------------------------------------------------------------------------
    void open();
    // Closes the view; a change that was not stored is lost.
    void close();
    bool isOpen() const { return mode_ != Mode::Inactive; }
    // Settles, then reads the rows again, staying on the same row when it is still there.
    void refresh();
    // Reads the rows again as closing and opening would (the narrowing as it is now, the first
    // row current, a change not yet stored lost), without passing through inactive: the view
    // announces its rows, its data and a mode change once each, not twice.
    void reopen();

    // Acceptance callback: rejected rows are invisible to navigation, counting and locating.
    // Takes effect at the next open or refresh. With Check::SameAsNarrowing the narrowing below
    // selects exactly the rows the callback accepts: the view then reads as one without a
    // callback (its count from storage, its row ids as they are shown), while the callback
    // still decides whether a row this view stores stays in it. Without a narrowing the
    // callback reads every row.
    enum class Check { EveryRow, SameAsNarrowing };
    void setFilter(Filter filter, Check check = Check::EveryRow) {
        filter_ = std::move(filter);
        filterCheck_ = check;
    }
    // Also narrows what is read from storage to rows whose field equals the value the function
    // gives at the time of reading (an indexed lookup instead of reading the whole table).
    // The filter above still decides; this only saves reading rows it would reject. A filter
    // that compares the field with its blanks trimmed narrows with Match::Trimmed: storage then
    // compares the field without the characters QString::trimmed() strips at either end.
    enum class Match { Exact, Trimmed };
    void setNarrowing(QString fieldName, std::function<QString()> value, Match match = Match::Exact);
    void clearNarrowing();

    // --- mode and position ---------------------------------------------------------------
    Mode mode() const { return mode_; }
    bool atBeginning() const { return bof_; }
    bool atEnd() const {
        ensureLoaded();
        return eof_;
    }
    // No rows in browse mode (both flags set).
    bool isEmpty() const;
    // Stored rows the filter accepts (a new row not yet stored is not counted).
    int recordCount() const;
    // Rows shown, including a new row not yet stored.
    int rowCount() const {
        ensureLoaded();
        return int(ids_.size());
    }
    // Index of the current row among rowCount() rows; -1 when there is none.
    int currentRow() const {
        ensureLoaded();
        return ids_.isEmpty() ? -1 : cur_;
    }

    void first();
    void last();
    void next() { moveBy(1); }
    void prior() { moveBy(-1); }
    void moveBy(int distance);
    // Moves to a row index (a grid click); a move of zero rows changes nothing.
    void moveTo(int row);
    // Moves to the first accepted row whose field equals the text exactly; true when found.
    // When nothing is found the view stays where it was.
    bool locate(const QString& fieldName, const QString& value);

    // --- changing ------------------------------------------------------------------------
    // Starts a new row before the current one (insert) or after the last one (append).
    void insert();
    void append();
    // Starts editing the current row, read afresh from storage (a row deleted meanwhile is an
    // engine::Error and the view stays browsing); on an empty view starts a new row; in edit
    // or insert mode does nothing. This is also the edit request of typing into a bound control.
    void edit();
    void editRequest() { edit(); }
    // Stores the row being edited or inserted.
    void post();
    // Drops the changes; a new row disappears. Outside edit and insert mode does nothing.
    void cancel();
    // Deletes the current row (a new row not yet stored is just dropped). The delete and all
    // that the before-delete rule stores are one transaction: all of it happens, or none.
    void remove();
    // Stores a changed row, drops an unchanged one; does nothing while browsing.
    void settle();
    // Whether the row being edited or inserted has changes.
    bool isModified() const { return modified_; }

    // --- values --------------------------------------------------------------------------
    QString text(const QString& fieldName) const;
    QString text(int field) const;
    // The value of any shown row (for grids): the edit buffer for the current row.
    QString textAt(int row, int field) const;
    // The same for painting and laying out: never throws. A row outside the view or a read that
    // fails shows empty; the failure is kept for the event boundary (engine::keepForLater).
    QString displayText(int row, int field) const noexcept;
    // The current row's value as storage holds it: while editing, as read when the edit began
    // (apart from what the edit changed); empty for a new row; text() while browsing.
    QString storedText(const QString& fieldName) const;
    QString storedText(int field) const;
    // Writes a field of the row being edited or inserted. Text longer than the field is cut
    // to its size; characters outside code page 950, a non-number in a number field or an
    // integer outside 32 bits are an engine::Error, and the field keeps its value.
    void setText(const QString& fieldName, const QString& value);
    void setText(int field, const QString& value);
    Record record() const;

    // --- hooks and notifications ---------------------------------------------------------
    Hooks hooks;
    // Every change of mode, including opening and closing.
    Signal<Mode> modeChanged;
    // The current row moved, a row was started, edited, stored, cancelled or deleted, the
    // view was re-read (field -1); or a field of the current row received a value (its index).
    Signal<int> dataChanged;
    // Rows were added, removed or re-read: views of the rows (grids) rebuild.
    Signal<> rowsChanged;
    // The row being edited or inserted is about to be stored or settled: controls that hold
    // typed text write it into the row now. A subscriber that refuses throws engine::Abort.
    Signal<> aboutToStore;
    // The view is being destroyed: whatever is bound to it lets go now.
    Signal<> goingAway;

protected:
    // Which rows a view reads: all of them or those whose field `where` equals `key`, in table
    // order or the given order. Queries replace it.
    struct Selection {
        int where = -1;
        QString key;
        bool trimmed = false;  // the field is compared without leading and trailing blanks
        bool narrowingIsFilter = false;  // the filter accepts exactly what the narrowing selects
        OrderBy order;
        bool keyedOrder = false;  // every row in a kept order: the ids are read from its keys (orderkeys.h)
    };
    virtual Selection selection();
    virtual const TableDef& resolveTable();
    void requireWritable(Privilege p) const;
    bool readOnly_ = false;

private:
    // Transactions: a view that changes inside one keeps what it was before (to go back to on
    // rollback) and holds its announcements until the end.
    struct State {
        bool loaded = false;
        RowIds ids;
        bool sparse = false;
        int cur = 0;
        bool bof = true, eof = true;
        Mode mode = Mode::Inactive;
        QVector<QString> buffer, stored;
        QVector<bool> changed;
        bool modified = false;
        qint64 insertReturn = 0;
        Selection selected;
        Filter selectedFilter;
    };
    struct Announcements {
        bool mode = false;
        Mode modeBefore = Mode::Inactive;
        bool rows = false;
        bool allData = false;
        QVector<int> fields;
    };
    void beginChange();
    void transactionEnded(bool committed) noexcept override;
    void announceChanges() override;
    void announceRows();
    void announceData(int field);
    // Reads one row afresh; false when storage no longer has it.
    bool readRow(qint64 id, QVector<QString>& values) const;
    void writeRow(qint64& id);

    void setMode(Mode m);
    void requireOpen() const;
    void requireEditing() const;
    void startNew(bool atEnd);
    // Runs the before-leave hook when there is a current row to leave.
    void leave();
    // Fixes the selection anew and shows it from its first row, browsing (open and reopen).
    void readFromStart();
    // Reads the rows of the selection fixed at opening or refreshing.
    void load();
    // Reads the rows when an opened view is first asked for them (see open()).
    void ensureLoaded() const {
        if (!loaded_ && mode_ != Mode::Inactive)
            const_cast<Dataset*>(this)->loadDeferred();
    }
    void loadDeferred();
    // Row ids read in one statement; row ids not read yet, and places found empty in storage.
    static constexpr int kIdBlock = 256;
    // Rows read by one statement on a cache miss: looked up by row id, or as one stretch of row ids.
    static constexpr int kFetchBlock = 64;
    static constexpr int kStretchBlock = 256;
    static constexpr qint64 kUnread = RowIds::kUnread, kGone = -2;
    // The row id of a shown row, read with its stretch when it has not been read yet.
    qint64 idAt(int row) const {
        const qint64 id = ids_.at(row);
        return id == kUnread ? const_cast<Dataset*>(this)->readIds(row) : id;
    }
    qint64 readIds(int row);
    // Reads every row id not read yet.
    void readAllIds();
    void bindSelection(Statement& q, int& next) const;
    int requireField(const QString& name) const;
    // Values of a shown row: the edit buffer for the row being changed, else the row cache,
    // which reads the row from storage on a miss.
    QVector<QString> rowValues(int row) const;
    // One value of a shown row, the same way.
    QString cell(int row, int field) const;
    // The cached values of a stored row, read from storage on a miss; valid until the view
    // reads or changes rows again.
    const RowCache::Row& cachedRow(int row) const;
    void fetchBlock(int row) const;
    void remember(qint64 id, const QVector<QString>& values) const;
    enum class Sql { Rows, Ids, RowsById, RowById, RowsInRange, IdsPage, IdsAfter, IdsBefore, IdsFromEnd, Count };
    const QString& sql(Sql kind, int where = -1, bool matchEmpty = false, OrderBy order = {},
                       bool trimmed = false, bool keyed = false) const;
    // Runs a statement of the view's selection that reads one integer per row (row ids, or a
    // count), with these parameters after the compared text.
    qint64 storedCount() const;
    QVector<qint64> readIntegers(Sql kind, std::initializer_list<qint64> more = {}) const;

    Database& db_;
    QString fileName_;
    const TableDef* table_ = nullptr;
    Filter filter_;
    Check filterCheck_ = Check::EveryRow;
    QString narrowField_;
    std::function<QString()> narrowValue_;
    bool narrowTrimmed_ = false;

    Mode mode_ = Mode::Inactive;
    // Whether ids_ holds the rows of the open view; the selection and the filter they are read
    // with, as they were when the view was opened or refreshed.
    bool loaded_ = false;
    Selection selected_;
    Filter selectedFilter_;
    // Row ids of the shown rows, in view order; 0 marks a new row not yet stored, kUnread a row
    // whose id is read when it is first wanted (sparse_: while any is), kGone a place that storage
    // no longer filled when its stretch was read. While ids are unread, new rows sit only at the
    // end, so that every other place is the row's place in storage's order. Only the ids read
    // are kept (places not read yet cost nothing, rowids.h): values are read on demand and a
    // bounded number of rows is kept in the cache, so opening a view of a million rows costs
    // what opening one of a thousand does.
    RowIds ids_;
    bool sparse_ = false;
    // Rows kept in a view's cache; a grid shows a few dozen, and a unit's detail lists fit whole.
    static constexpr int kCacheLimit = 4096;
    mutable RowCache cache_{kCacheLimit};
    mutable qint64 lastId_ = 0;  // the row cachedRow() found last, while the cache is unchanged
    mutable const RowCache::Row* lastRow_ = nullptr;
    mutable quint64 lastChange_ = 0;
    mutable QHash<quint64, QString> sql_;  // statement texts of this view, by shape
    int cur_ = 0;
    bool bof_ = true;
    bool eof_ = true;

    QVector<QString> buffer_;           // edit buffer of the current row
    QVector<QString> stored_;           // the row as storage held it when the edit began
    QVector<bool> changed_;             // fields written in this edit
    mutable quint64 cacheRollbacks_ = 0;  // rollbacks of the database the cache has seen
    std::optional<State> before_;       // state at the start of the running transaction
    Announcements pending_;
    mutable QVector<QString> current_;  // what record() last handed out while browsing
    bool modified_ = false;
    qint64 insertReturn_ = 0;           // the row that was current before a new row started
};

}  // namespace engine
