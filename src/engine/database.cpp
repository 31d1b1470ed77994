#include "engine/database.h"

#include "engine/error.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

Database::Database(const Location& where, const Schema& schema)
    : schema_(schema), dialect_(makeSqliteDialect()), path_(where.path),
      connectionName_(QStringLiteral("dalou-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

Database::~Database() {
    statements_.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isOpen()) {
            if (depth_ > 0)
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

std::unique_ptr<Database> Database::open(const Location& where, const Schema& schema) {
    if (!QFileInfo(where.path).isFile())
        throw Error(QStringLiteral("找不到資料庫檔案：%1").arg(where.path));
    std::unique_ptr<Database> db(new Database(where, schema));
    db->connect(true);
    return db;
}

void Database::create(const Location& where, const Schema& schema) {
    if (QFileInfo::exists(where.path))
        throw Error(QStringLiteral("資料庫檔案已經存在，不會覆寫：%1").arg(where.path));
    const QFileInfo info(where.path);
    if (!QDir().mkpath(info.absolutePath()))
        throw Error(QStringLiteral("無法建立資料夾：%1").arg(info.absolutePath()));
    // Create the file ourselves, owner-only, and only if it is still absent: the database
    // holds national ID numbers.
    const QByteArray native = QFile::encodeName(where.path);
    int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        throw Error(QStringLiteral("無法建立資料庫檔案：%1").arg(where.path));
    ::close(fd);
    try {
        std::unique_ptr<Database> db(new Database(where, schema));
        db->connect(false);
        Transaction tx(*db);
        for (const auto& table : schema.tables())
            for (const QString& sql : db->dialect().createTable(table))
                db->exec(sql);
        tx.commit();
    } catch (...) {
        QFile::remove(where.path);
        QFile::remove(where.path + QStringLiteral("-wal"));
        QFile::remove(where.path + QStringLiteral("-shm"));
        throw;
    }
}

void Database::connect(bool mustExist) {
    QSqlDatabase db = QSqlDatabase::addDatabase(dialect_->driverName(), connectionName_);
    if (!db.isValid())
        throw Error(QStringLiteral("找不到資料庫驅動程式 %1（請安裝 Qt 的 SQLite 驅動程式）").arg(dialect_->driverName()));
    db.setDatabaseName(path_);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    if (!db.open())
        fail(db.lastError().driverText() + u' ' + db.lastError().databaseText());
    dialect_->prepareConnection(db);
    // The first read finds out whether the file is a database at all.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        fail(probe.lastError().databaseText());
    probe.finish();
    // Write-ahead log: a crash never leaves half a store; FULL syncs every commit to disk.
    if (!probe.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
        fail(probe.lastError().databaseText());
    probe.finish();
    probe.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    Q_UNUSED(mustExist);
}

void Database::fail(const QString& driverText, const TableDef* table) const {
    QString message = dialect_->describe(driverText, table);
    if (message.startsWith(QStringLiteral("資料庫檔案不是資料庫")) || message.startsWith(QStringLiteral("資料庫正被")))
        message += QStringLiteral("：") + path_;
    throw Error(message);
}

const TableDef& Database::table(QStringView fileName) {
    // Views name their table on every opening: remember each name once it has been checked.
    if (auto known = byFileName_.constFind(fileName.toString()); known != byFileName_.constEnd())
        return **known;
    const TableDef* def = schema_.find(fileName);
    if (!def)
        throw Error(QStringLiteral("找不到資料表：%1").arg(fileName.toString()));
    if (checkedTables_.contains(def->name())) {
        byFileName_.insert(fileName.toString(), def);
        return *def;
    }
    // The storage must really hold the table with every field, as the definitions say.
    QSqlQuery info(QSqlDatabase::database(connectionName_, false));
    if (!info.exec(dialect_->listColumns(def->name())))
        fail(info.lastError().databaseText());
    QStringList columns;
    while (info.next())
        columns << info.value(1).toString().toLower();
    if (columns.isEmpty())
        throw Error(QStringLiteral("找不到資料表：%1（資料庫 %2）").arg(fileName.toString(), path_));
    for (const auto& f : def->fields())
        if (!columns.contains(f.name.toLower()))
            throw Error(QStringLiteral("資料表 %1 缺少欄位 %2（資料庫 %3）").arg(def->name(), f.name, path_));
    checkedTables_.insert(def->name(), true);
    byFileName_.insert(fileName.toString(), def);
    return *def;
}

Statement& Database::statement(const QString& sql) {
    std::vector<std::shared_ptr<Statement>>& same = statements_[sql];
    for (const auto& st : same)
        if (!st->busy())
            return *st;
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    same.push_back(dialect_->prepare(db, sql));
    return *same.back();
}

void Database::exec(Statement& statement, const TableDef* table) {
    if (!statement.exec())
        fail(statement.error(), table);
}

void Database::exec(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(connectionName_, false));
    if (!q.exec(sql))
        fail(q.lastError().databaseText());
}

void Database::beginTransaction() {
    if (depth_ == 0) {
        // Take the write lock at once, so a store never fails half-way for want of it.
        exec(QStringLiteral("BEGIN IMMEDIATE"));
        rollbackPending_ = false;
    }
    ++depth_;
}

void Database::commit() {
    if (depth_ == 0)
        return;
    if (--depth_ > 0)
        return;
    if (rollbackPending_) {
        rollbackPending_ = false;
        QSqlQuery(QSqlDatabase::database(connectionName_, false)).exec(QStringLiteral("ROLLBACK"));
        endTransaction(false);
        throw Error(QStringLiteral("資料庫交易中有一步失敗，整筆交易已復原，沒有寫入任何資料"));
    }
    try {
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        QSqlQuery(QSqlDatabase::database(connectionName_, false)).exec(QStringLiteral("ROLLBACK"));
        endTransaction(false);
        throw;
    }
    endTransaction(true);
}

void Database::rollback() {
    if (depth_ == 0)
        return;
    if (--depth_ > 0) {
        rollbackPending_ = true;
        return;
    }
    rollbackPending_ = false;
    // The views go back to what storage holds even when the rollback itself reports a fault
    // (a failed COMMIT has already ended the transaction).
    QSqlQuery(QSqlDatabase::database(connectionName_, false)).exec(QStringLiteral("ROLLBACK"));
    endTransaction(false);
}

void Database::enlist(TransactionParticipant* view) {
    if (depth_ == 0 || std::find(participants_.begin(), participants_.end(), view) != participants_.end())
        return;
    participants_.push_back(view);
}

void Database::delist(TransactionParticipant* view) {
    std::replace(participants_.begin(), participants_.end(), view, static_cast<TransactionParticipant*>(nullptr));
    std::replace(announcing_.begin(), announcing_.end(), view, static_cast<TransactionParticipant*>(nullptr));
}

void Database::endTransaction(bool committed) {
    if (!committed)
        ++rollbacks_;
    std::vector<TransactionParticipant*> ended;
    ended.swap(participants_);
    for (TransactionParticipant* p : ended)
        if (p)
            p->transactionEnded(committed);
    // Listeners may start the next transaction, or close a window and with it a view.
    const size_t from = announcing_.size();
    announcing_.insert(announcing_.end(), ended.begin(), ended.end());
    std::exception_ptr first;
    for (size_t i = from; i < announcing_.size(); ++i) {
        if (TransactionParticipant* p = announcing_[i]) {
            try {
                p->announceChanges();
            } catch (...) {
                if (!first)
                    first = std::current_exception();
            }
        }
    }
    announcing_.resize(from);
    if (first)
        std::rethrow_exception(first);
}

// --- Session ---------------------------------------------------------------------------------

Session::Session(AliasTable aliases, Schema schema) : aliases_(std::move(aliases)), schema_(std::move(schema)) {}

Session::~Session() = default;

Database& Session::addLocalName(const QString& localName, const QString& alias) {
    Database& db = database(alias);
    localNames_.insert(localName, alias);
    return db;
}

Database& Session::database(const QString& name) {
    const QString alias = localNames_.value(name, name);
    const Location where = aliases_.resolve(alias);
    const QString key = QFileInfo(where.path).absoluteFilePath();
    auto it = open_.find(key);
    if (it != open_.end())
        return **it;
    std::shared_ptr<Database> db = Database::open(where, schema_);
    open_.insert(key, db);
    return *db;
}

}  // namespace engine
