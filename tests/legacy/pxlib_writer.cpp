/*
 * Wraps pxlib so that tests can write and read whole tables as text. pxlibSave describes the
 * fields to pxlib, then fills one record buffer per row and hands it over; pxlibRead walks the
 * same layout in reverse, field by field at running offsets. Both hold the numeric locale at "C"
 * for their whole run, and both report trouble as test failures, not exceptions of their own.
 */
#include "pxlib_writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <paradox.h>
}

namespace legacy_test {
namespace {

// pxlib prints and parses numbers with the locale's decimal point.
struct CNumericLocale {
    // The name returned by setlocale may be overwritten by the next call, so it is copied into a
    // string before the switch. The locale belongs to the whole process, hence the restore in the
    // destructor.
    CNumericLocale() : old(std::setlocale(LC_NUMERIC, nullptr)) { std::setlocale(LC_NUMERIC, "C"); }
    ~CNumericLocale() { std::setlocale(LC_NUMERIC, old.c_str()); }
    std::string old;
};

// A failed conversion returns a visible marker, so it shows up in the caller's comparison.
QString fromCp950(const char* bytes, int n) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open("windows-950-2000", &status);
    UChar out[512];
    const int32_t len = ucnv_toUChars(cnv, out, 512, bytes, n, &status);
    ucnv_close(cnv);
    return U_SUCCESS(status) ? QString(reinterpret_cast<const QChar*>(out), len) : QStringLiteral("<not cp950>");
}

// pxlib reads a BCD text without a decimal point wrongly ("12" at one decimal becomes 1.0,
// "1234" at none becomes 0): always hand it one.
QByteArray bcdText(const QString& v) {
    // "12" becomes "12.". Empty values do not get here, as pxlibSave skips them.
    return (v.contains(u'.') ? v : v + u'.').toLatin1();
}

}  // namespace

// The ASSERT macros return from this function only, so a caller continues after a failure unless
// it checks for one.
void pxlibSave(const QString& path, const std::vector<FieldSpec>& fields, const std::vector<QStringList>& rows,
               const PxlibOptions& options) {
    CNumericLocale c;
    pxdoc_t* px = PX_new();
    ASSERT_NE(px, nullptr);
    // pxlib takes ownership of the descriptors and their names.
    auto* pf = static_cast<pxfield_t*>(std::calloc(fields.size(), sizeof(pxfield_t)));
    int recordSize = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        pf[i].px_fname = strdup(fields[i].name.constData());
        pf[i].px_ftype = char(fields[i].type);
        // For BCD the length is the 17 stored bytes and the decimal count goes separately into
        // px_fdc; other kinds leave that at 0.
        pf[i].px_flen = storedSize(fields[i]);
        pf[i].px_fdc = fields[i].type == 0x17 ? fields[i].size : 0;
        recordSize += pf[i].px_flen;
    }
    const QByteArray file = QFile::encodeName(path);
    ASSERT_EQ(PX_create_file(px, pf, int(fields.size()), file.constData(),
                             options.keyFields > 0 ? pxfFileTypIndexDB : pxfFileTypNonIndexDB), 0);
    // px_head exists only once PX_create_file has succeeded, so these settings must come after it.
    px->px_head->px_primarykeyfields = options.keyFields;
    px->px_head->px_doscodepage = options.codePage;
    PX_set_parameter(px, "tablename", "table");
    if (!options.password.isEmpty())
        PX_set_parameter(px, "password", options.password.constData());

    QByteArray record(recordSize, '\0');
    for (const QStringList& row : rows) {
        // Empty values write nothing and rely on these zeros; without the refill they would keep
        // the previous row's bytes.
        record.fill('\0');
        char* at = record.data();
        for (size_t i = 0; i < fields.size(); ++i) {
            // A row shorter than the field list leaves its remaining fields empty.
            const QString v = int(i) < row.size() ? row[int(i)] : QString();
            const int len = pf[i].px_flen;
            if (!v.isEmpty()) {
                switch (fields[i].type) {
                case pxfAlpha: {
                    QByteArray bytes = alpha(v, len);  // code page 950, zero-filled
                    PX_put_data_alpha(px, at, len, bytes.data());
                    break;
                }
                case pxfLong:
                case pxfDate: PX_put_data_long(px, at, len, v.toInt()); break;
                case pxfShort: PX_put_data_short(px, at, len, short(v.toInt())); break;
                case pxfLogical: PX_put_data_byte(px, at, len, char(v.toInt())); break;
                case pxfNumber:
                case pxfCurrency: PX_put_data_double(px, at, len, v.toDouble()); break;
                case pxfBCD: {
                    QByteArray text = bcdText(v);
                    // Takes the decimal count where the other calls take the field's length.
                    PX_put_data_bcd(px, at, pf[i].px_fdc, text.data());
                    break;
                }
                default: ADD_FAILURE() << "no pxlib value for kind " << int(fields[i].type); break;
                }
            }
            // Moves on for empty values too, so that the next field lands at its own offset.
            at += len;
        }
        ASSERT_GE(PX_put_record(px, record.data()), 0);
    }
    PX_close(px);
    PX_delete(px);
}

// ASSERT macros need a void function, so failures are added by hand here and the rows read so far
// are returned.
std::vector<QStringList> pxlibRead(const QString& path) {
    CNumericLocale c;
    std::vector<QStringList> out;
    pxdoc_t* px = PX_new();
    const QByteArray file = QFile::encodeName(path);
    if (PX_open_file(px, file.constData()) < 0) {
        ADD_FAILURE() << "pxlib cannot open " << path.toStdString();
        PX_delete(px);
        return out;
    }
    pxfield_t* pf = PX_get_fields(px);
    const int count = PX_get_num_fields(px);
    QByteArray record(PX_get_recordsize(px), '\0');
    for (int r = 0; r < PX_get_num_records(px); ++r) {
        QStringList row;
        // Leaves the loop instead of returning, so that the document is still closed and deleted
        // below.
        if (!PX_get_record(px, r, record.data())) {
            ADD_FAILURE() << "pxlib cannot read record " << r;
            break;
        }
        char* at = record.data();
        for (int i = 0; i < count; ++i) {
            const int len = pf[i].px_flen;
            QString v;
            switch (pf[i].px_ftype) {
            case pxfAlpha: {
                char* s = nullptr;
                // Only a positive result counts as a value; otherwise v stays empty. The text is
                // allocated by pxlib and has to go back through its own free function.
                if (PX_get_data_alpha(px, at, len, &s) > 0 && s) {
                    v = fromCp950(s, int(std::strlen(s)));
                    px->free(px, s);
                }
                break;
            }
            case pxfLong: {
                long l = 0;
                // An empty field thus gives "", while a stored zero gives "0".
                if (PX_get_data_long(px, at, len, &l) > 0)
                    v = QString::number(l);
                break;
            }
            case pxfBCD: {
                char* s = nullptr;
                if (PX_get_data_bcd(px, reinterpret_cast<unsigned char*>(at), pf[i].px_fdc, &s) > 0 && s) {
                    v = QString::fromLatin1(s);
                    px->free(px, s);
                }
                break;
            }
            // Other kinds give a marker instead of a failure, so tables containing them can still
            // be read.
            default: v = QStringLiteral("<kind %1>").arg(int(pf[i].px_ftype)); break;
            }
            // Appended even when empty, so that positions in the row match the field numbers.
            row << v;
            at += len;
        }
        out.push_back(row);
    }
    PX_close(px);
    PX_delete(px);
    return out;
}

}  // namespace legacy_test
