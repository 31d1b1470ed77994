/*
 * Turns what the operator typed into values the books can store, and stored days back into dates.
 * The typed checks either return a clean value or refuse with the shared caption and the field at
 * fault, so callers need no error result to test. They touch no database, so they can run before a
 * transaction is opened.
 */
#include "books/common.h"

#include "billing/month.h"
#include "billing/typedtext.h"
#include "calendar/money.h"
#include "calendar/roc.h"

#include "engine/cp950.h"
#include "engine/desk.h"
#include "engine/error.h"

#include <QDateTime>
#include <QRegularExpression>
#include <limits>

namespace books {

const QStringList& funds() {
    static const QStringList list{kRunningFund, kReserveFund};
    return list;
}

QString dayKey(const QDate& day) { return calendar::daySlashText(day); }

// Unlike typedDay, it refuses nothing: an unreadable day comes back empty and the caller decides.
std::optional<QDate> dayOfKey(const QString& key) { return billing::parseRocDate(key); }

QDate typedDay(const QString& text, const QString& field) {
    const auto day = calendar::parseDay(text);  // a year of 1 to this year + 1
    if (!day)
        engine::refuse(calendar::dayFault(text, QStringLiteral("日期")), kInputCaption, field);
    return *day;
}

// The pattern lets a minus sign through so that "-5" is told it must be above 0, while "12.5" and
// "1,000" are told to be whole numbers. Digits too long for 64 bits fail in toLongLong and get the
// whole-number refusal; the upper limit is 2147483647.
qint64 typedAmount(const QString& text, const QString& label, const QString& field) {
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]+$"));
    const QString t = text.trimmed();
    bool ok = digits.match(t).hasMatch();
    const qint64 amount = ok ? t.toLongLong(&ok) : 0;
    if (!ok)
        engine::refuse(QStringLiteral("%1請寫整數（元）").arg(label), kInputCaption, field);
    if (amount <= 0)
        engine::refuse(QStringLiteral("%1必須大於 0").arg(label), kInputCaption, field);
    if (amount > std::numeric_limits<qint32>::max())
        engine::refuse(QStringLiteral("%1太大（最多 %2 元）").arg(label, calendar::moneyText(std::numeric_limits<qint32>::max())),
                       kInputCaption, field);
    return amount;
}

QString typedText(const QString& typed, int size, const QString& label, const QString& field) {
    // The money tables' rule for typed text: no control characters, Big5 only, the field's size.
    return billing::checkedText(typed, size, label, field, kInputCaption);
}

QString typedFund(const QString& text) {
    const QString fund = text.trimmed();
    if (!funds().contains(fund))
        engine::refuse(QStringLiteral("基金請選管理費或公共基金"), kInputCaption, QStringLiteral("fund"));
    return fund;
}

QString now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

// Cut to 60 rather than refused, since the operator did not type it.
QString thisDesk() {
    const engine::Desk desk = engine::Desk::local();
    return engine::cp950::truncate(desk.user + u'@' + desk.host, 60);
}

}  // namespace books
