// dalou's command line: --version and --help answer without a display; anything else is
// refused with the usage on stderr (exit 2) before any window opens.

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// Runs the built program as a child process and keeps its exit code and both output streams for
// the test to compare. The exit code starts at -1, so a run that never finishes matches neither
// the 0 nor the 2 that the test expects.
struct DalouRun {
    int exitCode = -1;
    QString out, err;
};

DalouRun dalou(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));  // a window would fail loudly
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(DALOU_APP_PATH), args);
    DalouRun r;
    if (!p.waitForFinished(30000)) {
        // The kill is followed by a second wait so that the child has ended before QProcess is
        // destroyed. The result goes back with its -1 and empty streams.
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

TEST(DalouCommandLine, AnswersItsTwoOptionsAndRefusesEverythingElse) {
    EXPECT_TRUE(dalou({"--version"}).out.startsWith(QStringLiteral("dalou ")));
    const DalouRun help = dalou({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: dalou\n")));
    for (const QStringList& args : {QStringList{"foo"}, QStringList{"--versio"}, QStringList{"--version", "x"},
                                    QStringList{"-platform", "offscreen"}, QStringList{""}}) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const DalouRun r = dalou(args);
        EXPECT_EQ(r.exitCode, 2);
        // The message names the first argument even when that one is valid by itself: for
        // "--version x" it quotes '--version', not 'x'.
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("dalou: unknown argument '%1'\n\nUsage: dalou\n").arg(args[0]))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

}  // namespace
