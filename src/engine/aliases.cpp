/*
 * Turns the alias file into a map from database name to location. load() picks the file or the
 * built-in default. fromFile() decodes the text and passes it line by line to parseAliasLine,
 * which reports a fault as text in AliasLine::error; fromFile() adds the file and line number and
 * throws. The first fault ends the reading, so a caller gets a whole table or none. resolve() then
 * answers lookups from the map.
 */
#include "engine/aliases.h"

#include "engine/error.h"
#include "engine/serverlocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace engine {
namespace {

// An XDG base directory: the variable when it holds an absolute path, else the fallback
// below the home folder.
QString xdgDir(const char* variable, const char* fallback) {
    const QString value = qEnvironmentVariable(variable);
    // A relative value is ignored, as the XDG rules ask, and so is an empty one; both give the
    // folder below home.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback);
}

}  // namespace

QString AliasTable::configFilePath() {
    return xdgDir("XDG_CONFIG_HOME", ".config") + QStringLiteral("/dalou/aliases.conf");
}

QString AliasTable::defaultDatabasePath() {
    return xdgDir("XDG_DATA_HOME", ".local/share") + QStringLiteral("/dalou/大樓.sqlite");
}

AliasTable AliasTable::defaults() {
    AliasTable t;
    t.set(kMainAlias, {Location::Backend::Sqlite, defaultDatabasePath()});
    return t;
}

AliasTable AliasTable::load() {
    const QString path = configFilePath();
    // A file that exists replaces the default wholly: if it does not define 大樓, resolve() throws
    // for that name.
    return QFileInfo::exists(path) ? fromFile(path) : defaults();
}

AliasTable AliasTable::fromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("無法讀取資料庫別名設定檔：%1").arg(path));
    QByteArray bytes = file.readAll();
    // These three bytes are the UTF-8 byte order mark that some editors put first; it is no part
    // of the first line.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens in this conversion to QString, so hasError() has an answer only after
    // it.
    const QString text = utf8(bytes);
    if (utf8.hasError())
        throw Error(QStringLiteral("資料庫別名設定檔 %1 不是 UTF-8 編碼的文字檔；請用 UTF-8 存檔").arg(path));

    AliasTable t;
    t.source_ = path;
    const QDir base = QFileInfo(path).absoluteDir();
    std::map<QString, int> definedAt;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Blank and comment lines are counted too, so the number in a message matches what an
        // editor shows.
        const int lineNo = int(i) + 1;
        const std::optional<AliasLine> line = parseAliasLine(lines[i]);
        if (!line)
            continue;
        if (!line->error.isEmpty())
            throw Error(QStringLiteral("資料庫別名設定檔 %1 第 %2 行：%3").arg(path).arg(lineNo).arg(line->error));
        // This must come before set(), which would quietly replace the earlier entry.
        if (auto seen = definedAt.find(line->name); seen != definedAt.end())
            throw Error(QStringLiteral("資料庫別名設定檔 %1 第 %2 行：別名「%3」在第 %4 行已經定義過")
                            .arg(path).arg(lineNo).arg(line->name).arg(seen->second));
        definedAt.emplace(line->name, lineNo);
        // Server text is stored untouched, since it is no path. A file path is made absolute and
        // tidied: in /etc/dalou/aliases.conf, ../x.sqlite becomes /etc/x.sqlite, whatever the
        // working folder is.
        if (line->server)
            t.set(line->name, {Location::Backend::Postgres, line->location});
        else
            t.set(line->name, {Location::Backend::Sqlite, QDir::cleanPath(base.absoluteFilePath(line->location))});
    }
    return t;
}

std::optional<AliasLine> parseAliasLine(const QString& raw) {
    QString line = raw;
    if (line.endsWith(u'\r'))
        line.chop(1);
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
        return std::nullopt;
    AliasLine out;
    // A faulty line is repeated in the message, but never a password in it.
    auto bad = [&out](const QString& why) {
        out.error = serverlocation::withoutPasswords(why);
        return out;
    };
    // Only the first "=" divides the line, so the location may hold more of them: in "a = host=b
    // dbname=c" the name is "a" and the rest is the location.
    const qsizetype eq = trimmed.indexOf(u'=');
    if (eq < 0)
        return bad(QStringLiteral("看不懂「%1」，應寫成「名稱 = 位置」").arg(trimmed));
    out.name = trimmed.left(eq).trimmed();
    if (out.name.isEmpty())
        return bad(QStringLiteral("「=」前面沒有別名"));
    // A "#" after the name does not start a comment: "a # b = c" yields the name "a # b" and is
    // refused here.
    if (out.name.contains(u'"') || out.name.contains(u'\'') || out.name.contains(u'#'))
        return bad(QStringLiteral("別名「%1」不能含有引號或 #").arg(out.name));

    // The location: a quoted text (kept exactly), or a bare one that ends at a blank followed
    // by "#" (a comment).
    QString rest = trimmed.mid(eq + 1).trimmed();
    QString where;
    if (rest.startsWith(u'"') || rest.startsWith(u'\'')) {
        const QChar quote = rest[0];
        // After the loop, i stands on the closing quote, or at the end of the text if there is
        // none. Between double quotes a backslash is dropped only before a quote or another
        // backslash, so "a\"b\c" reads as a"b\c; between single quotes every backslash stays.
        qsizetype i = 1;
        for (; i < rest.size() && rest[i] != quote; ++i) {
            if (quote == u'"' && rest[i] == u'\\' && i + 1 < rest.size()
                && (rest[i + 1] == u'"' || rest[i + 1] == u'\\'))
                ++i;
            where.append(rest[i]);
        }
        if (i >= rest.size())
            return bad(QStringLiteral("引號 %1 沒有結束").arg(quote));
        const QString after = rest.mid(i + 1).trimmed();
        if (!after.isEmpty() && !after.startsWith(u'#'))
            return bad(QStringLiteral("引號結束後還有文字「%1」").arg(after));
    } else {
        // The "#" needs a blank before it or must come first: "x#1.sqlite" is kept whole, while
        // "x.sqlite #1" ends after "x.sqlite".
        static const QRegularExpression comment(QStringLiteral("(^|\\s)#"));
        const QRegularExpressionMatch m = comment.match(rest);
        where = (m.hasMatch() ? rest.left(m.capturedStart()) : rest).trimmed();
        // This also refuses unquoted key=value pairs with a quoted value, such as host='b'; the
        // whole location then has to go inside quotes.
        if (where.contains(u'"') || where.contains(u'\''))
            return bad(QStringLiteral("位置中有引號；整個位置要用引號括起來：「%1」").arg(where));
    }

    // A PostgreSQL database: a postgresql:// URI or key=value pairs, taken as they stand.
    if (serverlocation::isServer(where)) {
        // Servers are handled before the storage kind is looked for, because the pattern below
        // would take the "postgresql:" of a URI for an unknown kind.
        if (const QString why = serverlocation::problem(where); !why.isEmpty())
            return bad(why);
        out.location = where;
        out.server = true;
        return out;
    }
    // A storage kind in front ("sqlite:", in any case); the only other kind this table knows.
    static const QRegularExpression kind(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    if (const QRegularExpressionMatch m = kind.match(where); m.hasMatch()) {
        // Only one prefix is cut, so a file name with a colon can be given as "sqlite:a:b", which
        // names the file "a:b".
        if (m.captured(1).compare(QLatin1String("sqlite"), Qt::CaseInsensitive) != 0)
            return bad(QStringLiteral("不認得的資料庫種類「%1:」（只有 sqlite: 與 postgresql://）").arg(m.captured(1)));
        where = where.mid(m.capturedLength());
    }
    // Checked after the prefix is cut, so "sqlite:" with nothing behind it is refused too.
    if (where.isEmpty())
        return bad(QStringLiteral("別名「%1」沒有指定位置").arg(out.name));
    // "~" and "~/..." are the home folder; "~name" (another user's home) is not understood.
    if (where == QLatin1String("~") || where.startsWith(QLatin1String("~/")))
        where = QDir::homePath() + where.mid(1);
    else if (where.startsWith(u'~'))
        return bad(QStringLiteral("只認得「~/」開頭的位置（自己的家目錄）：「%1」").arg(where));
    for (QChar c : where) {
        // Catches tabs, zero-width characters and blanks other than the ordinary one. An
        // ideographic space, for instance, is reported as U+3000; left in, it would name a
        // different file that looks the same on screen.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || (c.category() == QChar::Separator_Space && c != u' '))
            return bad(QStringLiteral("位置中有看不見的字元 U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper());
    }
    out.location = where;
    return out;
}

void AliasTable::set(const QString& name, Location location) { entries_[name] = std::move(location); }

bool AliasTable::contains(const QString& name) const { return entries_.count(name) != 0; }

Location AliasTable::resolve(const QString& name) const {
    auto it = entries_.find(name);
    if (it != entries_.end())
        return it->second;
    // source_ is set only by fromFile(), so the message names a file only when the entries came
    // from one.
    if (source_.isEmpty())
        throw Error(QStringLiteral("找不到資料庫別名「%1」").arg(name));
    throw Error(QStringLiteral("找不到資料庫別名「%1」（設定檔 %2 沒有定義它）").arg(name, source_));
}

}  // namespace engine
