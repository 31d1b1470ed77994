#pragma once
// The checks the owner and residents pages make before a record is stored. Each refuses the
// store with its message (caption "輸入錯誤", an OK button) by throwing engine::Refusal; the
// record stays in edit or insert mode with what the operator typed. An empty field passes.

#include <QString>
#include <QStringList>

namespace engine {
class Dataset;
}

namespace house {

// Caption of every input-error message.
inline constexpr auto kInputErrorCaption = u"輸入錯誤";

// Refuses with "身份証字號輸入有誤" when the field is not empty and fails the ID number check.
void requireIdNumber(const engine::Dataset& list, const QString& field);

// Refuses with `message` when the field is not empty and is none of `allowed` (exact text).
void requireOneOf(const engine::Dataset& list, const QString& field, const QStringList& allowed,
                  const QString& message);

}  // namespace house
