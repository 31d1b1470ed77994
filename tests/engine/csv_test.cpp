// CSV for spreadsheets: texts a spreadsheet would run as formulas come out as text, and files
// are their owner's only (tables hold national ID numbers).
#include "engine/csv.h"
#include "engine/error.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(Csv, TextsASpreadsheetWouldRunAsFormulasComeOutAsText) {
    struct Case {
        const char* field;
        const char* written;  // between the quotes
    };
    // A leading + or - gets an apostrophe unless the whole field is a number: -1+1 is marked and
    // -35.25 is not. A sign further in, as in 02-2345-6789, does no harm, since the first
    // character decides.
    const Case cases[] = {
        {"=HYPERLINK(\"http://x\",\"看\")", "'=HYPERLINK(\"\"http://x\"\",\"\"看\"\")"},
        {"+886 2 2345", "'+886 2 2345"},
        {"-1+1", "'-1+1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\t=1", "'\t=1"},
        {"\r=1", "'\r=1"},
        {"-35.25", "-35.25"},  // numbers stay numbers
        {"+12", "+12"},
        {"-200", "-200"},
        {"02-2345-6789", "02-2345-6789"},
        {"陳=大明", "陳=大明"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        engine::CsvWriter csv(buffer);
        csv.writeRow({QString::fromUtf8(c.field)});
        // A new writer starts with the UTF-8 byte-order mark, so each case needs its own buffer.
        // Quotes inside the field are doubled, and the row ends with CR LF.
        EXPECT_EQ(buffer.data(), QByteArray("\xEF\xBB\xBF\"") + c.written + "\"\r\n");
    }
}

TEST(Csv, FilesAreTheirOwnersOnlyWhateverTheUmaskAndAnEarlierFile) {
    QTemporaryDir dir;
    // With this mask a newly created file could be readable by group and others, so 0600 has to
    // come from writeCsvFile itself. The mask belongs to the whole process, so the old one is kept
    // and put back at the end.
    const mode_t old = ::umask(022);
    const QString fresh = dir.filePath("fresh.csv"), earlier = dir.filePath("earlier.csv");
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    for (const QString& path : {fresh, earlier}) {
        SCOPED_TRACE(path.toStdString());
        engine::writeCsvFile(path, [](engine::CsvWriter& csv) { csv.writeRow({"A123456789"}); });
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask 0777 drops the file type bits that st_mode also carries.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    ::umask(old);
}
