#pragma once
// A community with units, owners and bills in the receipts tables, written straight into
// storage as billing writes them, and the poppler tools to read a PDF back.

#include "support/temp_database.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace print_test {

inline QString quoted(const QString& text) { return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; }

struct Unit {
    QString key, number, building, address, owner;
};

struct Item {
    int year, month;
    QString account, description;
    qint64 amount, paid = 0;
    QString mark = {}, settledOn = {};
};

class Community {
public:
    explicit Community(testing_support::TempDatabase& db, const QString& name = QStringLiteral("松山花園社區")) : db_(db) {
        db_.sql(QStringLiteral("insert into house6 (F001) values (%1)").arg(quoted(name)));
        name_ = name;
    }
    void unit(const Unit& u) {
        db_.sql(QStringLiteral("insert into house1 (A001, A002, A003, A005, A008) values (%1, %2, %3, %4, %5)")
                    .arg(quoted(u.key), quoted(name_), quoted(u.building), quoted(u.number), quoted(u.address)));
        if (!u.owner.isEmpty())
            db_.sql(QStringLiteral("insert into house2 (B001, B002) values (%1, %2)").arg(quoted(u.key), quoted(u.owner)));
    }
    // A receipt and its items as billing writes them (the heading copied onto the receipt).
    void bill(qint64 serial, const Unit& u, const std::vector<Item>& items, const QString& due = QStringLiteral("115年1月31日"),
              const QStringList& payment = {}) {
        const QStringList pay = payment.isEmpty() ? QStringList{"", "", "", ""} : payment;
        db_.sql(QStringLiteral("insert into house10 (J001, J002, J003, J004, J005, J006, J007, J008, J009, J010, J011, J012, "
                               "J013, J014, J015) values (%1, '115年1月5日', %2, %3, '', %4, %5, %2, %6, %7, %8, %9, %10, %11, %12)")
                    .arg(serial)
                    .arg(quoted(u.number), quoted(u.owner), quoted(name_), quoted(u.building), quoted(u.address),
                         quoted(pay[0]), quoted(pay[1]), quoted(pay[2]))
                    .arg(quoted(pay[3]), quoted(due), quoted(u.key)));
        int n = 0;
        for (const Item& i : items)
            db_.sql(QStringLiteral("insert into house11 (K001, K002, K003, K004, K005, K006, K007, K008, K009, K010, K011, "
                                   "K012, K013, K014, K015) values (%1, %2, %3, %4, %5, 4101, %6, %7, 1, %8, %8, %9, %10, %11, %12)")
                        .arg(serial).arg(++n).arg(i.year).arg(i.month)
                        .arg(quoted(i.settledOn), quoted(i.account), quoted(i.description))
                        .arg(i.amount).arg(i.paid).arg(i.amount - i.paid)
                        .arg(quoted(i.mark), quoted(u.key)));
    }

private:
    testing_support::TempDatabase& db_;
    QString name_;
};

// Runs a poppler tool; its standard output (the test fails when the tool does).
inline QString poppler(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The PDF's text as pdftotext reads it, with runs of blanks made one: as laid out on the page,
// or (raw) in the order it was drawn, so a text broken over lines comes out in one piece.
inline QString pdfText(const QString& pdf, bool raw = false) {
    return poppler(QStringLiteral("pdftotext"), {raw ? QStringLiteral("-raw") : QStringLiteral("-layout"), pdf, QStringLiteral("-")})
        .simplified();
}

inline int pdfPages(const QString& pdf) {
    const QString info = poppler(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& line : info.split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

}  // namespace print_test
