/*
 * Builds a hand-over pack, and later checks one. Writing happens in a temporary folder:
 * statements, ledgers and voucher copies first, then a digest list of all that lies there, then a
 * rename into the final place. That order matters, because a file written after the list would be
 * reported as added. Checking reads the list back and compares it with the folder. Both sides
 * share one folder walk and one digest helper, so they agree on which files count and how paths
 * are spelt.
 */
#include "books/handover.h"

#include "books/common.h"
#include "books/entries.h"
#include "books/ledgers.h"

#include "calendar/roc.h"


#include "engine/csv.h"
#include "engine/error.h"
#include "engine/outputfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

namespace books {
namespace {

// Gives lower-case hex, the only form the patterns for kept names and list lines accept. A file
// that cannot be opened gives an empty string, which equals no 64-digit digest, so verifyHandover
// reports it as changed.
QString sha256Of(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return QString::fromLatin1(h.result().toHex());
}

void writeCsv(const QString& path, const QList<QStringList>& lines) {
    engine::writeCsvFile(path, [&](engine::CsvWriter& out) {
        for (const QStringList& l : lines)
            out.writeRow(l);
    });
}

// Padded so that names sort by date as plain text: year 99, month 3 gives 099-03, which comes
// before 100-01.
QString monthName(billing::Month m) { return QStringLiteral("%1-%2").arg(m.year, 3, 10, QLatin1Char('0')).arg(m.month, 2, 10, QLatin1Char('0')); }

// Every file under the folder, relative, sorted; the list itself left out.
QStringList filesUnder(const QString& dir) {
    QStringList out;
    // Paths relative to the folder however it was named (relative, with "./" or a trailing "/").
    const QDir base(QFileInfo(dir).absoluteFilePath());
    QDirIterator it(base.absolutePath(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = base.relativeFilePath(it.next());
        // Compared by relative path, so only the list at the top is skipped; a file of that name
        // in a subfolder still counts.
        if (rel != kDigestList)
            out << rel;
    }
    out.sort();
    return out;
}

}  // namespace

HandoverResult writeHandover(engine::Database& db, billing::Month from, billing::Month to, const QString& dir,
                             const std::function<void(const Statement&, const QString&)>& pdf) {
    if (to < from)
        throw engine::Error(QStringLiteral("移交的起始月份 %1 在結束月份 %2 之後").arg(from.slashText(), to.slashText()));
    const QFileInfo target(dir);
    // Hidden entries count as content: a folder with nothing but a dot file in it is refused.
    if (target.exists() && (!target.isDir() || !QDir(dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)))
        throw engine::Error(QStringLiteral("%1 已存在且不是空的資料夾：請給一個新的資料夾").arg(dir));
    // The folder the pack goes in must be there: it is never made (a missing one is most often
    // a disk not mounted, and the pack would land on the wrong disk).
    const QString parent = target.absolutePath();
    if (!QFileInfo(parent).isDir())
        throw engine::Error(QStringLiteral("資料夾不存在：%1（不會建立它；磁碟可能沒有掛上）").arg(parent));
    // Made in the target's own parent so that the final rename stays on one file system. A throw
    // before that rename lets QTemporaryDir delete the partial pack.
    QTemporaryDir temp(parent + QStringLiteral("/.handover-XXXXXX"));
    if (!temp.isValid())
        throw engine::Error(QStringLiteral("無法在 %1 寫入").arg(parent));
    const QString root = temp.path();
    for (const char* sub : {"statements", "ledgers", "vouchers"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    HandoverResult result;

    // The statements: every month, then each year the period touches.
    auto statement = [&](const Statement& s, const QString& name) {
        // The caller's `pdf` gets a path in the temporary folder and must have finished the file
        // when it returns, since the digests are taken later in this call.
        writeCsv(root + QStringLiteral("/statements/") + name + QStringLiteral(".csv"), statementTable(s));
        if (pdf)
            pdf(s, root + QStringLiteral("/statements/") + name + QStringLiteral(".pdf"));
        ++result.statements;
    };
    // The index is year * 12 + month - 1, undone here by division and remainder: 114/11 to 115/02
    // runs from 1378 to 1381, and 1380 gives year 115, month 0 + 1.
    for (int i = from.index(); i <= to.index(); ++i) {
        const billing::Month m{i / 12, i % 12 + 1};
        statement(monthStatement(db, m), monthName(m));
    }
    for (int year = from.year; year <= to.year; ++year)
        statement(yearStatement(db, year), QStringLiteral("%1-year").arg(year, 3, 10, QLatin1Char('0')));

    // The last day of `to` is found by going one month on and one day back, which settles month
    // lengths and leap years: 113/02 ends on 29 February 2024.
    const QDate first = from.firstDay(), last = to.firstDay().addMonths(1).addDays(-1);
    // Every payment and credit movement of the period, those taken back too.
    const QList<QStringList> payments = paymentLedger(db, first, last);
    result.payments = int(payments.size()) - 1;
    writeCsv(root + QStringLiteral("/ledgers/payments.csv"), payments);
    writeCsv(root + QStringLiteral("/ledgers/credit.csv"), creditLedger(db, first, last));

    // Every expense, income and transfer, voided ones with who, when and why; their vouchers.
    static const QRegularExpression keptName(QStringLiteral("^[0-9a-f]{64}(\\.[a-z0-9]{1,5})?$"));
    QList<QStringList> lines{{QStringLiteral("傳票號碼"), QStringLiteral("收支"), QStringLiteral("日期"), QStringLiteral("類別"),
                              QStringLiteral("科目代號"), QStringLiteral("對象"), QStringLiteral("摘要"), QStringLiteral("金額"),
                              QStringLiteral("帳戶"), QStringLiteral("轉入帳戶"), QStringLiteral("基金"), QStringLiteral("憑證檔"),
                              QStringLiteral("登錄時間"), QStringLiteral("登錄電腦"), QStringLiteral("作廢時間"),
                              QStringLiteral("作廢電腦"), QStringLiteral("作廢原因")}};
    const QString vouchers = voucherFolder(db);
    for (const Entry& e : entries(db)) {
        const auto day = dayOfKey(e.day);
        if (!day || *day < first || *day > last)
            continue;
        lines << QStringList{QString::number(e.voucher), e.kind, e.day, e.category, QString::number(e.code), e.payee,
                             e.note, QString::number(e.amount), e.place, e.toPlace, e.fund, e.file,
                             calendar::storedTimeText(e.enteredAt), e.enteredBy, calendar::storedTimeText(e.voidedAt),
                             e.voidedBy, e.voidReason};
        ++result.entries;
        if (e.file.isEmpty())
            continue;
        // A kept name is a digest; anything else was not written by the books and is not followed.
        if (!keptName.match(e.file).hasMatch())
            throw engine::Error(QStringLiteral("傳票 %1 的憑證檔名 %2 不是帳務所存的檔名").arg(e.voucher).arg(e.file));
        const QString source = vouchers + u'/' + e.file;
        if (sha256Of(source) != e.fileSha256)
            throw engine::Error(QStringLiteral("傳票 %1 的憑證檔 %2 不見了或已被更改").arg(e.voucher).arg(source));
        const QString copy = root + QStringLiteral("/vouchers/") + e.file;
        // The name is the digest of the content, so entries that keep the same file share one
        // copy, counted once. Without this test the second write would run into Existing::Refuse.
        if (!QFileInfo::exists(copy)) {
            QFile in(source);
            if (!in.open(QIODevice::ReadOnly))
                throw engine::Error(QStringLiteral("無法複製憑證檔 %1：%2").arg(source, in.errorString()));
            const QByteArray bytes = in.readAll();
            engine::writeWholeFile(copy, engine::Existing::Refuse, [&](QIODevice& out) { out.write(bytes); });
            ++result.vouchers;
        }
    }
    writeCsv(root + QStringLiteral("/ledgers/entries.csv"), lines);

    // The list of every file with its digest.
    QByteArray list;
    // Paths are relative to the root, so they still hold after the rename. `files` leaves out the
    // list itself and equals `listed` in a later check of an untouched pack.
    for (const QString& rel : filesUnder(root)) {
        list += sha256Of(root + u'/' + rel).toLatin1() + "  " + rel.toUtf8() + '\n';
        ++result.files;
    }
    engine::writeWholeFile(root + u'/' + kDigestList, engine::Existing::Refuse, [&](QIODevice& out) { out.write(list); });
    if (target.exists())
        QDir().rmdir(dir);
    if (!QDir().rename(root, dir))
        throw engine::Error(QStringLiteral("無法把移交資料放到 %1").arg(dir));
    // Only after the rename has succeeded: set earlier, a failure would leave the partial pack on
    // the disk.
    temp.setAutoRemove(false);
    return result;
}

Verification verifyHandover(const QString& dir) {
    QFile sums(dir + u'/' + kDigestList);
    if (!sums.open(QIODevice::ReadOnly))
        throw engine::Error(QStringLiteral("%1 沒有 %2：不是移交資料夾").arg(dir, kDigestList));
    // Ordered by path, which gives `missing` and `changed` their sorted order. A path listed twice
    // keeps its last digest and counts once in `listed`.
    std::map<QString, QString> listed;  // path -> digest
    static const QRegularExpression line(QStringLiteral("^([0-9a-f]{64}) [ *](.+)$"));
    for (const QByteArray& raw : sums.readAll().split('\n')) {
        if (raw.trimmed().isEmpty())
            continue;
        const auto m = line.match(QString::fromUtf8(raw));
        if (!m.hasMatch())
            throw engine::Error(QStringLiteral("%1 有一行看不懂：%2").arg(kDigestList, QString::fromUtf8(raw)));
        listed[m.captured(2)] = m.captured(1);
    }
    Verification v;
    v.listed = int(listed.size());
    const QStringList present = filesUnder(dir);
    for (const auto& [path, digest] : listed) {
        // A listed path is looked for inside the folder only.
        const bool inside = !path.startsWith(u'/') && !path.split(u'/').contains(QStringLiteral(".."));
        // A path that starts with "/" or has ".." as one of its parts is reported missing without
        // being opened; a name such as "a..b" is ordinary and passes.
        if (!inside || !present.contains(path))
            v.missing << path;
        else if (sha256Of(dir + u'/' + path) != digest)
            v.changed << path;
    }
    for (const QString& path : present)
        if (!listed.count(path))
            v.added << path;
    return v;
}

}  // namespace books
