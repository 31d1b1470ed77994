// One desk of the several-desks tests: the program's house window, in a process of its own, on
// the database the alias 大樓 names (XDG_CONFIG_HOME and XDG_DATA_HOME as the test set them).
//
// Usage: desk UNIT-KEY NUMBER FIELD VALUE
// The desk goes to the unit (UNIT-KEY "+": starts a new unit with 新增), picks NUMBER in the unit-number picker ("-": picks nothing), types
// VALUE into FIELD and says on standard output
//   ready PID            (PID: its server session, 0 on a file)
// then waits for a line "store" on standard input and presses 寫入. Once the store has written
// everything its rules write, with its transaction still open, it says
//   holding
// and waits for "commit" before the store ends. Then it says what the operator sees:
//   box TEXT             each message box shown
//   mode Edit|Browse     the unit list's mode
//   typed A005|FIELD     what the unit list holds in the unit number and in FIELD
//   done

#include "support/scripted_dialogs.h"

#include "data/tables.h"
#include "data/udatamodule1.h"
#include "engine/aliases.h"
#include "engine/database.h"
#include "engine/dataset.h"
#include "house/uhouse1.h"
#include "pools/uname4select.h"

#include <QAbstractButton>
#include <QApplication>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

void say(const QString& line) {
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Waits for a line from the test; the test going away ends the desk.
void await(const char* word) {
    std::string line;
    while (std::getline(std::cin, line))
        if (line == word)
            return;
    std::_Exit(3);
}

// The server session of this process's connection, for the test to watch what it waits for.
QString serverSession() {
    for (const QString& name : QSqlDatabase::connectionNames()) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.driverName() != QLatin1String("QPSQL") || !db.isOpen())
            continue;
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next())
            return q.value(0).toString();
    }
    return QStringLiteral("0");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fputs("usage: desk UNIT-KEY NUMBER FIELD VALUE\n", stderr);
        return 2;
    }
    const QString key = QString::fromUtf8(argv[1]), number = QString::fromUtf8(argv[2]);
    const QString field = QString::fromUtf8(argv[3]), value = QString::fromUtf8(argv[4]);
    testing_support::ScriptedDialogs boxes;
    engine::Session session(engine::AliasTable::load(), data::schema());
    data::TDataModule1 dm(session);
    house::Thhouse1 window(dm);
    pools::Thname4select picker(dm);
    window.show();
    QApplication::processEvents();

    engine::Dataset& units = *window.house1;
    if (key == QLatin1String("+")) {
        window.findChild<QAbstractButton*>(QStringLiteral("sbinsert1"))->click();
    } else if (!units.locate(QStringLiteral("A001"), key)) {
        std::fputs("no such unit\n", stderr);
        return 1;
    }
    if (number != QLatin1String("-")) {
        // The unit grid's ellipsis button on the number column, then "確定" on the number.
        window.dbgridhouse1EditButtonClick(house::Thhouse1::kUnitNumberColumn);
        picker.findChild<QRadioButton*>(QStringLiteral("RadioButton3"))->click();
        if (!picker.house9().locate(QStringLiteral("I001"), number)) {
            std::fputs("no such number\n", stderr);
            return 1;
        }
        picker.SpeedButton1Click();
        QApplication::processEvents();
    }
    units.edit();
    units.setText(field, value);

    auto afterPost = units.hooks.afterPost;
    units.hooks.afterPost = [&](engine::Dataset& d) {
        if (afterPost)
            afterPost(d);
        say(QStringLiteral("holding"));
        await("commit");
    };
    say(QStringLiteral("ready ") + serverSession());
    await("store");
    window.findChild<QAbstractButton*>(QStringLiteral("sbpost1"))->click();
    QApplication::processEvents();

    for (const QString& text : boxes.texts())
        say(QStringLiteral("box ") + QString(text).replace(u'\n', u' '));
    say(QStringLiteral("mode ") + (units.mode() == engine::Mode::Browse ? "Browse" : units.mode() == engine::Mode::Edit ? "Edit" : "Insert"));
    say(QStringLiteral("typed ") + units.text(QStringLiteral("A005")) + u'|' + units.text(field));
    say(QStringLiteral("done"));
    return 0;
}
