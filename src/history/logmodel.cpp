/*
 * Holds change-log entries in memory and serves them to a Qt view as a read-only table. setFilter
 * replaces the rows with a first page; the view then asks canFetchMore and calls fetchMore to
 * append older ones. Both reads judge by the size of the page whether more may follow and keep the
 * answer in more_. The text of a displayed cell comes from cells, so a caller that writes entries
 * elsewhere gets the same text as the grid.
 */
#include "history/logmodel.h"

#include "history/tabletitles.h"

#include "engine/database.h"

namespace history {

LogModel::LogModel(engine::Database& db, QObject* parent) : QAbstractTableModel(parent), db_(db), numbers_(db) {}

void LogModel::setFilter(const engine::changelog::Filter& filter) {
    engine::changelog::Filter page = filter;
    page.before = 0;
    page.limit = kPage;
    // Read before the reset begins: if this throws, the old filter and rows stay and no view is
    // left inside an unfinished reset.
    std::vector<engine::changelog::Entry> read = engine::changelog::read(db_, page);
    beginResetModel();
    filter_ = filter;
    entries_ = std::move(read);
    // A full page means more may follow. When the filter selects exactly 200 entries this is true,
    // and the next fetch reads 0 rows and ends the paging.
    more_ = entries_.size() == size_t(kPage);
    endResetModel();
}

int LogModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(entries_.size()); }

int LogModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(titles().size()); }

QStringList LogModel::titles() {
    return {QStringLiteral("時間"), QStringLiteral("電腦"), QStringLiteral("使用者"), QStringLiteral("程式"),
            QStringLiteral("位址"), QStringLiteral("資料表"), QStringLiteral("戶號"), QStringLiteral("索引二"),
            QStringLiteral("動作"), QStringLiteral("異動內容"), QStringLiteral("登入")};
}

QStringList LogModel::cells(const engine::changelog::Entry& e) const {
    // A unit no longer there (deleted) is named by its key.
    const QString number = numbers_.of(e.unitKey);
    return {engine::changelog::localRocTime(e.at), e.host, e.user, e.program, e.client, tableTitle(e.table),
            number.isEmpty() ? e.unitKey : number, e.rowKey,
            e.action, engine::changelog::describe(db_.schema().find(e.table), e.action, e.changes), e.login};
}

QVariant LogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(entries_.size()))
        return {};
    const engine::changelog::Entry& e = entries_[size_t(index.row())];
    // The two tooltips with a text of their own must come before the general branch below, which
    // answers a tooltip with the cell's shown text.
    if (role == Qt::ToolTipRole && index.column() == kUnitColumn)
        return e.unitKey.isEmpty() ? QVariant() : QVariant(QStringLiteral("索引 %1").arg(e.unitKey));
    if (role == Qt::ToolTipRole && index.column() == kTableColumn)
        return e.table;
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return cells(e).value(index.column());
    return {};
}

QVariant LogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return titles().value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool LogModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && more_; }

void LogModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !more_ || entries_.empty())
        return;
    engine::changelog::Filter page = filter_;
    // Paging goes on from the id of the last row held, not from a row count, so entries logged
    // meanwhile do not shift the next page.
    page.before = entries_.back().id;
    page.limit = kPage;
    std::vector<engine::changelog::Entry> read;
    try {
        read = engine::changelog::read(db_, page);
    } catch (...) {
        more_ = false;  // a failing read stops the paging; the rows read stay
        throw;
    }
    more_ = read.size() == size_t(kPage);
    if (read.empty())
        return;
    // Both ends of the range are inclusive: with 200 rows held and 50 read it is 200 to 249.
    beginInsertRows({}, int(entries_.size()), int(entries_.size() + read.size()) - 1);
    for (auto& e : read)
        entries_.push_back(std::move(e));
    endInsertRows();
}

}  // namespace history
