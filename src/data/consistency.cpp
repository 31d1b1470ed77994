/*
 * Checks a database for damage, values that do not fit their fields and records that contradict
 * each other, and repairs the few kinds that have one clear answer. A Checker reads whole tables
 * into memory as text, and the checks compare those copies and collect findings. The repair shares
 * the loading and the rules for held numbers with the check, but writes only the status fields of
 * the two number pools and the file's permissions. Tables must be loaded before a check looks for
 * them, and a check skips a table that could not be read.
 */
#include "consistency.h"

#include "data/idnumber.h"
#include "data/tables.h"
#include "engine/changelog_reader.h"
#include "engine/cp950.h"
#include "engine/database.h"
#include "engine/decimal.h"
#include "engine/error.h"
#include "engine/fieldvalue.h"
#include "engine/rowwriter.h"
#include "engine/storagefile.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>

namespace data {
namespace {

using Kind = Finding::Kind;

// The two words a pool's status field may hold. They are compared with stored data and also
// written by the repair, so changing one changes what counts as valid in existing databases.
const QString kIdle = QStringLiteral("閒置");
const QString kInUse = QStringLiteral("使用中");

// Every row of one table in table order: storage row id and the fields as text.
struct Rows {
    // Borrowed from the database, not owned, so a Rows must not outlive the database it was read
    // from.
    const engine::TableDef* def = nullptr;
    // Runs parallel to values: ids[r] is the storage id of the row whose fields are values[r].
    // Findings and updates use the id, the checks use the index r.
    std::vector<qint64> ids;
    std::vector<QStringList> values;

    int field(const char* name) const { return def->require(QString::fromLatin1(name)); }
    const QString& at(size_t row, int field) const { return values[row][field]; }
    size_t size() const { return ids.size(); }
};

// One pool with the field of the records that hold its numbers.
struct PoolFields {
    // The first three names describe the pool's own table and fields, the holder names the table
    // and field where a number is used. All are plain literals, turned into QString at each use.
    const char* pool;
    const char* number;
    const char* status;
    const char* holderTable;
    const char* holderField;
    const char* what;  // 戶號 / 車位編號
};

// Unit numbers are planned in house9 and used by house1.A005, parking numbers are planned in
// house8 and used by house5.E003. Both the check and the repair loop over this list, so a row
// added here is also repaired.
const PoolFields kPools[] = {
    {"house9", "I001", "I002", "house1", "A005", "戶號"},
    {"house8", "H001", "H002", "house5", "E003", "車位編號"},
};

// Loads each table at most once and keeps it until the object is destroyed. The std::map members
// matter: pointers and references to their entries stay valid while further tables are loaded,
// which find, statusChanges and leftByDelete rely on.
class Checker {
public:
    explicit Checker(engine::Database& db) : db_(db) {}

    // Call it once per Checker, since the findings are moved out at the end.
    std::vector<Finding> run() {
        checkIntegrity();
        // Only a file has permissions to look at. These findings are marked repairable because
        // repairConsistency calls makePrivate on the same path.
        if (db_.location().isFile())
            for (const QString& line : engine::storagefile::exposure(db_.path()))
                add({Kind::Permissions, QString(), 0, QString(), line, true});
        // Everything is loaded before the first comparison, because find returns null for a table
        // not loaded yet and the checks would then skip it silently.
        for (const engine::TableDef& table : db_.schema().tables())
            load(table.name());
        for (const auto& [name, rows] : tables_)
            checkValues(rows);
        checkUnits();
        checkDrift();
        for (const PoolFields& pool : kPools)
            checkPool(pool);
        sortFindings(findings_);
        return std::move(findings_);
    }

    // The status each pool row should have, for the rows whose stored status differs from it.
    struct StatusChange {
        // Points into the Checker's loaded tables, so a StatusChange is valid only as long as the
        // Checker that returned it.
        const Rows* rows;
        size_t row;
        int statusField;
        QString from, to, number;
    };
    // Works without run and loads just the pools and their holder tables. Each pool row is judged
    // by itself, so duplicate rows of one number all get the same status. A pool is skipped when
    // either of its tables could not be read, because without the holders every number would look
    // free.
    std::vector<StatusChange> statusChanges() {
        std::vector<StatusChange> out;
        for (const PoolFields& pool : kPools) {
            load(QString::fromLatin1(pool.pool));
            load(QString::fromLatin1(pool.holderTable));
            const Rows* rows = find(pool.pool);
            const Rows* holders = find(pool.holderTable);
            if (!rows || !holders)
                continue;
            const QHash<QString, int> held = holdersOf(*holders, holders->field(pool.holderField));
            const int nf = rows->field(pool.number), sf = rows->field(pool.status);
            for (size_t r = 0; r < rows->size(); ++r) {
                const QString number = rows->at(r, nf).trimmed();
                // A number is in use when a record holds it or when its holder was deleted. The
                // change log is asked only for numbers that nothing holds.
                const QString want = held.contains(number) || leftByDelete(pool).contains(number) ? kInUse : kIdle;
                // Compares the status untrimmed, so a right word with a space around it is
                // rewritten too. An unknown or empty word becomes whichever status the holders
                // call for.
                if (rows->at(r, sf) != want)
                    out.push_back({rows, r, sf, rows->at(r, sf), want, number});
            }
        }
        return out;
    }

private:
    // The numbers whose holder was deleted (a unit with its parking rows, a parking row), as
    // the change log keeps the deleted rows: deleting a holder leaves its number 使用中, and
    // only deleting the number from its pool and planning it again frees it. Such a number
    // held by nothing is what the program itself leaves, not a finding, and a repair keeps it.
    const QSet<QString>& leftByDelete(const PoolFields& layout) {
        const QString table = QString::fromLatin1(layout.holderTable);
        auto it = leftByDelete_.find(table);
        if (it != leftByDelete_.end())
            return it->second;
        // The entry is made before the log is read, so a failed read is remembered as an empty set
        // and not tried again for the second and later numbers.
        QSet<QString>& numbers = leftByDelete_[table];
        try {
            for (const QStringList& row : engine::changelog::deletedValues(db_, table, {QString::fromLatin1(layout.holderField)}))
                if (!row[0].trimmed().isEmpty())
                    numbers.insert(row[0].trimmed());
        } catch (const engine::Error&) {
            // A database without its log yet (an older file not upgraded): nothing is known.
        }
        return numbers;
    }

    void add(Finding f) { findings_.push_back(std::move(f)); }
    // Takes the index of the row within rows and stores its storage id in the finding, so that the
    // finding still identifies the row once the loaded tables are gone.
    void add(Kind kind, const Rows& rows, size_t row, const QString& field, const QString& text, bool repairable = false) {
        add({kind, rows.def->name(), rows.ids[row], field, text, repairable});
    }

    const Rows* find(const char* name) const {
        auto it = tables_.find(QString::fromLatin1(name));
        return it == tables_.end() ? nullptr : &it->second;
    }

    void load(const QString& name) {
        // A table that failed once is not tried again, which keeps it to a single MissingTable
        // finding.
        if (tables_.count(name) || missing_.contains(name))
            return;
        Rows rows;
        try {
            rows.def = &db_.table(name);
            engine::Statement& st = db_.statement(db_.dialect().selectRows(*rows.def, -1, false, {}));
            db_.exec(st, rows.def);
            while (st.next()) {
                // Column 0 of the result is the storage row id, so field f is read from column f +
                // 1.
                rows.ids.push_back(st.integer(0));
                QStringList values;
                values.reserve(rows.def->fieldCount());
                for (int f = 0; f < rows.def->fieldCount(); ++f)
                    values << st.text(f + 1);
                rows.values.push_back(std::move(values));
            }
        } catch (const engine::Error& e) {
            // Rows are collected in a local and stored only after the last one is read. An error
            // halfway therefore leaves no partial table, which would make records elsewhere look
            // like orphans.
            missing_ << name;
            add({Kind::MissingTable, name, 0, QString(), e.message(), false});
            return;
        }
        tables_.emplace(name, std::move(rows));
    }

    void checkIntegrity() {
        const QString check = db_.dialect().integrityCheck();
        // An empty statement means the storage has no such check to run.
        if (check.isEmpty())
            return;
        try {
            engine::Statement& st = db_.statement(check);
            db_.exec(st);
            int shown = 0;
            while (st.next()) {
                const QString line = st.text(0);
                // SQLite answers a sound file with the single line ok. The counter moves only for
                // other lines, so of 25 problems the first 20 are reported and the rest are read
                // but dropped.
                if (line != QLatin1String("ok") && shown++ < 20)
                    add({Kind::Integrity, QString(), 0, QString(), QStringLiteral("完整性檢查：%1").arg(line), false});
            }
        } catch (const engine::Error& e) {
            add({Kind::Integrity, QString(), 0, QString(), QStringLiteral("完整性檢查失敗：%1").arg(e.message()), false});
        }
    }

    // Texts that fit their field in code page 950, numbers that are numbers of their kind.
    void checkValues(const Rows& rows) {
        for (size_t r = 0; r < rows.size(); ++r) {
            for (int f = 0; f < rows.def->fieldCount(); ++f) {
                const engine::FieldDef& field = rows.def->field(f);
                const QString& value = rows.at(r, f);
                if (value.isEmpty())
                    continue;
                if (field.kind == engine::FieldKind::Text) {
                    // A text gets at most one finding: the length is measured only when every
                    // character exists in the code page.
                    if (auto bad = engine::cp950::firstUnfit(value)) {
                        // Shows the whole code point, not half of a surrogate pair, padded to four
                        // digits: hex E9 is shown as U+00E9.
                        add(Kind::TextDoesNotFit, rows, r, field.name,
                            QStringLiteral("有 Big5 字集沒有的字 U+%1")
                                .arg(QString::number(bad->toUcs4().value(0), 16).toUpper().rightJustified(4, u'0')));
                    } else if (const int bytes = engine::cp950::byteLength(value); bytes > field.size) {
                        // Sizes count bytes, not characters. A Chinese character takes two in this
                        // code page, so eleven of them make 22 bytes and do not fit a field of 20.
                        add(Kind::TextDoesNotFit, rows, r, field.name,
                            QStringLiteral("長 %1 位元組，超過欄位的 %2 位元組").arg(bytes).arg(field.size));
                    }
                    continue;
                }
                try {
                    // Called only for the error it throws on a value the field cannot hold; the
                    // text it returns is not needed.
                    engine::fieldText(field, value);
                } catch (const engine::Error&) {
                    add(Kind::BadNumber, rows, r, field.name, QStringLiteral("「%1」不是這個欄位能存的數字").arg(value));
                }
            }
        }
    }

    void checkUnits() {
        const Rows* units = find("house1");
        if (!units)
            return;
        const int key = units->field("A001");
        // Maps each unit key to the first row that has it. With rows 5, 8 and 9 sharing a key, 8
        // and 9 are reported and both name row 5. The detail checks below use the same map to tell
        // whether a unit exists.
        std::map<QString, qint64> firstWithKey;
        for (size_t r = 0; r < units->size(); ++r) {
            const QString& k = units->at(r, key);
            auto [it, fresh] = firstWithKey.emplace(k, units->ids[r]);
            if (!fresh)
                add(Kind::SharedUnitKey, *units, r, QStringLiteral("A001"),
                    QStringLiteral("索引「%1」與第 %2 筆相同").arg(k).arg(it->second));
        }
        // A unit may have several residents and parking spaces but only one owner row and one fee
        // row. Only a parking space may have an empty key.
        const struct {
            const char* table;
            const char* link;
            const char* what;
            bool onePerUnit;
            bool mayBeEmpty;
        } details[] = {
            {"house2", "B001", "所有權人", true, false},
            {"house3", "C001", "住戶", false, false},
            {"house4", "D001", "繳費設定", true, false},
            {"house5", "E001", "車位", false, true},
        };
        for (const auto& d : details) {
            const Rows* rows = find(d.table);
            if (!rows)
                continue;
            const int link = rows->field(d.link);
            std::map<QString, qint64> firstForUnit;
            for (size_t r = 0; r < rows->size(); ++r) {
                const QString& k = rows->at(r, link);
                if (k.isEmpty() && d.mayBeEmpty)
                    continue;  // a parking space of no unit
                // Comes before the duplicate test, so a row without a unit is reported as an
                // orphan only and never counts as the first row of a unit.
                if (!firstWithKey.count(k)) {
                    add(Kind::OrphanDetail, *rows, r, QString::fromLatin1(d.link),
                        QStringLiteral("%1資料的索引「%2」找不到房屋").arg(QString::fromUtf8(d.what), k));
                    continue;
                }
                if (!d.onePerUnit)
                    continue;
                auto [it, fresh] = firstForUnit.emplace(k, rows->ids[r]);
                if (!fresh)
                    add(Kind::DuplicateOwnerOrFee, *rows, r, QString::fromLatin1(d.link),
                        QStringLiteral("同一戶（索引「%1」）的第二筆%2資料（第一筆是第 %3 筆）")
                            .arg(k, QString::fromUtf8(d.what)).arg(it->second));
            }
        }
    }

    // Number -> how many records hold it (an exact comparison of the whole field).
    static QHash<QString, int> holdersOf(const Rows& holders, int field) {
        // Numbers are not trimmed here, while the pool's numbers are. A holder with a trailing
        // space thus does not match its pool number. The callers only ask whether a number is
        // present, not how often.
        QHash<QString, int> held;
        for (size_t r = 0; r < holders.size(); ++r)
            if (const QString& n = holders.at(r, field); !n.isEmpty())
                ++held[n];
        return held;
    }

    // Goes through the pool first, looking for duplicates, bad status words and numbers in use
    // without a holder, then through the holders to see that each number is planned and not idle.
    // One row can give several findings, for example a duplicate number with a bad status.
    void checkPool(const PoolFields& layout) {
        const Rows* pool = find(layout.pool);
        const Rows* holders = find(layout.holderTable);
        if (!pool || !holders)
            return;
        const QString what = QString::fromUtf8(layout.what);
        const int nf = pool->field(layout.number), sf = pool->field(layout.status);
        const int hf = holders->field(layout.holderField);
        const QHash<QString, int> held = holdersOf(*holders, hf);
        std::map<QString, qint64> firstRow;    // trimmed number -> first pool row
        std::map<QString, QString> statusOf;  // trimmed number -> trimmed status of that row
        for (size_t r = 0; r < pool->size(); ++r) {
            const QString number = pool->at(r, nf).trimmed();
            const QString& raw = pool->at(r, sf);
            const QString status = raw.trimmed();
            const QString statusField = QString::fromLatin1(layout.status);
            // The first row of a number decides the status its holders are compared with. Later
            // rows are reported as duplicates, and their own status is still checked below.
            auto [it, fresh] = firstRow.emplace(number, pool->ids[r]);
            if (fresh)
                statusOf.emplace(number, status);
            else
                add(Kind::DuplicatePoolNumber, *pool, r, QString::fromLatin1(layout.number),
                    QStringLiteral("%1「%2」重複（第一筆是第 %3 筆）").arg(what, number).arg(it->second));
            if (status != kIdle && status != kInUse)
                add(Kind::BadStatusWord, *pool, r, statusField,
                    QStringLiteral("使用狀態「%1」不是「閒置」或「使用中」").arg(raw), true);
            else if (raw != status)
                add(Kind::BadStatusWord, *pool, r, statusField,
                    QStringLiteral("使用狀態「%1」前後有空白").arg(raw), true);
            // Uses the trimmed status, so a row already reported for spaces around 使用中 is still
            // tested for a holder.
            if (status == kInUse && !held.contains(number) && !leftByDelete(layout).contains(number))
                add(Kind::InUseWithoutHolder, *pool, r, statusField,
                    QStringLiteral("%1「%2」標為「使用中」，但沒有紀錄使用它").arg(what, number), true);
        }
        for (size_t r = 0; r < holders->size(); ++r) {
            const QString& number = holders->at(r, hf);
            if (number.isEmpty())
                continue;
            // Looks up the holder's number as stored among trimmed pool numbers: a space in the
            // pool does no harm, but one in the holder's field gives HeldButNotInPool.
            auto it = statusOf.find(number);
            if (it == statusOf.end())
                add(Kind::HeldButNotInPool, *holders, r, QString::fromLatin1(layout.holderField),
                    QStringLiteral("%1「%2」不在編號規劃（%3）裡").arg(what, number, QString::fromLatin1(layout.pool)));
            else if (it->second == kIdle)
                add(Kind::HeldButIdle, *holders, r, QString::fromLatin1(layout.holderField),
                    QStringLiteral("使用%1「%2」，但編號規劃（%3 第 %4 筆）標為「閒置」")
                        .arg(what, number, QString::fromLatin1(layout.pool)).arg(firstRow[number]), true);
        }
    }

    // What the older program let drift, reported for a person to look at.
    void checkDrift() {
        // Each parking row carries a copy of its unit's number in E004, compared here with A005 of
        // the unit its key leads to. Rows whose key matches no unit are passed over, since
        // checkUnits reports them. None of the findings in this method is repairable.
        if (const Rows* units = find("house1"); units && find("house5")) {
            const Rows& spaces = *find("house5");
            std::map<QString, QString> numberOf;
            for (size_t r = 0; r < units->size(); ++r)
                numberOf.emplace(units->at(r, units->field("A001")), units->at(r, units->field("A005")));
            const int unit = spaces.field("E001"), number = spaces.field("E004");
            for (size_t r = 0; r < spaces.size(); ++r) {
                const auto it = numberOf.find(spaces.at(r, unit));
                if (it != numberOf.end() && spaces.at(r, number) != it->second)
                    add(Kind::ParkingUnitNumber, spaces, r, QStringLiteral("E004"),
                        QStringLiteral("車位的戶號「%1」與房屋的戶號「%2」不同").arg(spaces.at(r, number), it->second));
            }
        }
        for (const auto& [table, field] : {std::pair{"house2", "B003"}, std::pair{"house3", "C003"}}) {
            const Rows* rows = find(table);
            if (!rows)
                continue;
            const int id = rows->field(field);
            for (size_t r = 0; r < rows->size(); ++r) {
                const QString text = rows->at(r, id).trimmed();
                // An empty number is not a finding; only one that was entered and fails the check
                // is reported.
                if (!text.isEmpty() && !CheckIdNumber(text))
                    add(Kind::BadIdNumber, *rows, r, QString::fromLatin1(field),
                        QStringLiteral("身份証字號「%1」的檢查碼不對").arg(text));
            }
        }
        if (const Rows* residents = find("house3")) {
            const int sex = residents->field("C004"), name = residents->field("C002");
            for (size_t r = 0; r < residents->size(); ++r)
                if (residents->at(r, sex).trimmed().isEmpty())
                    add(Kind::MissingSex, *residents, r, QStringLiteral("C004"),
                        QStringLiteral("住戶「%1」沒有性別").arg(residents->at(r, name)));
        }
    }

    // Orders findings by the table's place in the schema, then by row id. The places start at 1,
    // so findings without a table, which look up as 0, come first. The sort is stable, so several
    // findings on one row stay in the order the checks made them.
    void sortFindings(std::vector<Finding>& findings) const {
        QHash<QString, int> order;
        const auto& tables = db_.schema().tables();
        for (size_t i = 0; i < tables.size(); ++i)
            order.insert(tables[i].name(), int(i) + 1);
        std::stable_sort(findings.begin(), findings.end(), [&order](const Finding& a, const Finding& b) {
            const int ta = order.value(a.table, 0), tb = order.value(b.table, 0);
            if (ta != tb)
                return ta < tb;
            return a.row < b.row;
        });
    }

    engine::Database& db_;
    std::map<QString, Rows> tables_;
    QStringList missing_;
    std::vector<Finding> findings_;
    std::map<QString, QSet<QString>> leftByDelete_;  // holder table -> numbers
};

}  // namespace

std::vector<Finding> checkConsistency(engine::Database& db) { return Checker(db).run(); }

// Returns what was changed, in the form of findings. Only pool statuses and file permissions are
// touched; duplicates, orphans and bad values are left for a person to decide.
std::vector<Finding> repairConsistency(engine::Database& db) {
    std::vector<Finding> changed;
    {
        // The statuses are decided from rows read inside the repair's own transaction, and each
        // is written only while it still holds what was read: a number another desk took or gave
        // back meanwhile stops the repair (a conflict) and nothing is written.
        engine::Transaction tx(db);
        // Built after the transaction has begun, so its rows are read inside it. It must live
        // through the whole loop, because each change points into its tables.
        Checker checker(db);
        for (const auto& c : checker.statusChanges()) {
            const engine::TableDef& def = *c.rows->def;
            const qint64 id = c.rows->ids[c.row];
            // The full row as it was read goes in as before, which is what lets the update notice
            // a change made by another desk. The after row differs from it in the status field
            // alone.
            const QVector<QString> before(c.rows->values[c.row].begin(), c.rows->values[c.row].end());
            QVector<QString> after = before;
            after[c.statusField] = c.to;
            engine::rows::update(db, def, id, before, after, {c.statusField});
            const QString was = c.from.trimmed();
            // The kind follows from the old word without its spaces. If that already equals the
            // new one, only spaces were removed. 閒置 becoming 使用中 is HeldButIdle, 使用中 becoming 閒置
            // is InUseWithoutHolder, and any other word is BadStatusWord. Unlike in the check,
            // HeldButIdle here names the pool row, not the holder's.
            const Kind kind = was == c.to                        ? Kind::BadStatusWord
                              : was == kIdle                     ? Kind::HeldButIdle
                              : was == kInUse                    ? Kind::InUseWithoutHolder
                                                                 : Kind::BadStatusWord;
            changed.push_back({kind, def.name(), id, def.field(c.statusField).name,
                               QStringLiteral("「%1」的使用狀態「%2」改為「%3」").arg(c.number, c.from, c.to), true});
        }
        tx.commit();
    }
    // File permissions are not part of the database transaction, so they are set after the commit
    // and only if the status repair went through.
    if (db.location().isFile())
        for (const QString& line : engine::storagefile::makePrivate(db.path()))
            changed.push_back({Kind::Permissions, QString(), 0, QString(), line, true});
    return changed;
}

// Findings about the whole database show their text alone, and row 0 stands for a whole table, as
// with one that could not be read.
QString describe(const Finding& f) {
    if (f.table.isEmpty())
        return f.text;
    if (f.row == 0)
        return QStringLiteral("%1：%2").arg(f.table, f.text);
    // Gives for example house9 第 12 筆 I002：followed by the text. The field and the text are filled
    // in by one call, so a percent sign and digit inside the stored data is not taken for a
    // placeholder.
    return QStringLiteral("%1 第 %2 筆%3：%4")
        .arg(f.table).arg(f.row).arg(f.field.isEmpty() ? QString() : u' ' + f.field, f.text);
}

}  // namespace data
