#pragma once
// The collations every SQLite connection of the program has: BIG5 (code page 950 byte order,
// which is stroke order) and DECIMAL (fixed-point numbers kept as text). They are named only in
// ORDER BY clauses, never in the schema. And the function dalou_big5(text), a text's order key
// (cp950::orderKey, a blob), which the program's own triggers keep (orderkeys.h) and the schema
// never names either. A second connection made without the engine (a benchmark's raw side)
// registers them here to run the engine's own statements.

struct sqlite3;

namespace engine {

void installSqliteCollations(sqlite3* handle);

}  // namespace engine
