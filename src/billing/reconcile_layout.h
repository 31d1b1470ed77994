#pragma once
// How a bank's or the stores' payment file is laid out, described in a small text file rather
// than in code, and the file read into its lines through such a layout.
//
// A layout file holds `key = value` lines (a line starting with # is a comment):
//   kind        csv or fixed
//   encoding    UTF-8 or Big5
//   header      csv: yes when the first line names the columns
//   date, account, amount (required), sequence, code, sign, bank (optional)
//               csv: the column's name in the header line, or #N for the N-th column (from 1);
//               fixed: START,LENGTH, counted from 1 in bytes (Big5) or characters (UTF-8)
//   date-form   YYYY/MM/DD, YYY/MM/DD (ROC), YYYYMMDD, YYYMMDD (ROC), or auto (either slash form:
//               a four-digit year is Gregorian, a shorter one ROC)
//   line-length fixed: the length every line has (0 or absent: long enough for its columns)
//   skip        lines starting with one of these texts (comma-separated) are not payments
//               (a header or trailer record)
//   amount-decimals  digits of the amount after an implied decimal point (0 or 2); cents must
//               then be 00

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace billing {

struct LayoutColumn {
    bool present = false;
    QString header;  // csv, by name
    int position = 0;  // csv, by place (from 1)
    int start = 0, length = 0;  // fixed (start from 1)
};

struct FileLayout {
    QString name;
    bool csv = true;
    bool big5 = false;
    bool header = false;
    LayoutColumn date, account, amount, sequence, code, sign, bank;
    QString dateForm = QStringLiteral("auto");
    int lineLength = 0;
    QStringList skip;
    int amountDecimals = 0;
};

// Reads a layout's text; nothing, and `why` naming the line, when it is not one.
std::optional<FileLayout> parseLayout(const QString& text, const QString& name, QString* why = nullptr);
// The layout a name gives: a path to a layout file (it holds a / or ends in .layout), a file
// NAME.layout in the user's layouts folder (~/.config/dalou/layouts), or one shipped with the
// program (csv, bank-summary). An engine::Error names what is wrong.
FileLayout loadLayout(const QString& nameOrPath);
// The shipped layouts' names and the user's own.
QStringList layoutNames();
// The user's layouts folder.
QString userLayoutsFolder();

// One line of a payment file as read through a layout.
struct FileLine {
    int number = 0;        // from 1, as an editor counts them
    QByteArray raw;        // its bytes without the line end
    QString text;          // as decoded (what the preview shows)
    QDate date;
    QString account;
    qint64 amount = 0;
    bool reversal = false; // the sign column says -
    QString sequence, code, bank;
    QString fault;         // why the line is malformed; empty when it reads
};

struct PaymentFile {
    QByteArray digest;     // SHA-256 of the whole file, hex
    std::vector<FileLine> lines;  // blank, header and skipped lines left out
};

// Reads a payment file's bytes through the layout. A file that cannot be read as a whole (a csv
// header without a needed column, no lines at all) is an engine::Error; a line that does not read
// is kept with its fault.
PaymentFile readPaymentFile(const QByteArray& bytes, const FileLayout& layout);

// The most a payment file may hold.
constexpr qint64 kMaxPaymentFileBytes = 64LL * 1024 * 1024;

}  // namespace billing
