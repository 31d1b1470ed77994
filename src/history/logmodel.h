#pragma once
// The rows of the change-log window: the entries a filter selects, newest first, read a page
// at a time as the grid scrolls down to them.

#include "data/unitnumbers.h"
#include "engine/changelog_reader.h"

#include <QAbstractTableModel>
#include <vector>

namespace engine {
class Database;
}

namespace history {

class LogModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit LogModel(engine::Database& db, QObject* parent = nullptr);

    // Reads the first page of what the filter selects (an engine::Error when storage fails).
    void setFilter(const engine::changelog::Filter& filter);
    const engine::changelog::Filter& filter() const { return filter_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The column titles and one entry's cells, as shown (also what the CSV file holds): the
    // table as the windows name it, the unit by its number (its key is the cell's tooltip).
    static QStringList titles();
    QStringList cells(const engine::changelog::Entry& e) const;
    static constexpr int kTableColumn = 5;
    static constexpr int kUnitColumn = 6;
    static constexpr int kChangesColumn = 9;  // 異動內容
    static constexpr int kLoginColumn = 10;   // 登入: a server's login, empty on a file
    const engine::changelog::Entry& entry(int row) const { return entries_.at(size_t(row)); }

    static constexpr int kPage = 200;

private:
    engine::Database& db_;
    engine::changelog::Filter filter_;
    std::vector<engine::changelog::Entry> entries_;
    bool more_ = false;
    mutable data::UnitNumbers numbers_;
};

}  // namespace history
