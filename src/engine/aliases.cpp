#include "engine/aliases.h"

#include "engine/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace engine {
namespace {

// An XDG base directory: the variable when it holds an absolute path, else the fallback
// below the home folder.
QString xdgDir(const char* variable, const char* fallback) {
    const QString value = qEnvironmentVariable(variable);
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
    return QFileInfo::exists(path) ? fromFile(path) : defaults();
}

AliasTable AliasTable::fromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Error(QStringLiteral("無法讀取資料庫別名設定檔：%1").arg(path));
    AliasTable t;
    t.source_ = path;
    const QDir base = QFileInfo(path).absoluteDir();
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    int lineNo = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNo;
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            throw Error(QStringLiteral("資料庫別名設定檔 %1 第 %2 行看不懂：%3").arg(path).arg(lineNo).arg(line));
        const QString name = line.left(eq).trimmed();
        QString where = line.mid(eq + 1).trimmed();
        if (where.startsWith(QLatin1String("sqlite:")))
            where = where.mid(7);
        if (where.isEmpty())
            throw Error(QStringLiteral("資料庫別名「%1」沒有指定位置（%2 第 %3 行）").arg(name, path).arg(lineNo));
        t.set(name, {Location::Backend::Sqlite, QDir::cleanPath(base.absoluteFilePath(where))});
    }
    return t;
}

void AliasTable::set(const QString& name, Location location) { entries_[name] = std::move(location); }

bool AliasTable::contains(const QString& name) const { return entries_.count(name) != 0; }

Location AliasTable::resolve(const QString& name) const {
    auto it = entries_.find(name);
    if (it != entries_.end())
        return it->second;
    if (source_.isEmpty())
        throw Error(QStringLiteral("找不到資料庫別名「%1」").arg(name));
    throw Error(QStringLiteral("找不到資料庫別名「%1」（設定檔 %2 沒有定義它）").arg(name, source_));
}

}  // namespace engine
