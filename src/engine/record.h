#pragma once
// Read access to one row's values, by field name or index, as text.

#include "tabledef.h"

#include <QString>
#include <QVector>

namespace engine {

class Record {
public:
    Record(const TableDef& table, const QVector<QString>& values) : table_(table), values_(values) {}
    // The value as text; an empty text for a field that was never set. Names ignore case.
    QString text(const QString& fieldName) const { return text(table_.require(fieldName)); }
    QString text(int index) const { return index < values_.size() ? values_.at(index) : QString(); }
    const TableDef& table() const { return table_; }

private:
    const TableDef& table_;
    const QVector<QString>& values_;
};

}  // namespace engine
