#pragma once
// What start-up says about the database 大樓 once it is reached, before the main window: the
// faults that stop it (the file, its folder or its side files cannot be written, or another
// program holds the write lock) and the warning that lets it go on (others than the owner can
// read or write the file, which holds national ID numbers).

namespace engine { class Database; }

namespace app {

// An engine::Error for a fault that stops start-up; a warning box for files open to others.
void checkDatabaseAtStart(engine::Database& db);

}  // namespace app
