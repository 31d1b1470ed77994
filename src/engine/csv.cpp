#include "engine/csv.h"

#include "engine/error.h"
#include "engine/outputfile.h"

#include <QIODevice>
#include <QRegularExpression>

namespace engine {
namespace {

// A spreadsheet runs a field that starts with = + - @ (or a tab or carriage return before one)
// as a formula: such a text gets a leading apostrophe, which spreadsheets show as text. Plain
// numbers (-35.25) stay numbers.
QString safeForSpreadsheets(const QString& field) {
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    if (field.isEmpty())
        return field;
    const QChar first = field.front();
    const bool risky = first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r';
    if (!risky || number.match(field).hasMatch())
        return field;
    return u'\'' + field;
}

void put(QIODevice& out, const QByteArray& bytes) {
    if (out.write(bytes) != bytes.size())
        throw Error(QStringLiteral("無法寫入 CSV 檔：%1").arg(out.errorString()));
}

}  // namespace

CsvWriter::CsvWriter(QIODevice& out) : out_(out) { put(out_, QByteArrayLiteral("\xEF\xBB\xBF")); }

void CsvWriter::writeRow(const QStringList& fields) {
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += '"';
        line += safeForSpreadsheets(fields[i]).toUtf8().replace('"', "\"\"");
        line += '"';
    }
    line += "\r\n";
    put(out_, line);
}

void writeCsvFile(const QString& path, Existing existing, const std::function<void(CsvWriter&)>& fill) {
    writeWholeFile(path, existing, [&fill](QIODevice& file) {
        CsvWriter writer(file);
        fill(writer);
    });
}

void writeCsvFile(const QString& path, const std::function<void(CsvWriter&)>& fill) {
    writeCsvFile(path, Existing::Replace, fill);
}

}  // namespace engine
