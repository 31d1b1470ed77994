/*
 * Tells server locations from other text and lets libpq itself read them, so the accepted syntax
 * is libpq's own. isServer() looks only at how the text begins, while problem() and options()
 * share parse() for the full reading. Text repeated in an error goes through withoutPasswords()
 * first, libpq's reason included.
 */
#include "engine/serverlocation.h"

#include <QRegularExpression>
#include <libpq-fe.h>

namespace engine::serverlocation {
namespace {

// The options libpq reads from the text, or nothing (and libpq's reason) when it cannot.
bool parse(const QString& location, QList<QPair<QString, QString>>* out, QString* why) {
    char* error = nullptr;
    PQconninfoOption* opts = PQconninfoParse(location.toUtf8().constData(), &error);
    if (!opts) {
        // libpq leaves error null when memory ran out; otherwise the string must be freed here.
        if (why)
            *why = error ? QString::fromUtf8(error).trimmed() : QStringLiteral("out of memory");
        PQfreemem(error);
        return false;
    }
    // The array ends at a null keyword; val is null for options the text does not set.
    for (PQconninfoOption* o = opts; o->keyword; ++o)
        if (o->val && out)
            out->append({QString::fromUtf8(o->keyword), QString::fromUtf8(o->val)});
    PQconninfoFree(opts);
    return true;
}

}  // namespace

bool isServer(const QString& location) {
    static const QRegularExpression uri(QStringLiteral("^postgres(ql)?://"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pairs(
        QStringLiteral("^(host|hostaddr|port|dbname|user|service|sslmode|options|application_name|connect_timeout)\\s*="));
    return uri.match(location).hasMatch() || pairs.match(location).hasMatch();
}

QString problem(const QString& location) {
    QList<QPair<QString, QString>> opts;
    QString why;
    if (!parse(location, &opts, &why))
        return QStringLiteral("看不懂 PostgreSQL 的連線位置「%1」：%2").arg(withoutPasswords(location), withoutPasswords(why));
    for (const auto& o : opts)
        if (o.first == QLatin1String("password"))
            return QStringLiteral("位置中有密碼；密碼不能寫在別名設定檔裡，請把它寫在 ~/.pgpass（或 PostgreSQL 的服務檔），並把它從這裡拿掉");
    return QString();
}

QString withoutPasswords(const QString& text) {
    // The closing quote is optional, so an unterminated value, which problem() may have to repeat,
    // is masked to its end: password='a b becomes password=***.
    static const QRegularExpression pair(QStringLiteral("(password\\s*=\\s*)('(?:[^'\\\\]|\\\\.)*'?|\"(?:[^\"\\\\]|\\\\.)*\"?|[^\\s&'\"]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Keeps the user name: ://dalou:abc@host becomes ://dalou:***@host.
    static const QRegularExpression user(QStringLiteral("(://[^/@:\\s]*:)[^@\\s]*@"));
    QString out = text;
    out.replace(pair, QStringLiteral("\\1***"));
    out.replace(user, QStringLiteral("\\1***@"));
    return out;
}

// Text libpq cannot read gives an empty list; problem() tells why.
QList<QPair<QString, QString>> options(const QString& location) {
    QList<QPair<QString, QString>> opts;
    parse(location, &opts, nullptr);
    return opts;
}

}  // namespace engine::serverlocation
