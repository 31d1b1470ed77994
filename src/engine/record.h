#pragma once
// Read access to one row's values, by field name or index, as text.

#include "statement.h"
#include "tabledef.h"

#include <QString>
#include <QVector>

namespace engine {

class Record {
public:
    Record(const TableDef& table, const QVector<QString>& values) : table_(table), values_(&values) {}
    // The row a statement stands on, field i in column firstColumn + i. A value becomes text
    // only when it is asked for: a callback that looks at one field converts one field.
    Record(const TableDef& table, const Statement& row, int firstColumn)
        : table_(table), row_(&row), firstColumn_(firstColumn) {}
    // The value as text; an empty text for a field that was never set. Names ignore case.
    QString text(const QString& fieldName) const { return text(table_.require(fieldName)); }
    QString text(int index) const {
        if (row_)
            return index >= 0 && index < table_.fieldCount() ? row_->text(index + firstColumn_) : QString();
        return index < values_->size() ? values_->at(index) : QString();
    }
    const TableDef& table() const { return table_; }

private:
    const TableDef& table_;
    const QVector<QString>* values_ = nullptr;
    const Statement* row_ = nullptr;
    int firstColumn_ = 0;
};

}  // namespace engine
