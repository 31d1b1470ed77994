#pragma once
// A read-only view over a select of one table:
//   select * from <table> [where <field> = :<name>] [order by <field> [asc|desc]] [;]
// The statement is parsed, its table and fields checked against the schema, and the compared
// text is always a bound parameter: nothing the operator types becomes SQL.

#include "dataset.h"

namespace engine {

class Query : public Dataset {
public:
    explicit Query(Database& db);

    // Replaces the statement (the query must be closed). An engine::Error when the statement
    // is not of the form above or names an unknown table or field.
    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }
    // The text compared by the where clause.
    void setParam(const QString& value) { param_ = value; }

protected:
    Selection selection() override;
    const TableDef& resolveTable() override;

private:
    QString sql_;
    QString tableName_;
    QString whereField_;
    QString orderField_;
    bool descending_ = false;
    QString param_;
};

}  // namespace engine
