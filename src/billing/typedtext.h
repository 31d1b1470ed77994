#pragma once
// A text an operator typed for a field of the money tables: trimmed, and refused (an
// engine::Refusal naming the field) when it holds a control character (a newline or an escape
// sequence would be printed raw wherever it is shown again), a character Big5 lacks, or more
// bytes than the field holds (a cheque number cut short would be a wrong number).

#include <QString>

namespace billing {

QString checkedText(const QString& typed, int size, const QString& label, const QString& field,
                    const QString& caption = QStringLiteral("輸入錯誤"));

}  // namespace billing
