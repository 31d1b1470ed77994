/*
 * Counts a table's rows by running the dialect's count statement and reading one number, and
 * finishes the statement on success and failure alike.
 */
#include "engine/tablecount.h"

#include "engine/database.h"
#include "engine/statement.h"

namespace engine {

int storedRowCount(Database& db, QStringView tableFileName) {
    const TableDef& table = db.table(tableFileName);
    Statement& st = db.statement(db.dialect().countRows(table));
    int n = 0;
    try {
        db.exec(st, &table);
        if (st.next())
            n = int(st.integer(0));
    } catch (...) {
        // Without this a failed read would leave the run unfinished.
        st.finish();
        throw;
    }
    st.finish();
    return n;
}

}  // namespace engine
