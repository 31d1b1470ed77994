#include "engine/changelog.h"

#include "calendar/roc.h"

#include "engine/database.h"
#include "engine/fieldvalue.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace engine {

using changelog::Change;

namespace changelog {

namespace {

// A text as a JSON string, escaped as Qt's JSON writer escapes it (the entries written before
// read back the same): quote, backslash and control characters escaped, everything else as it
// is, a lone surrogate as \uXXXX.
void appendJsonString(QString& out, const QString& text) {
    static const char16_t kHex[] = u"0123456789abcdef";
    out += u'"';
    const qsizetype n = text.size();
    const QChar* s = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i].unicode();
        if (u < 0x20 || u == u'"' || u == u'\\') {
            out += u'\\';
            switch (u) {
            case u'"': out += u'"'; break;
            case u'\\': out += u'\\'; break;
            case 0x08: out += u'b'; break;
            case 0x0c: out += u'f'; break;
            case 0x0a: out += u'n'; break;
            case 0x0d: out += u'r'; break;
            case 0x09: out += u't'; break;
            default:
                out += u"u00";
                out += QChar(kHex[u >> 4]);
                out += QChar(kHex[u & 0xf]);
            }
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode())) {
            out += s[i];
            out += s[++i];
        } else if (QChar::isSurrogate(u)) {
            out += u"\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += QChar(kHex[(u >> shift) & 0xf]);
        } else {
            out += s[i];
        }
    }
    out += u'"';
}

}  // namespace

QString encode(const std::vector<Change>& changes) {
    // Written directly (an entry for every row a store writes): the same text as
    // QJsonDocument's compact form of the array of [field, old, new] arrays.
    QString out;
    out.reserve(16);
    out += u'[';
    for (size_t i = 0; i < changes.size(); ++i) {
        if (i > 0)
            out += u',';
        const Change& c = changes[i];
        out += u'[';
        appendJsonString(out, c.field);
        out += u',';
        appendJsonString(out, c.before);
        out += u',';
        appendJsonString(out, c.after);
        out += u']';
    }
    out += u']';
    return out;
}

std::vector<Change> decode(const QString& text) {
    std::vector<Change> out;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    // Text that does not parse gives a document that is no array, and so an empty list instead of
    // an error. Entries without exactly three parts are skipped below.
    if (!doc.isArray())
        return out;
    for (const QJsonValue& v : doc.array()) {
        const QJsonArray a = v.toArray();
        if (a.size() == 3)
            out.push_back({a.at(0).toString(), a.at(1).toString(), a.at(2).toString()});
    }
    return out;
}

QString encodedValue(const QString& value) {
    // Written as the entries are, without its quotes.
    QString quoted;
    appendJsonString(quoted, value);
    return quoted.mid(1, quoted.size() - 2);
}

namespace {
// Fixed width with the largest unit first, so comparing two such texts as strings also compares
// their times.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}  // namespace

QString nowUtc() { return QDateTime::currentDateTimeUtc().toString(kTimeFormat); }

QString utcOfLocalDay(const QDate& day) {
    // Local midnight, written in UTC: at UTC+8 the day 2024-03-05 gives "2024-03-04 16:00:00". An
    // invalid day gives an empty text.
    return day.isValid() ? QDateTime(day, QTime(0, 0)).toUTC().toString(kTimeFormat) : QString();
}

QString utcOfRocDay(const QString& roc) {
    const std::optional<QDate> day = calendar::parseDay(roc);
    return day ? utcOfLocalDay(*day) : QString();
}

QString localRocTime(const QString& atUtc) {
    QDateTime t = QDateTime::fromString(atUtc, kTimeFormat);
    if (!t.isValid())
        return atUtc;
    t.setTimeSpec(Qt::UTC);
    const QDateTime local = t.toLocalTime();
    return calendar::daySlashText(local.date()) + u' ' + local.time().toString(QStringLiteral("HH:mm:ss"));
}

QString describe(const TableDef* table, const QString& action, const std::vector<Change>& changes) {
    QStringList parts;
    for (const Change& c : changes) {
        // An empty field name marks the free text written by summary(), which is shown without a
        // title.
        if (c.field.isEmpty()) {
            parts << c.after;
            continue;
        }
        QString title = c.field;
        if (table) {
            // A field the table does not know, or one with a blank label, keeps its field name as
            // the title.
            if (const int i = table->indexOf(c.field); i >= 0 && !table->field(i).label.trimmed().isEmpty())
                title = table->field(i).label.trimmed();
        }
        if (action == kInsert)
            parts << QStringLiteral("%1：%2").arg(title, c.after);
        else if (action == kDelete)
            parts << QStringLiteral("%1：%2").arg(title, c.before);
        else
            parts << QStringLiteral("%1：%2 → %3").arg(title, c.before, c.after);
    }
    return parts.join(QStringLiteral("；"));
}

}  // namespace changelog

bool ChangeLog::active() const { return enabled_ && db_.schema().changeLog(); }

Statement& ChangeLog::insertStatement() {
    // The text is built once and kept. The first arg() call fills %1 to %9 and the second %10 to
    // %13. The client column gets an SQL expression in place of a "?", so there are eleven columns
    // but ten values to bind.
    if (insertSql_.isEmpty()) {
        using namespace changelog;
        // The client's address is the server's own view of the connection (nothing on a file).
        insertSql_ = QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12) "
                                    "VALUES (?, ?, ?, ?, %13, ?, ?, ?, ?, ?, ?)")
                         .arg(kTable, kAt, kHost, kUser, kProgram, kClient, kTableName, kUnitKey, kRowKey)
                         .arg(kRowNumber, kAction, kChanges, db_.dialect().clientAddress());
    }
    return db_.statement(insertSql_);
}

void ChangeLog::write(const TableDef* table, qint64 rowId, const QVector<QString>* keys, const QString& action,
                      const std::vector<Change>& changes, const QString& ownerUnit) {
    QString unitKey = ownerUnit, rowKey;
    if (table && keys) {
        for (int i = 0; i < table->fieldCount() && i < keys->size(); ++i) {
            const FieldDef::LogKey k = table->field(i).logKey;
            if (k == FieldDef::LogKey::Unit && unitKey.isEmpty())
                unitKey = keys->at(i);
            else if (k == FieldDef::LogKey::Row && rowKey.isEmpty())
                rowKey = keys->at(i);
        }
    }
    // A database made before the log gets its table now (in this transaction, if one runs).
    db_.upgradeSchema();
    const TableDef& log = *db_.schema().changeLog();
    Statement& q = insertStatement();
    int p = 0;
    auto text = [&](const QString& v) { q.bind(p++, v.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v)); };
    text(changelog::nowUtc());
    text(desk_.host);
    text(desk_.user);
    text(desk_.version.isEmpty() ? desk_.program : desk_.program + u' ' + desk_.version);
    text(table ? table->name() : QString());
    text(unitKey);
    text(rowKey);
    q.bind(p++, rowId > 0 ? QVariant(rowId) : QVariant(QMetaType(QMetaType::LongLong)));
    text(action);
    text(changelog::encode(changes));
    db_.exec(q, &log);
    q.finish();
}

void ChangeLog::inserted(const TableDef& table, qint64 rowId, const QVector<QString>& values, const QString& unitKey) {
    if (!active() || table.name() == changelog::kTable)
        return;
    std::vector<Change> changes;
    for (int i = 0; i < table.fieldCount() && i < values.size(); ++i)
        if (!values[i].isEmpty())
            changes.push_back({table.field(i).name, QString(), values[i]});
    write(&table, rowId, &values, changelog::kInsert, changes, unitKey);
}

void ChangeLog::updated(const TableDef& table, qint64 rowId, const QVector<QString>& before,
                        const QVector<QString>& after, const std::vector<int>& fields, const QString& unitKey) {
    if (!active() || table.name() == changelog::kTable)
        return;
    std::vector<Change> changes;
    for (int f : fields)
        if (before.value(f) != after.value(f))
            changes.push_back({table.field(f).name, before.value(f), after.value(f)});
    if (changes.empty())
        return;
    // A row taken away from its unit (a parking row detached: its unit key emptied) is logged
    // under the unit it left, so that unit's history shows where the row went.
    QVector<QString> keys = after;
    for (int i = 0; i < table.fieldCount() && i < keys.size(); ++i)
        if (table.field(i).logKey == FieldDef::LogKey::Unit && keys[i].trimmed().isEmpty())
            keys[i] = before.value(i);
    write(&table, rowId, &keys, changelog::kUpdate, changes, unitKey);
}

void ChangeLog::deleted(const TableDef& table, qint64 rowId, const QVector<QString>& values) {
    if (!active() || table.name() == changelog::kTable)
        return;
    std::vector<Change> changes;
    // The mirror of inserted(): the old value goes into "before" and "after" stays empty, which is
    // the side describe() reads for a delete.
    for (int i = 0; i < table.fieldCount() && i < values.size(); ++i)
        if (!values[i].isEmpty())
            changes.push_back({table.field(i).name, values[i], QString()});
    write(&table, rowId, &values, changelog::kDelete, changes);
}

void ChangeLog::summary(const QString& action, const QString& text, const QString& table) {
    if (!active())
        return;
    const TableDef* def = table.isEmpty() ? nullptr : db_.schema().find(table);
    // The one change has no field name and carries the text as its "after" value. With no table
    // given, as in writeDemoCommunity, the table name is stored as null.
    write(def, 0, nullptr, action, {{QString(), QString(), text}});
}

void ChangeLog::noted(const QString& table, qint64 rowId, const QString& unitKey, const QString& action, const QString& text) {
    if (!active())
        return;
    write(db_.schema().find(table), rowId, nullptr, action, {{QString(), QString(), text}}, unitKey);
}

}  // namespace engine
