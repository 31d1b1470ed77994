#pragma once
// A connection to one storage location, with the schema it is expected to hold.

#include "aliases.h"
#include "changelog.h"
#include "dialect.h"
#include "rights.h"
#include "tabledef.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

// A view that changed during a transaction. When the outermost transaction ends it is told
// in two rounds: first every participant settles its state (kept on commit, put back as it
// was before the transaction on rollback), then every participant tells its listeners.
class TransactionParticipant {
public:
    virtual void transactionEnded(bool committed) noexcept = 0;
    virtual void announceChanges() = 0;

protected:
    ~TransactionParticipant() = default;
};

class Database {
public:
    // Opens existing storage. A missing file, something else than a file at the path, a file
    // that is not one of this program's databases and a read-only file or folder are each an
    // engine::Error that says so; a file that is not ours is not changed in any way.
    static std::unique_ptr<Database> open(const Location& where, const Schema& schema);
    // Creates new storage holding every table of the schema, empty. Refuses to touch a file
    // that already exists. The file is readable by its owner only (it holds ID numbers), in a
    // folder created owner-only; it appears at its path only once complete. When fill is given,
    // it writes the first rows within the transaction that creates the tables: the storage
    // appears with its tables and rows together, and an exception from fill leaves nothing.
    // A file gets its name in write-ahead-log mode, as opening leaves it. Side files of an
    // earlier database left at the path (-wal, -shm, -journal) are moved aside first, so they
    // are never applied to the new file; the returned lines say what was moved, for the
    // operator. Temporary files of an earlier creation that was killed are removed.
    static QStringList create(const Location& where, const Schema& schema,
                              const std::function<void(Database&)>& fill = {});
    // Whether something is there to open: a file (or link) at the path, or on a server a
    // database already holding any of the schema's tables (an engine::Error when the server
    // cannot be reached).
    static bool exists(const Location& where, const Schema& schema);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const Schema& schema() const { return schema_; }
    const Dialect& dialect() const { return *dialect_; }
    // The file of an SQLite database, or the connection text of a server database.
    const QString& path() const { return path_; }
    const Location& location() const { return location_; }

    // The change log this connection writes (see changelog.h): the desk is handed over once at
    // start-up, through the session or here.
    ChangeLog& changeLog() { return *changeLog_; }

    // The definition of a table named as the windows name it ("house1.DB"). An engine::Error
    // names the table when the schema or the storage lacks it or one of its fields.
    const TableDef& table(QStringView fileName);

    // A prepared statement for the SQL text, prepared once and reused. A statement still
    // stepping through a result is never handed out again: a read made while another read of
    // the same text is running (a filter callback that reads) gets a statement of its own.
    Statement& statement(const QString& sql);
    // Runs a statement; a failure is an engine::Error with the storage's reason.
    void exec(Statement& statement, const TableDef* table = nullptr);
    void exec(const QString& sql);

    // The columns storage holds for a table, lower case (a schema step adding a field reads
    // whether an older database has it).
    QStringList storedColumns(const QString& table);

    // What this connection's login may change, read from the storage at the first call (a
    // login's roles are taken as they were when the program started).
    const Rights& rights();

    // Brings the storage up to the schema's version: the steps it has not had yet (the
    // program's own tables, added to a database made earlier or imported) are applied in one
    // transaction, which another connection doing the same waits for. Cheap once done; call it
    // before using a table of a step. A database of a later version is left as it is.
    void upgradeSchema();

    // Inside a transaction that reads which keys of a table are free and then writes one:
    // another connection doing the same for the table waits until this transaction ends.
    void lockForNewKeys(QStringView tableFileName);

    // Whether another program holds the write lock now (waits a moment for it to go).
    bool writeLockedElsewhere();

    // Transactions nest: only the outermost commit reaches storage, and any rollback undoes
    // the whole outermost transaction.
    void beginTransaction();
    void commit();
    void rollback();
    int transactionDepth() const { return depth_; }
    // Counts the transactions rolled back so far: what a view read before one may be gone.
    quint64 rollbacks() const { return rollbacks_; }

    // Views changing inside a transaction take part in it (see TransactionParticipant).
    // Enlisting outside a transaction, or twice, does nothing.
    void enlist(TransactionParticipant* view);
    void delist(TransactionParticipant* view);

private:
    Database(const Location& where, const Schema& schema);
    static void createOnServer(const Location& where, const Schema& schema,
                               const std::function<void(Database&)>& fill);
    // Makes the storage's settings and every table of the schema, then runs fill, all in one
    // transaction on this fresh, empty storage.
    void makeTables(const std::function<void(Database&)>& fill);
    void requireOurTables();
    // Applies the schema's steps from `from` on and records the version, inside a transaction
    // that has run the dialect's beginSchemaSteps().
    void applySteps(int from);
    // Makes a step's index, where storage holds nothing of its name; the index made before is
    // left as it is, and anything else of that name (a table, a view, another index) is an
    // engine::Error that names it.
    void makeIndex(const TableDef& table, const IndexDef& index);
    QSqlDatabase connection() const;
    void connect();
    // At the start of an action outside a transaction: opens the connection again when the
    // server dropped it, or says clearly that it cannot.
    void reconnectIfLost();
    [[noreturn]] void fail(const QString& driverText, const TableDef* table = nullptr) const;
    void endTransaction(bool committed);

    Schema schema_;
    std::unique_ptr<Dialect> dialect_;
    Location location_;
    QString path_;
    QString connectionName_;
    QHash<QString, std::vector<std::shared_ptr<Statement>>> statements_;
    std::vector<std::shared_ptr<Statement>> retired_;  // of a lost connection
    QHash<QString, bool> checkedTables_;
    QHash<QString, const TableDef*> byFileName_;  // names as views give them, once checked
    std::optional<Rights> rights_;
    int version_ = -1;  // the schema version known to be in storage; -1 until read
    int depth_ = 0;
    bool rollbackPending_ = false;
    quint64 rollbacks_ = 0;
    std::vector<TransactionParticipant*> participants_;
    std::vector<TransactionParticipant*> announcing_;
    std::unique_ptr<ChangeLog> changeLog_;
};

// Commits on commit(), rolls back when left without it (an exception on the way out).
class Transaction {
public:
    explicit Transaction(Database& db) : db_(db) { db_.beginTransaction(); }
    ~Transaction() {
        if (!done_) {
            try { db_.rollback(); } catch (...) {}
        }
    }
    void commit() { db_.commit(); done_ = true; }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database& db_;
    bool done_ = false;
};

// The databases of one program run, reached by name: an alias, or a local name that a
// connection gives to an alias ("house" for 大樓). All names for one storage share one
// connection, so one transaction can span views opened under either name.
class Session {
public:
    Session(AliasTable aliases, Schema schema);
    ~Session();

    // The desk every database of the session writes into its change log, now and when opened.
    void setDesk(const Desk& desk);

    // Gives `localName` to the storage of `alias` and connects it at once.
    Database& addLocalName(const QString& localName, const QString& alias);
    // The database a name reaches, connected on first use. Unknown names are an engine::Error.
    Database& database(const QString& name);
    const Schema& schema() const { return schema_; }

private:
    AliasTable aliases_;
    Schema schema_;
    QHash<QString, QString> localNames_;               // local name -> alias
    QHash<QString, std::shared_ptr<Database>> open_;    // storage path -> connection
    std::optional<Desk> desk_;
};

}  // namespace engine
