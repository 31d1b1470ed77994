#pragma once
// What start-up says about the database 大樓 once it is reached, before the main window: the
// faults that stop it (the file, its folder or its side files cannot be written, or another
// program holds the write lock) and the warning that lets it go on (others than the owner can
// read or write the file, which holds national ID numbers).

#include <memory>

namespace engine { class Database; class PageCheck; }

namespace app {

// An engine::Error for a fault that stops start-up; a warning box for files open to others.
void checkDatabaseAtStart(engine::Database& db);

// For a database file: starts a look over every page (engine::PageCheck) while the program
// works. Damage found is said in an error box naming the file and what to do, and the program
// then ends (status 1), before work is typed into a damaged file. Null for a server database.
std::unique_ptr<engine::PageCheck> startPageCheck(engine::Database& db);

}  // namespace app
