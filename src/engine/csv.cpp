#include "engine/csv.h"

#include "engine/error.h"

#include <QIODevice>
#include <QSaveFile>

namespace engine {
namespace {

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
        line += fields[i].toUtf8().replace('"', "\"\"");
        line += '"';
    }
    line += "\r\n";
    put(out_, line);
}

void writeCsvFile(const QString& path, const std::function<void(CsvWriter&)>& fill) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("無法建立 CSV 檔 %1：%2").arg(path, file.errorString()));
    try {
        CsvWriter writer(file);
        fill(writer);
    } catch (const Error& e) {
        file.cancelWriting();
        throw Error(QStringLiteral("%1（%2）").arg(e.message(), path));
    }
    if (!file.commit())
        throw Error(QStringLiteral("無法寫入 CSV 檔 %1：%2").arg(path, file.errorString()));
}

}  // namespace engine
