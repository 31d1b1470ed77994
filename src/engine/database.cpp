#include "engine/database.h"

#include "engine/error.h"
#include "engine/knownfiles.h"
#include "engine/leftovers.h"
#include "engine/orderkeys.h"
#include "engine/storagefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// Whether the storage behind the connection holds any table of the schema (its steps' too).
bool holdsAnyTable(const Dialect& dialect, const QSqlDatabase& db, const Schema& schema) {
    for (const auto& table : schema.tables())
        if (!dialect.columns(db, table.name()).isEmpty())
            return true;
    for (const auto& step : schema.steps())
        for (const auto& table : step.tables)
            if (!dialect.columns(db, table.name()).isEmpty())
                return true;
    return false;
}

}  // namespace

Database::Database(const Location& where, const Schema& schema)
    : schema_(schema), dialect_(makeDialect(where)), location_(where), path_(where.path),
      connectionName_(QStringLiteral("dalou-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      changeLog_(std::make_unique<ChangeLog>(*this)) {}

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
    if (!where.isFile()) {
        std::unique_ptr<Database> db(new Database(where, schema));
        db->connect();
        db->requireOurTables();
        db->dialect_->upgradeStorage(db->connection(), schema);
        return db;
    }
    // Look at the file before connecting: a file that is not ours is left exactly as it is,
    // and a read-only one is reported now rather than at the first store (and leaves no
    // read-only side files behind).
    storagefile::requireRegularFile(where.path);
    storagefile::requireOurs(where.path, schema);
    storagefile::requireWritable(where.path);
    std::unique_ptr<Database> db(new Database(where, schema));
    db->connect();
    if (const QString why = db->dialect_->prepareStorage(db->connection(), false); !why.isEmpty())
        db->fail(why);
    orderkeys::repairIfWrittenElsewhere(*db);
    knownfiles::remember(where.path);
    return db;
}

QStringList Database::create(const Location& where, const Schema& schema, const std::function<void(Database&)>& fill) {
    if (!where.isFile()) {
        createOnServer(where, schema, fill);
        return {};
    }
    const QFileInfo info(where.path);
    if (info.exists() || info.isSymLink())
        throw Error(QStringLiteral("資料庫檔案已經存在，不會覆寫：%1").arg(where.path));
    storagefile::makePrivateFolders(info.absolutePath());
    leftovers::removeStaleTemporaries(where.path);
    // The database is built under a temporary name in the same folder and renamed into place
    // once complete, so an interrupted creation never leaves a half-made file at the path.
    // mkstemp makes the file owner-only (600): the database holds national ID numbers. The
    // lock on it tells a later creation that this one is still running.
    QByteArray temp = leftovers::temporaryPattern(where.path);
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        throw Error(QStringLiteral("無法建立資料庫檔案：%1（%2）").arg(where.path, QString::fromLocal8Bit(std::strerror(errno))));
    leftovers::lockTemporary(fd);
    const QString tempPath = QFile::decodeName(temp);
    QStringList moved;
    try {
        {
            std::unique_ptr<Database> db(new Database({where.backend, tempPath}, schema));
            db->connect();
            db->makeTables(fill);
            // Made in rollback-journal mode (a large first fill is written once, not twice);
            // named in the mode every open sets.
            if (const QString why = db->dialect_->prepareStorage(db->connection(), false); !why.isEmpty())
                db->fail(why);
        }
        storagefile::syncToDisk(tempPath);
        moved = leftovers::moveAsideBeforeCreating(where.path);
        if (!storagefile::renameNoReplace(tempPath, where.path))
            throw Error(QStringLiteral("資料庫檔案已經存在，不會覆寫：%1").arg(where.path));
        storagefile::syncToDisk(info.absolutePath());
        knownfiles::remember(where.path);
    } catch (...) {
        QFile::remove(tempPath);
        for (const QString& side : leftovers::sideFiles(tempPath))
            QFile::remove(side);
        ::close(fd);
        throw;
    }
    ::close(fd);
    return moved;
}

bool Database::exists(const Location& where, const Schema& schema) {
    if (where.isFile())
        return QFileInfo::exists(where.path) || QFileInfo(where.path).isSymLink();
    std::unique_ptr<Database> db(new Database(where, schema));
    db->connect();
    return holdsAnyTable(*db->dialect_, db->connection(), schema);
}

void Database::createOnServer(const Location& where, const Schema& schema,
                              const std::function<void(Database&)>& fill) {
    std::unique_ptr<Database> db(new Database(where, schema));
    db->connect();
    // A server database already holding any of the tables is left exactly as it is.
    if (holdsAnyTable(*db->dialect_, db->connection(), schema))
        throw Error(QStringLiteral("資料庫已經有本系統的資料表，不會覆寫：%1").arg(where.path));
    db->makeTables(fill);
}

void Database::makeTables(const std::function<void(Database&)>& fill) {
    if (const QString why = dialect_->prepareStorage(connection(), true); !why.isEmpty())
        fail(why);
    // Tables are made in a transaction like rows: until the commit no other connection sees
    // them, and a failure (or a lost connection) leaves the storage as it was.
    Transaction tx(*this);
    // The steps' beginning first: on a server, the tables then belong to the owning role.
    for (const QString& sql : dialect_->beginSchemaSteps())
        exec(sql);
    for (const auto& table : schema_.tables())
        for (const QString& sql : dialect_->createTable(table))
            exec(sql);
    applySteps(0);
    if (fill)
        fill(*this);
    tx.commit();
    version_ = schema_.version();
}

void Database::applySteps(int from) {
    const auto& steps = schema_.steps();
    for (size_t i = size_t(from); i < steps.size(); ++i) {
        for (const TableDef& table : steps[i].tables)
            for (const QString& sql : dialect_->createTable(table))
                exec(sql);
        for (const IndexDef& index : steps[i].indexes) {
            const TableDef* table = schema_.find(index.table);
            if (!table)
                throw Error(QStringLiteral("找不到資料表：%1").arg(index.table));
            makeIndex(*table, index);
        }
        if (steps[i].fill)
            steps[i].fill(*this);
    }
    for (const QString& sql : dialect_->writeSchemaVersion(schema_.version()))
        exec(sql);
}

void Database::makeIndex(const TableDef& table, const IndexDef& index) {
    const Dialect::NamedRelation held = dialect_->relationNamed(connection(), index.name);
    if (held.kind.isEmpty()) {
        exec(dialect_->createIndex(table, index));
        return;
    }
    QStringList fields;
    for (const QString& f : index.fields)
        fields << f.toLower();
    // The index itself, made before (a step applied again to a database whose version was set
    // back by hand): nothing to do.
    if (held.index && held.table == table.name().toLower() && held.columns == fields)
        return;
    const QString what = held.index ? QStringLiteral("%1（資料表 %2 的 %3 欄位）").arg(held.kind, held.table, held.columns.join(u'、'))
                                    : held.kind;
    throw Error(QStringLiteral("資料庫裡已經有名為 %1 的%2，不是本系統要建立的索引（資料表 %3 的 %4 欄位），"
                               "資料庫沒有更新；請把它改名或移走後再開啟一次")
                    .arg(index.name, what, table.name(), index.fields.join(u'、')));
}

QStringList Database::storedColumns(const QString& table) {
    reconnectIfLost();
    return dialect_->columns(connection(), table);
}

const Rights& Database::rights() {
    if (!rights_) {
        reconnectIfLost();
        QSqlDatabase c = connection();
        rights_ = dialect_->readRights(c);
    }
    return *rights_;
}

void Database::upgradeSchema() {
    const int target = schema_.version();
    if (version_ >= target)
        return;
    reconnectIfLost();
    version_ = dialect_->schemaVersion(connection());
    if (version_ >= target)
        return;
    const bool restricted = !rights().unrestricted();
    Transaction tx(*this);
    // Read again under the lock: another connection may have applied the steps meanwhile.
    for (const QString& sql : dialect_->beginSchemaSteps())
        exec(sql);
    const int stored = dialect_->schemaVersion(connection());
    if (stored < target) {
        try {
            applySteps(stored);
        } catch (const Error& e) {
            // A desk's login on a server with roles may not change the tables: the upgrade is
            // the administrator's.
            if (!restricted)
                throw;
            throw Error(e.message() + QStringLiteral("\n資料庫還沒有更新到這個版本，這個登入不能更新它："
                                                     "請系統管理者在伺服器上執行「dalou-admin roles setup」。"));
        }
    }
    tx.commit();
    // Inside an outer transaction the steps are stored only when that one commits.
    version_ = depth_ == 0 ? std::max(stored, target) : -1;
}

void Database::requireOurTables() {
    if (holdsAnyTable(*dialect_, connection(), schema_))
        return;
    throw Error(QStringLiteral("資料庫沒有本系統的資料表，不是本系統的資料庫：%1\n"
                               "若這是新的資料庫，請先執行「dalou-admin init」建立資料表。").arg(path_));
}

QSqlDatabase Database::connection() const { return QSqlDatabase::database(connectionName_, false); }

void Database::connect() {
    QSqlDatabase db = QSqlDatabase::addDatabase(dialect_->driverName(), connectionName_);
    if (!db.isValid())
        throw Error(QStringLiteral("找不到資料庫驅動程式 %1（請安裝 Qt 的 %2 驅動程式）")
                        .arg(dialect_->driverName(), location_.isFile() ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL")));
    dialect_->configure(db, location_);
    if (!db.open())
        fail(db.lastError().driverText() + u' ' + dialect_->errorText(db.lastError()));
    if (const QString why = dialect_->prepareConnection(db); !why.isEmpty())
        fail(why);
    orderkeys::keepOnConnection(*this);
}

void Database::reconnectIfLost() {
    if (depth_ > 0)
        return;
    QSqlDatabase db = connection();
    if (!dialect_->connectionLost(db))
        return;
    // The server went away (restarted, or the network dropped): the statements prepared on the
    // old connection are gone with it. A read still stepping through its rows keeps its own.
    for (auto& same : statements_)
        for (auto& st : same)
            retired_.push_back(std::move(st));
    statements_.clear();
    db.close();
    if (!db.open())
        throw Error(QStringLiteral("與資料庫伺服器的連線中斷，重新連線也沒有成功：%1\n%2")
                        .arg(path_, dialect_->errorText(db.lastError()).trimmed()));
    if (const QString why = dialect_->prepareConnection(db); !why.isEmpty())
        fail(why);
}

void Database::lockForNewKeys(QStringView tableFileName) {
    const TableDef& def = table(tableFileName);
    const QString sql = dialect_->lockForNewKeys(def);
    if (sql.isEmpty())
        return;
    Statement& st = statement(sql);
    exec(st, &def);
    st.finish();
}

bool Database::writeLockedElsewhere() {
    if (depth_ > 0)
        return false;
    reconnectIfLost();
    QSqlDatabase db = connection();
    return dialect_->writeLockedElsewhere(db);
}

void Database::fail(const QString& driverText, const TableDef* table) const {
    QString message = dialect_->describe(driverText, table);
    if (message.startsWith(QStringLiteral("資料庫檔案不是資料庫")) || message.startsWith(QStringLiteral("資料庫正被")))
        message += QStringLiteral("：") + path_;
    else if (!message.contains(path_))
        message += QStringLiteral("（資料庫：%1）").arg(path_);  // which file, or which server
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
    reconnectIfLost();
    QSqlDatabase db = connection();
    const QStringList columns = dialect_->columns(db, def->name());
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
    reconnectIfLost();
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
    reconnectIfLost();
    QSqlQuery q(connection());
    if (!q.exec(sql))
        fail(dialect_->errorText(q.lastError()));
}

void Database::beginTransaction() {
    if (depth_ == 0) {
        exec(dialect_->beginTransaction());
        rollbackPending_ = false;
    }
    ++depth_;
}

void Database::commit() {
    if (depth_ == 0)
        return;
    if (--depth_ > 0)
        return;
    QSqlDatabase db = connection();
    // A server that gave up the transaction would take the COMMIT for a ROLLBACK without an
    // error: the store must fail, not pass for stored.
    const bool abandoned = !rollbackPending_ && dialect_->transactionAbandoned(db);
    if (rollbackPending_ || abandoned) {
        rollbackPending_ = false;
        const bool lost = abandoned && dialect_->connectionLost(db);
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        endTransaction(false);
        if (lost)
            throw Error(QStringLiteral("與資料庫伺服器的連線中斷，這次的操作沒有完成，也沒有寫入任何資料；下一個動作會重新連線"));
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

void Session::setDesk(const Desk& desk) {
    desk_ = desk;
    for (const auto& db : std::as_const(open_))
        db->changeLog().setDesk(desk);
}

Database& Session::addLocalName(const QString& localName, const QString& alias) {
    Database& db = database(alias);
    localNames_.insert(localName, alias);
    return db;
}

Database& Session::database(const QString& name) {
    const QString alias = localNames_.value(name, name);
    const Location where = aliases_.resolve(alias);
    const QString key = where.isFile() ? QFileInfo(where.path).absoluteFilePath() : where.path;
    auto it = open_.find(key);
    if (it != open_.end())
        return **it;
    std::shared_ptr<Database> db = Database::open(where, schema_);
    if (desk_)
        db->changeLog().setDesk(*desk_);
    open_.insert(key, db);
    return *db;
}

}  // namespace engine
