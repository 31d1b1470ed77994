// dalou-admin export: a table out to a CSV file that spreadsheets open with the Chinese intact;
// and the progress bar, drawn only on a terminal.

#include "admin_process.h"

#include "data/tables.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

using admin_test::AdminHome;

namespace {

// An unreadable file gives the text "<missing>" rather than an empty array, so a comparison can
// tell a file that was never written from one written empty.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Opening with WriteOnly empties the file first, so the content replaces what was there. A failed
// ASSERT_TRUE leaves only this helper; the calling test goes on.
void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// The CSV line of these fields: each quoted, quotes doubled, CR LF at the end.
QByteArray csvLine(const QStringList& fields) {
    QStringList quoted;
    // Each field is taken by value because replace() changes the string in place. For example 說"好"
    // becomes "說""好""" here.
    for (QString f : fields)
        quoted << u'"' + f.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return quoted.join(u',').toUtf8() + "\r\n";
}

// U+FEFF in UTF-8, the mark by which spreadsheets recognise the encoding.
const QByteArray kBom("\xEF\xBB\xBF");

TEST(AdminExport, WritesTheTableWithItsTitlesQuotedAfterAByteOrderMark) {
    AdminHome home;
    ASSERT_EQ(home.run({"init"}).exitCode, 0);
    // Commas, quotes and a line break inside a value stay inside its quotes.
    const QString tricky = QStringLiteral("他說\"好\",再見\n第二行");
    {
        // The value is pasted into a single-quoted SQL literal, which works because it holds
        // double quotes but no single ones.
        home.exec(QStringLiteral("insert into house6 (F001) values ('%1'); insert into house7 (G001) values ('A棟'), ('B棟')")
                      .arg(tricky));
    }
    // The second case adds the suffix .DB to the table's name; both spellings have to be accepted.
    struct Case {
        const char* table;
        QByteArray expected;
    } cases[] = {
        {"house6", kBom + csvLine({"社區名稱"}) + csvLine({tricky})},
        {"house7.DB", kBom + csvLine({"社區棟別"}) + csvLine({"A棟"}) + csvLine({"B棟"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString out = home.path(QStringLiteral("out.csv"));
        // Without --force an export refuses a file that exists, so the file of the previous case
        // has to go first.
        QFile::remove(out);
        const auto r = home.run({"export", c.table, out});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(readFile(out), c.expected);
        // "-": the same text on standard output.
        QProcess p;
        // The process is started directly so that its output can be compared byte for byte, mark
        // and CR LF included. The two variables lead it to the same database that home.run uses.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", home.configDir());
        env.insert("XDG_DATA_HOME", home.dataDir());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(DALOU_ADMIN_PATH), {"export", c.table, "-"});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(p.readAllStandardOutput(), c.expected);
    }
}

TEST(AdminExport, AWholeDemoTableComesOutWithTheGridTitles) {
    AdminHome home;
    ASSERT_EQ(home.run({"demo", "--units", "12"}).exitCode, 0);
    const QString out = home.path(QStringLiteral("residents.csv"));
    const auto r = home.run({"export", "house3", out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    const QByteArray text = readFile(out);
    ASSERT_TRUE(text.startsWith(kBom));
    // Splitting at LF leaves the CR at the end of each piece.
    const QList<QByteArray> lines = text.mid(kBom.size()).split('\n');
    const int stored = home.scalar("select count(*) from house3").toInt();
    ASSERT_GT(stored, 0);
    // The count holds only while no stored value contains a line break. With 5 rows there are 6
    // line ends and so 7 pieces, the last one empty.
    ASSERT_EQ(lines.size(), stored + 2);  // titles, the rows, and nothing after the last CR LF
    EXPECT_TRUE(lines.last().isEmpty());
    QStringList titles, names;
    // A field without a label is titled by its name. Both lists keep the schema's order, which the
    // select below relies on.
    for (const engine::FieldDef& f : data::schema().find(u"house3")->fields()) {
        titles << (f.label.isEmpty() ? f.name : f.label);
        names << f.name;
    }
    EXPECT_EQ(lines.first() + '\n', csvLine(titles));
    // The first resident as stored, field by field.
    const QStringList first = home.rows(
        QStringLiteral("select %1 from house3 order by rid").arg(names.join(u','))).front();
    // Piece 0 is the title line, so piece 1 is the first row; this also requires the export to
    // write rows in rid order.
    EXPECT_EQ(lines[1] + '\n', csvLine(first));
}

TEST(AdminExport, RefusesWithoutTouchingAnExistingFile) {
    AdminHome home;
    ASSERT_EQ(home.run({"init"}).exitCode, 0);
    const QString existing = home.path(QStringLiteral("kept.csv"));
    const QString fresh = home.path(QStringLiteral("fresh.csv"));
    // Code 2 stands for a command that is wrong as given, an unknown table included; code 1 for
    // one that is well formed but refused.
    struct Case {
        QStringList args;
        int exitCode;
        QByteArray keptAfter;  // the existing file's content afterwards
    } cases[] = {
        {{"export", "house6", existing}, 1, "old"},
        {{"export", "house99", fresh}, 2, "old"},
        {{"export", "house6"}, 2, "old"},
        {{"export", "house6", fresh, "大樓", "extra"}, 2, "old"},
        {{"export", "--bogus", "house6", fresh}, 2, "old"},
        {{"export", "house6", fresh, "nosuchalias"}, 1, "old"},
        {{"export", "--force", "house6", existing}, 0, kBom + csvLine({"社區名稱"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        // Written anew for each case, since the one with --force overwrites it.
        writeFile(existing, "old");
        const auto r = home.run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        if (c.exitCode != 0) {
            EXPECT_FALSE(r.err.isEmpty());
        }
        EXPECT_EQ(readFile(existing), c.keptAfter);
        EXPECT_FALSE(QFile::exists(fresh));
    }
}

// Runs dalou-admin with its standard error on a new terminal; returns what it wrote there.
QByteArray stderrOnTerminal(const AdminHome& home, const QStringList& args) {
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        ADD_FAILURE() << "no terminal to run on";
        return {};
    }
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    // Without O_NONBLOCK the read in drain would wait for more output instead of returning when
    // there is none.
    fcntl(master, F_SETFL, O_NONBLOCK);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.configDir());
    env.insert("XDG_DATA_HOME", home.dataDir());
    p.setProcessEnvironment(env);
    // This runs in the child after QProcess has set up its channels and before the program starts,
    // so the terminal takes the place of the error pipe.
    p.setChildProcessModifier([terminal] { dup2(terminal, STDERR_FILENO); });
    p.start(QStringLiteral(DALOU_ADMIN_PATH), args);
    QByteArray seen;
    auto drain = [&] {
        char buf[4096];
        for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;)
            seen.append(buf, n);
    };
    // Reading every 20 ms keeps the terminal's buffer from filling up, which would block the child
    // in its write and keep it from finishing.
    while (!p.waitForFinished(20))
        drain();
    // Picks up what was written between the last read and the exit.
    drain();
    close(terminal);
    close(master);
    EXPECT_EQ(p.exitCode(), 0) << seen.toStdString();
    return seen;
}

TEST(AdminProgress, TheBarIsDrawnOnATerminalOnly) {
    // Two homes, so that each demo starts without a database.
    AdminHome onPipe, onTerminal;
    const QStringList demo = {"demo", "--units", "40"};
    const auto piped = onPipe.run(demo);
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_FALSE(piped.err.contains(u'\r')) << piped.err.toStdString();
    EXPECT_FALSE(piped.err.contains(u'#'));

    const QByteArray drawn = stderrOnTerminal(onTerminal, demo);
    // The carriage return before the bracket redraws the bar over itself on one line.
    EXPECT_TRUE(drawn.contains("\r[")) << drawn.toStdString();
    EXPECT_TRUE(drawn.contains("100%")) << drawn.toStdString();
}

}  // namespace
