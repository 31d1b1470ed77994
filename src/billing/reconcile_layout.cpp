/*
 * Turns a short text description of a payment file into a FileLayout, then uses that layout to
 * take dates, accounts and amounts out of a file's bytes. loadLayout finds the description and
 * passes it to parseLayout, which checks it entry by entry and then as a whole. The caller hands
 * the result to readPaymentFile, which splits the bytes into lines, cuts each by csv field or
 * fixed position, and converts the pieces with readDate and readAmount. Trouble with a layout or a
 * whole file is thrown as engine::Error, while a line that does not read keeps its fault text and
 * the reading goes on.
 */
#include "billing/reconcile_layout.h"

#include "engine/cp950.h"
#include "engine/error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStandardPaths>
#include <QStringDecoder>

namespace billing {
namespace {

// Names that loadLayout can serve from the program's own resources. It looks in the user's folder
// first, so a user's csv.layout takes the place of the shipped csv, and layoutNames lists such a
// name once.
const QStringList kShipped{QStringLiteral("csv"), QStringLiteral("bank-summary")};

// Sets the message and gives the empty result in one statement, so parseLayout can return it
// directly. A null `why` just drops the message.
std::optional<FileLayout> fault(QString* why, const QString& text) {
    if (why)
        *why = text;
    return std::nullopt;
}

// Fills `c` from one column entry and tells whether the value is well formed. `csv` decides which
// notation is expected, so the layout's kind must be known before this is called. On false `c` may
// be half filled, and parseLayout then gives up the whole layout.
bool readColumn(const QString& value, bool csv, LayoutColumn& c) {
    c.present = true;
    if (csv) {
        // "#3" gives position 3, while "#0" and "#x" are refused. The position stays counted from
        // 1 here; readPaymentFile takes one off.
        if (value.startsWith(u'#')) {
            bool ok = false;
            c.position = value.mid(1).toInt(&ok);
            return ok && c.position >= 1;
        }
        c.header = value;
        // An empty name is refused, so a csv column that is present with an empty header must have
        // been given by position. The header lookup in readPaymentFile relies on that.
        return !value.isEmpty();
    }
    // "11,8" gives start 11 and length 8, which covers places 11 to 18. With any other number of
    // parts both flags stay false and the value is refused.
    const QStringList parts = value.split(u',');
    bool a = false, b = false;
    if (parts.size() == 2) {
        c.start = parts[0].trimmed().toInt(&a);
        c.length = parts[1].trimmed().toInt(&b);
    }
    return a && b && c.start >= 1 && c.length >= 1 && c.start + c.length <= 10000;
}

// The fields of one CSV line (quotes as spreadsheets write them); nothing when a quote is left open.
std::optional<QStringList> csvFields(const QString& line) {
    QStringList out;
    QString field;
    // `wasQuoted` outlives the closing quote until the next comma: a quoted field keeps its
    // blanks, an unquoted one is trimmed.
    bool quoted = false, wasQuoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"') {
                // Two quotes in a row inside a quoted field stand for one, and the extra step
                // passes over the second. Without it the second would close the field.
                if (i + 1 < line.size() && line[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"' && field.trimmed().isEmpty()) {
            // A quote opens a field only when nothing but blanks came before it, and those blanks
            // are dropped. After other text, as in 5"x, the quote is an ordinary character.
            quoted = wasQuoted = true;
            field.clear();
        } else if (c == u',') {
            out << (wasQuoted ? field : field.trimmed());
            field.clear();
            wasQuoted = false;
        } else {
            field += c;
        }
    }
    if (quoted)
        return std::nullopt;
    // The last field has no comma after it, so it is added here. "a,b," therefore gives three
    // fields, the last one empty.
    out << (wasQuoted ? field : field.trimmed());
    return out;
}

// Reads a date in one of the layout's forms, or gives nothing. ROC years become Gregorian by
// adding 1911: "1130405" as YYYMMDD has year 113, so it reads as 5 April 2024.
std::optional<QDate> readDate(const QString& given, const QString& form) {
    const QString t = given.trimmed();
    int y = 0, m = 0, d = 0;
    const auto digits = [](const QString& s) {
        // Checked before toInt because toInt would also take a sign, as in "+5".
        return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if (form == QLatin1String("YYYYMMDD") || form == QLatin1String("YYYMMDD")) {
        // Month and day take the last four places, so the year has 4 digits in YYYYMMDD and 3 in
        // YYYMMDD. The length must match exactly: ROC year 99 has to be written 099.
        const int yl = form.size() - 4;
        if (t.size() != form.size() || !digits(t))
            return std::nullopt;
        y = t.left(yl).toInt();
        m = t.mid(yl, 2).toInt();
        d = t.mid(yl + 2, 2).toInt();
        if (yl == 3)
            y += 1911;
    } else {
        const QStringList parts = t.split(u'/');
        if (parts.size() != 3 || !digits(parts[0]) || !digits(parts[1]) || !digits(parts[2]) || parts[1].size() > 2 ||
            parts[2].size() > 2 || parts[0].size() > 4)
            return std::nullopt;
        // parseLayout admits only five forms, so what reaches the last branch is auto. There
        // "2024/4/5" and "113/4/5" give the same day; month and day may have one digit or two.
        const bool gregorian = form == QLatin1String("YYYY/MM/DD") ? true
                               : form == QLatin1String("YYY/MM/DD") ? false
                                                                    : parts[0].size() == 4;
        if (form == QLatin1String("YYYY/MM/DD") && parts[0].size() != 4)
            return std::nullopt;
        if (form == QLatin1String("YYY/MM/DD") && parts[0].size() > 3)
            return std::nullopt;
        y = parts[0].toInt() + (gregorian ? 0 : 1911);
        m = parts[1].toInt();
        d = parts[2].toInt();
    }
    const QDate date(y, m, d);
    // QDate rejects days such as 30 February. The year test also refuses ROC year 0, which would
    // come out as 1911.
    if (!date.isValid() || y <= 1911)
        return std::nullopt;
    return date;
}

// Gives the amount in whole units, or nothing. Thousands commas are dropped for csv only, so
// "1,234" reads as 1234 there and is refused in a fixed column. With two decimals "123400" gives
// 1234, and "123450" is refused because its cents are not 00.
std::optional<qint64> readAmount(const QString& given, int decimals, bool csv) {
    QString t = given.trimmed();
    if (csv)
        t.remove(u',');
    // Eighteen digits always fit a qint64, so the conversion below cannot overflow. Zero passes
    // here; readPaymentFile sets the range.
    if (t.isEmpty() || t.size() > 18 || !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    qint64 v = t.toLongLong();
    if (decimals == 2) {
        if (v % 100 != 0)
            return std::nullopt;
        v /= 100;
    }
    return v;
}

}  // namespace

// Only names the folder and does not create it. When it is missing, layoutNames finds no user
// files and loadLayout goes on to the shipped names.
QString userLayoutsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/dalou/layouts");
}

// Works in passes: split the text into entries, find the kind, read each entry, then check rules
// that span several entries. Because of this the keys may stand in any order in the file.
std::optional<FileLayout> parseLayout(const QString& text, const QString& name, QString* why) {
    FileLayout l;
    l.name = name;
    // Each "name = value" with the number of its line, which every message about it names.
    struct Entry {
        QString key, value;
        int line = 0;
    };
    QList<Entry> entries;
    int number = 0;
    for (const QString& rawLine : text.split(u'\n')) {
        // Blank and comment lines are counted too, so the number in a message matches what an
        // editor shows.
        ++number;
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Splits at the first equals sign, so a value may hold more of them. The key is lowered
        // but the value keeps its case, since column names are matched exactly.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            return fault(why, QStringLiteral("格式檔 %1 第 %2 列不是「名稱 = 值」：%3").arg(name).arg(number).arg(line));
        entries.append({line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed(), number});
    }
    QString where;  // "格式檔 NAME 第 N 列", for the entry read now
    // The kind is settled before any column is read, because "11,8" is a csv column name but a
    // place and length in a fixed layout. Without a kind entry the layout stays csv.
    for (const auto& [key, value, line] : entries)
        if (key == QLatin1String("kind")) {
            where = QStringLiteral("格式檔 %1 第 %2 列").arg(name).arg(line);
            if (value != QLatin1String("csv") && value != QLatin1String("fixed"))
                return fault(why, QStringLiteral("%1：kind 要寫 csv 或 fixed：「%2」").arg(where, value));
            l.csv = value == QLatin1String("csv");
        }
    // Remembers where each column was written, for the message about fields past the line's end.
    // The keys are addresses of members of `l`, which stays in place until it is returned.
    QHash<const LayoutColumn*, int> columnLines;
    int lengthLine = 0;
    // Reads every entry into `l`. The kind was dealt with above, and its empty branch here keeps
    // it from being reported as an unknown key.
    for (const auto& [key, value, line] : entries) {
        where = QStringLiteral("格式檔 %1 第 %2 列").arg(name).arg(line);
        LayoutColumn* column = key == QLatin1String("date")       ? &l.date
                               : key == QLatin1String("account")  ? &l.account
                               : key == QLatin1String("amount")   ? &l.amount
                               : key == QLatin1String("sequence") ? &l.sequence
                               : key == QLatin1String("code")     ? &l.code
                               : key == QLatin1String("sign")     ? &l.sign
                               : key == QLatin1String("bank")     ? &l.bank
                                                                  : nullptr;
        if (column) {
            if (!readColumn(value, l.csv, *column))
                return fault(why, QStringLiteral("%1：%2 的欄位寫法不對（%3）：「%4」")
                                      .arg(where, key, l.csv ? QStringLiteral("欄名或 #位置") : QStringLiteral("起點,長度"), value));
            columnLines.insert(column, line);
        } else if (key == QLatin1String("kind")) {
        } else if (key == QLatin1String("encoding")) {
            if (value.compare(QLatin1String("big5"), Qt::CaseInsensitive) == 0)
                l.big5 = true;
            else if (value.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) != 0)
                return fault(why, QStringLiteral("%1：encoding 要寫 UTF-8 或 Big5：「%2」").arg(where, value));
        } else if (key == QLatin1String("header")) {
            l.header = value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
        } else if (key == QLatin1String("date-form")) {
            // The spelling must match exactly, since readDate compares against these same texts. A
            // new form has to be added in both places.
            static const QStringList forms{"auto", "YYYY/MM/DD", "YYY/MM/DD", "YYYYMMDD", "YYYMMDD"};
            if (!forms.contains(value))
                return fault(why, QStringLiteral("%1：date-form 要寫 %2：「%3」").arg(where, forms.join(QStringLiteral("、")), value));
            l.dateForm = value;
        } else if (key == QLatin1String("line-length")) {
            bool ok = false;
            l.lineLength = value.toInt(&ok);
            if (!ok || l.lineLength < 0)
                return fault(why, QStringLiteral("%1：line-length 要是整數：「%2」").arg(where, value));
            lengthLine = line;
        } else if (key == QLatin1String("skip")) {
            // Empty parts must be dropped: every line starts with an empty text, so one of them
            // would skip the whole file.
            l.skip = value.split(u',', Qt::SkipEmptyParts);
        } else if (key == QLatin1String("amount-decimals")) {
            if (value != QLatin1String("0") && value != QLatin1String("2"))
                return fault(why, QStringLiteral("%1：amount-decimals 要寫 0 或 2：「%2」").arg(where, value));
            l.amountDecimals = value.toInt();
        } else {
            // An unknown key is an error, so a misspelt one cannot leave its setting quietly at
            // the default.
            return fault(why, QStringLiteral("%1：不認得「%2」").arg(where, key));
        }
    }
    for (const auto& [key, column] : {std::pair{"date", &l.date}, {"account", &l.account}, {"amount", &l.amount}})
        if (!column->present)
            return fault(why, QStringLiteral("格式檔 %1 沒有寫 %2 欄").arg(name, QString::fromLatin1(key)));
    // A fixed line of a given length holds every field: one reaching past its end would make
    // every line of the file read as the wrong length.
    if (!l.csv && l.lineLength > 0)
        for (const auto& [key, column] : {std::pair{"date", &l.date}, {"account", &l.account}, {"amount", &l.amount},
                                          {"sequence", &l.sequence}, {"code", &l.code}, {"sign", &l.sign}, {"bank", &l.bank}})
            if (column->present && column->start - 1 + column->length > l.lineLength)
                return fault(why, QStringLiteral("格式檔 %1 第 %2 列：%3 = %4,%5 到第 %6 位，超出第 %7 列的 line-length = %8")
                                      .arg(name).arg(columnLines.value(column)).arg(QString::fromLatin1(key))
                                      .arg(column->start).arg(column->length).arg(column->start - 1 + column->length)
                                      .arg(lengthLine).arg(l.lineLength));
    // Without a header line there is nothing to look a name up in. The three needed columns must
    // then have a position, or readPaymentFile would use index -1 for them.
    if (l.csv && !l.header)
        for (const LayoutColumn* c : {&l.date, &l.account, &l.amount})
            if (!c->header.isEmpty())
                return fault(why, QStringLiteral("格式檔 %1：沒有欄名列（header = no）時欄位要用 #位置").arg(name));
    return l;
}

QStringList layoutNames() {
    QStringList names = kShipped;
    for (const QString& f : QDir(userLayoutsFolder()).entryList({QStringLiteral("*.layout")}, QDir::Files, QDir::Name)) {
        // Seven is the length of ".layout", which the filter above has matched.
        const QString n = f.chopped(7);
        if (!names.contains(n))
            names << n;
    }
    return names;
}

// Tries a path first, then the user's folder, then the shipped names. The text is parsed on each
// call, and the message from parseLayout becomes the error.
FileLayout loadLayout(const QString& nameOrPath) {
    QString path;
    QString name = nameOrPath;
    // A bare "my.layout" counts as a path relative to the working folder, not as a name in the
    // user's folder.
    if (nameOrPath.contains(u'/') || nameOrPath.endsWith(QLatin1String(".layout"))) {
        path = nameOrPath;
        name = QFileInfo(nameOrPath).completeBaseName();
    } else if (QFile::exists(userLayoutsFolder() + u'/' + nameOrPath + QStringLiteral(".layout"))) {
        path = userLayoutsFolder() + u'/' + nameOrPath + QStringLiteral(".layout");
    } else if (kShipped.contains(nameOrPath)) {
        // A path starting with ":/" is read from the Qt resources built into the program.
        path = QStringLiteral(":/layouts/") + nameOrPath + QStringLiteral(".layout");
    } else {
        throw engine::Error(QStringLiteral("沒有「%1」這個入帳資料格式（有：%2）").arg(nameOrPath, layoutNames().join(QStringLiteral("、"))));
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw engine::Error(QStringLiteral("無法讀取格式檔 %1：%2").arg(path, f.errorString()));
    // At most 1 MiB is taken in, which bounds the memory used when the path names something huge.
    const QByteArray bytes = f.read(1024 * 1024);
    QString why;
    const auto layout = parseLayout(QString::fromUtf8(bytes), name, &why);
    if (!layout)
        throw engine::Error(why);
    return *layout;
}

// Each line is either left out, kept with a fault, or kept with its date and amount. Callers must
// look at `fault` first, because a faulty line has no valid date and an amount of 0. The layout's
// positions are used as they are, so it should come from parseLayout.
PaymentFile readPaymentFile(const QByteArray& given, const FileLayout& l) {
    if (given.size() > kMaxPaymentFileBytes)
        throw engine::Error(QStringLiteral("入帳資料檔太大（超過 %1 MB）").arg(kMaxPaymentFileBytes / 1024 / 1024));
    PaymentFile out;
    // Taken from the bytes as given, before the UTF-8 mark is removed, so it matches a hash of the
    // file itself.
    out.digest = QCryptographicHash::hash(given, QCryptographicHash::Sha256).toHex();
    QByteArray bytes = given;
    if (!l.big5 && bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Splitting before decoding cannot cut a character in two, as neither Big5 nor UTF-8 uses the
    // newline byte inside one.
    const QList<QByteArray> rawLines = bytes.split('\n');
    // The csv columns' places, from the header line or the layout.
    int dateAt = l.date.position - 1, accountAt = l.account.position - 1, amountAt = l.amount.position - 1;
    // Positions count from 1 and list indexes from 0, so #3 becomes 2. An optional column that is
    // absent has -1, which the reads below test for; one given by name is also -1 until the header
    // line fills it in.
    int signAt = l.sign.present ? l.sign.position - 1 : -1, seqAt = l.sequence.present ? l.sequence.position - 1 : -1;
    int codeAt = l.code.present ? l.code.position - 1 : -1, bankAt = l.bank.present ? l.bank.position - 1 : -1;
    // Starts true when no header line is expected. If it is still false after the loop, the file
    // never had one.
    bool headerRead = !(l.csv && l.header);
    int number = 0;
    for (QByteArray raw : rawLines) {
        ++number;
        // Files with Windows line ends keep a carriage return after the split. It would count
        // towards the length of a fixed line.
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (raw.trimmed().isEmpty())
            continue;
        FileLine line;
        line.number = number;
        line.raw = raw;
        std::optional<QString> text;
        if (l.big5) {
            text = engine::cp950::decode(raw);
        } else {
            // A new decoder for each line keeps one line's bad bytes from marking the next. The
            // text is made a QString before hasError is asked, since the decoding happens in that
            // conversion.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            text = QString(utf8.decode(raw));
            if (utf8.hasError())
                text.reset();
        }
        if (!text) {
            // Latin-1 has a character for every byte, so even an undecodable line can be shown.
            line.text = QString::fromLatin1(raw);
            line.fault = l.big5 ? QStringLiteral("不是 Big5 文字") : QStringLiteral("不是 UTF-8 文字");
            out.lines.push_back(std::move(line));
            continue;
        }
        line.text = *text;
        // Comes before the header and length checks, so a leading or trailing record with its own
        // shape is neither taken for the column names nor reported as faulty.
        if (std::any_of(l.skip.begin(), l.skip.end(), [&](const QString& p) { return line.text.startsWith(p); }))
            continue;
        QString date, account, amount, sign;
        if (l.csv) {
            const auto fields = csvFields(line.text);
            if (!headerRead) {
                headerRead = true;
                if (!fields)
                    throw engine::Error(QStringLiteral("入帳資料的第 %1 列（欄名列）讀不出來").arg(number));
                // Finds a column in the header line and returns false only when its name is
                // missing. Absent columns and those given as #N keep their index, so both
                // notations can be mixed in one layout.
                const auto place = [&](const LayoutColumn& c, int& at) {
                    if (!c.present)
                        return true;
                    if (c.header.isEmpty())
                        return true;
                    at = int(fields->indexOf(c.header));
                    return at >= 0;
                };
                for (const auto& [column, at] : {std::pair{&l.date, &dateAt}, {&l.account, &accountAt}, {&l.amount, &amountAt},
                                                 {&l.sign, &signAt}, {&l.sequence, &seqAt}, {&l.code, &codeAt},
                                                 {&l.bank, &bankAt}})
                    if (!place(*column, *at))
                        throw engine::Error(QStringLiteral("入帳資料的欄名列沒有「%1」欄（格式 %2）").arg(column->header, l.name));
                continue;
            }
            if (!fields) {
                line.fault = QStringLiteral("引號沒有結束");
                out.lines.push_back(std::move(line));
                continue;
            }
            // Only date, account, amount and sign must exist, as they are read with at(). With
            // indexes 0, 1 and 4 and no sign, a line needs five fields. Sequence, code and bank
            // use value(), which gives an empty text past the end.
            const int needed = std::max({dateAt, accountAt, amountAt, signAt});
            if (fields->size() <= needed) {
                line.fault = QStringLiteral("欄位不足（%1 欄）").arg(fields->size());
                out.lines.push_back(std::move(line));
                continue;
            }
            date = fields->at(dateAt);
            account = fields->at(accountAt);
            amount = fields->at(amountAt);
            sign = signAt >= 0 ? fields->at(signAt) : QString();
            line.sequence = seqAt >= 0 ? fields->value(seqAt) : QString();
            line.code = codeAt >= 0 ? fields->value(codeAt) : QString();
            line.bank = bankAt >= 0 ? fields->value(bankAt) : QString();
        } else {
            // Fixed columns count bytes in Big5 and characters in UTF-8.
            const qsizetype length = l.big5 ? raw.size() : line.text.size();
            // Ends up as the last place that any present column reaches: start 11 with length 8
            // gives 18. A shorter line could not fill every column.
            int end = 0;
            for (const LayoutColumn* c : {&l.date, &l.account, &l.amount, &l.sign, &l.sequence, &l.code, &l.bank})
                if (c->present)
                    end = std::max(end, c->start - 1 + c->length);
            if ((l.lineLength > 0 && length != l.lineLength) || length < end) {
                line.fault = l.lineLength > 0 ? QStringLiteral("長度 %1，應為 %2").arg(length).arg(l.lineLength)
                                              : QStringLiteral("長度 %1，至少要 %2").arg(length).arg(end);
                out.lines.push_back(std::move(line));
                continue;
            }
            // Big5 pieces are cut from the raw bytes and decoded one by one, because the places
            // count bytes. A piece that does not decode becomes empty, which for date, account or
            // amount ends in a fault below.
            const auto cut = [&](const LayoutColumn& c) -> QString {
                if (!c.present)
                    return QString();
                if (!l.big5)
                    return line.text.mid(c.start - 1, c.length).trimmed();
                return engine::cp950::decode(raw.mid(c.start - 1, c.length)).value_or(QString()).trimmed();
            };
            date = cut(l.date);
            account = cut(l.account);
            amount = cut(l.amount);
            sign = cut(l.sign);
            line.sequence = cut(l.sequence);
            line.code = cut(l.code);
            line.bank = cut(l.bank);
        }
        line.account = account.trimmed();
        const auto d = readDate(date, l.dateForm);
        const auto a = readAmount(amount, l.amountDecimals, l.csv);
        // The first test that applies gives the line its single fault, so a bad date hides a bad
        // amount. Amounts from 1 to 999999999 pass.
        if (!d)
            line.fault = QStringLiteral("入帳日期「%1」不是日期").arg(date);
        else if (!a || *a <= 0 || *a > 999999999)
            line.fault = QStringLiteral("金額「%1」不是正的整數").arg(amount);
        else if (line.account.isEmpty())
            line.fault = QStringLiteral("沒有帳號");
        else if (!sign.isEmpty() && sign != QLatin1String("+") && sign != QLatin1String("-"))
            line.fault = QStringLiteral("正負號「%1」不是 + 或 -").arg(sign);
        // The amount stays positive for a reversal too; only the flag tells the direction. An
        // empty sign counts as a payment.
        if (line.fault.isEmpty()) {
            line.date = *d;
            line.amount = *a;
            line.reversal = sign == QLatin1String("-");
        }
        out.lines.push_back(std::move(line));
    }
    // Reached when a header was expected but every line was blank, skipped or undecodable.
    if (!headerRead)
        throw engine::Error(QStringLiteral("入帳資料是空的（格式 %1 要有欄名列）").arg(l.name));
    return out;
}

}  // namespace billing
