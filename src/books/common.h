#pragma once
// What every rule of the books shares: the two funds, the kinds of entry, days as the books keep
// them and the checks of what the operator typed. Rows are written through engine/rowwriter.h.
//
// Refusals are engine::Refusal with the caption 輸入錯誤 and the field at fault, as everywhere:
// the rule writes nothing, the caller shows the text.

#include "engine/database.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace books {

inline const QString kRunningFund = QStringLiteral("管理費");
inline const QString kReserveFund = QStringLiteral("公共基金");
// The two funds, running costs first.
const QStringList& funds();

inline const QString kExpense = QStringLiteral("支出");
inline const QString kIncome = QStringLiteral("收入");
inline const QString kTransfer = QStringLiteral("轉帳");

inline const QString kCash = QStringLiteral("現金");
inline const QString kBank = QStringLiteral("銀行");

inline const QString kInputCaption = QStringLiteral("輸入錯誤");

// A day as the books keep it: ROC, three-digit year, "115/01/05" (sorts as text).
QString dayKey(const QDate& day);
// The day of a kept text; nothing for anything else.
std::optional<QDate> dayOfKey(const QString& key);
// A day as the office types it ("115/01/05", "115/1/5", "115年1月5日"), refused otherwise.
QDate typedDay(const QString& text, const QString& field = QStringLiteral("day"));
// A typed amount of whole dollars above 0 that a field holds, refused otherwise.
qint64 typedAmount(const QString& text, const QString& label = QStringLiteral("金額"),
                   const QString& field = QStringLiteral("amount"));
// A typed text for a field of `size` bytes, trimmed; refused when Big5 lacks a character or it
// is longer than the field.
QString typedText(const QString& text, int size, const QString& label, const QString& field);
// A fund's name, refused unless it is one of the two.
QString typedFund(const QString& text);

// Now, as the books keep times: yyyy-MM-dd hh:mm:ss, local.
QString now();
// The computer and user writing: user@host, as a row records it.
QString thisDesk();

}  // namespace books
