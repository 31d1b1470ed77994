// The command line of every dalou-admin command, from the command table: the two forms of an
// option's value, "--", help anywhere, and every kind of wrong command line (exit 2, the option
// named, nothing done).

#include "admin_process.h"

#include "command_line.h"

#include <QSet>
#include <gmock/gmock.h>

using admin_test::AdminHome;

namespace {

// Enough operands for the command to pass the count check ("x" each).
QStringList operandsFor(const admin::Command& c) {
    QStringList out;
    for (int i = 0; i < c.minOperands; ++i)
        out << QStringLiteral("x");
    return out;
}

// The reason of the usage error the arguments make, or an empty text when they parse.
QString usageErrorOf(const admin::Command& c, const QStringList& args) {
    try {
        admin::parse(c, args);
        return QString();
    } catch (const admin::UsageError& e) {
        return e.reason.isEmpty() ? QStringLiteral("(empty reason)") : e.reason;
    }
}

TEST(AdminCommandLine, EveryOptionOfEveryCommandReadsTheSameInBothFormsAndRefusesTheSameWay) {
    for (const admin::Command& c : admin::commands()) {
        SCOPED_TRACE(c.name);
        const QStringList operands = operandsFor(c);
        EXPECT_EQ(usageErrorOf(c, operands), QString());
        EXPECT_THAT(usageErrorOf(c, operands + QStringList{"--no-such"}).toStdString(), ::testing::HasSubstr("'--no-such'"));
        EXPECT_THAT(usageErrorOf(c, operands + QStringList{"-q"}).toStdString(), ::testing::HasSubstr("'-q'"));
        for (const admin::Option& o : c.options) {
            SCOPED_TRACE(o.name);
            const QString name = QLatin1String(o.name);
            if (!o.value) {
                EXPECT_TRUE(admin::parse(c, QStringList{name} + operands).flag(o.name));
                EXPECT_THAT(usageErrorOf(c, operands + QStringList{name + "=yes"}).toStdString(),
                            ::testing::HasSubstr("takes no value"));
                EXPECT_THAT(usageErrorOf(c, operands + QStringList{name, name}).toStdString(), ::testing::HasSubstr("twice"));
                continue;
            }
            // The two forms give the same value, before or after the operands.
            for (const QString& value : {QStringLiteral("115/01"), QStringLiteral("-"), QStringLiteral("a=b"), QStringLiteral("-5")}) {
                EXPECT_EQ(admin::parse(c, QStringList{name + u'=' + value} + operands).value(o.name), value);
                EXPECT_EQ(admin::parse(c, operands + QStringList{name, value}).value(o.name), value);
                EXPECT_EQ(admin::parse(c, operands + QStringList{name, value}).operands(), operands);
            }
            const struct {
                QStringList args;
                const char* says;
            } wrong[] = {
                {{name}, "needs a value"},                             // missing at the end
                {{name, "--force"}, "needs a value"},                  // the next option is not its value
                {{name + "="}, "not an empty one"},                     // empty
                {{name, ""}, "not an empty one"},
                {{name + "=--x"}, "not '--x'"},                         // never starts with --
                {{name, "1", name, "2"}, "given twice"},
            };
            for (const auto& w : wrong) {
                SCOPED_TRACE(w.args.join(u' ').toStdString());
                const QString reason = usageErrorOf(c, operands + w.args);
                EXPECT_THAT(reason.toStdString(), ::testing::HasSubstr(w.says));
                EXPECT_THAT(reason.toStdString(), ::testing::HasSubstr(o.name));
                EXPECT_TRUE(reason.startsWith(QLatin1String(c.name) + QStringLiteral(": ")));
            }
        }
        // After "--" everything is an operand; help is asked for anywhere before it.
        if (c.maxOperands < 0 || c.maxOperands > c.minOperands) {
            const admin::Args a = admin::parse(c, operands + QStringList{"--", "-x"});
            EXPECT_EQ(a.operands(), operands + QStringList{"-x"});
        }
        EXPECT_TRUE(admin::asksForHelp(operands + QStringList{"--help"}));
        EXPECT_TRUE(admin::asksForHelp(QStringList{"-h"} + operands));
        EXPECT_FALSE(admin::asksForHelp(QStringList{"--", "--help"}));
        if (c.maxOperands >= 0)
            EXPECT_THAT(usageErrorOf(c, operands + QStringList(c.maxOperands - c.minOperands + 1, "y")).toStdString(),
                        ::testing::HasSubstr("too many arguments"));
        if (c.minOperands > 0)
            EXPECT_THAT(usageErrorOf(c, {}).toStdString(), ::testing::HasSubstr("missing"));
    }
}

TEST(AdminCommandLine, EveryCommandAnswersHelpAndWrongUseTheSameWayAndDoesNothing) {
    AdminHome home;
    QSet<QString> listed;
    const auto overview = home.run({"--help"});
    ASSERT_EQ(overview.exitCode, 0);
    for (const admin::Command& c : admin::commands()) {
        SCOPED_TRACE(c.name);
        const QString usage = QStringLiteral("Usage: dalou-admin ") + admin::usageLine(c);
        EXPECT_TRUE(overview.out.contains(QStringLiteral("  ") + admin::usageLine(c)));
        for (const QStringList& help : {QStringList{c.name, "--help"}, QStringList{"help", c.name},
                                        QStringList{c.name, "x", "-h", "--no-such"}}) {
            const auto r = home.run(help);
            EXPECT_EQ(r.exitCode, 0) << help.join(u' ').toStdString();
            EXPECT_TRUE(r.out.startsWith(usage + u'\n')) << r.out.toStdString();
            for (const admin::Option& o : c.options)
                EXPECT_TRUE(r.out.contains(QLatin1String(o.name))) << o.name;
        }
        QList<QStringList> wrong{{c.name, "--no-such-option"}};
        for (const admin::Option& o : c.options)
            if (o.value)
                wrong << QStringList{c.name, o.name} << QStringList{c.name, QLatin1String(o.name) + u'='};
        for (const QStringList& args : wrong) {
            SCOPED_TRACE(args.join(u' ').toStdString());
            const auto r = home.run(args);
            EXPECT_EQ(r.exitCode, 2);
            // (Qt's own start-up warnings may come first on a platform with a GUI part.)
            const QString line = QStringLiteral("dalou-admin: %1: ").arg(c.name);
            EXPECT_TRUE(r.err.startsWith(line) || r.err.contains(u'\n' + line)) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(args.back().section(u'=', 0, 0))) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(usage + u'\n')) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        }
    }
    EXPECT_FALSE(home.exists());
}

TEST(AdminCommandLine, AValueAfterAnEqualsSignIsTakenAsAfterASpace) {
    AdminHome home;
    ASSERT_EQ(home.run({"demo", "--units=3"}).exitCode, 0);
    const auto spaced = home.run({"arrears", "--as-of", "115/01"});
    const auto joined = home.run({"arrears", "--as-of=115/01"});
    EXPECT_EQ(joined.exitCode, 0) << joined.err.toStdString();
    EXPECT_EQ(joined.exitCode, spaced.exitCode);
    EXPECT_EQ(joined.out, spaced.out);
    // An option's value never swallows the next option.
    const auto r = home.run({"print", "bills", "115/01", "--unit", "--pdf", home.path("x.pdf")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("--unit needs a value")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(home.path("x.pdf")));
}

}  // namespace

// Every day and month a command reads has the same bounds (a year from 1 to next year) and the
// same words, before anything is opened or written; a day or month within them is read.
TEST(AdminCommandLine, EveryDayAndMonthIsReadWithTheSameBounds) {
    AdminHome home;
    const QString pdf = home.path("x.pdf");
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"credit", "refund", "A-1", "100", "--reason", "錯", "--date", "999/12/31"}, "credit: --date: '999/12/31': the year"},
        {{"pay", "1", "100", "--date", "999/01/01"}, "pay: --date: '999/01/01': the year"},
        {{"arrears", "--as-of", "999/01"}, "arrears: --as-of: '999/01': the year"},
        {{"arrears", "--as-of", "115/13/01"}, "arrears: --as-of: '115/13/01' is not a day such as 115/01/20 or a month"},
        {{"print", "arrears", "--as-of", "999/01/31", "--pdf", pdf}, "print: --as-of: '999/01/31': the year"},
        {{"statement", "999/01"}, "statement: MONTH: '999/01': the year"},
        {{"statement", "999"}, "statement: YEAR: '999': the year"},
        {{"cash-report", "999/01/01"}, "cash-report: DAY: '999/01/01': the year"},
        {{"cash-report", "115/02/30"}, "cash-report: DAY: '115/02/30' is not a day"},
        {{"expense", "list", "--month", "999/01"}, "expense: --month: '999/01': the year"},
        {{"handover", "--from", "999/01", "--to", "115/01", home.path("pack")}, "handover: --from: '999/01': the year"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const auto r = home.run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_THAT(r.err.toStdString(), ::testing::HasSubstr(c.says));
    }
    EXPECT_FALSE(home.exists());
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_EQ(home.run({"init"}).exitCode, 0);
    for (const QStringList& fine : {QStringList{"arrears", "--as-of", "115/02"}, QStringList{"statement", "115"},
                                    QStringList{"cash-report", "115/1/5"}, QStringList{"expense", "list", "--month", "115年1月"}}) {
        const auto r = home.run(fine);
        EXPECT_EQ(r.exitCode, 0) << fine.join(u' ').toStdString() << r.err.toStdString();
    }
}

namespace {

// A reader that closes the pipe before the output is written (`dalou-admin arrears | head`):
// the work ends as it would, quietly, with its own exit code; not killed by SIGPIPE (141).
// A standard output that cannot be written for another reason is still said.
TEST(AdminCommandLine, AReaderClosingThePipeEndsTheOutputQuietly) {
    AdminHome home;
    ASSERT_EQ(home.run({"demo", "--units", "8"}).exitCode, 0);
    // Runs dalou-admin with its standard output sent on as `to` says ("| true": to a reader
    // that has gone before dalou-admin writes); its exit code comes back on fd 4.
    const auto piped = [&](const QStringList& args, const QString& to) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.configDir());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.dataDir());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("bash"), QStringList{QStringLiteral("-c"),
                                                     QStringLiteral("exec 4>&1; (sleep 0.3; \"$0\" \"$@\"; echo \"status $?\" >&4) ") + to,
                                                     QStringLiteral(DALOU_ADMIN_PATH)} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return std::pair{QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QString::fromUtf8(p.readAllStandardError())};
    };
    for (const QStringList& args : {QStringList{"arrears"}, QStringList{"billing", "accounts"},
                                    QStringList{"arrears", "--csv", "-"}}) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const auto [out, err] = piped(args, QStringLiteral("| true"));
        EXPECT_EQ(out, QStringLiteral("status 0"));
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    }
    const auto [out, err] = piped({"billing", "accounts"}, QStringLiteral(">/dev/full"));
    EXPECT_EQ(out, QStringLiteral("status 1"));
    EXPECT_THAT(err.toStdString(), ::testing::HasSubstr("cannot write to standard output")) << "a full disk is still said";
}

}  // namespace
