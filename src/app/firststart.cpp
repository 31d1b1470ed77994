/*
 * Decides whether this start is a first one and, if so, lets the operator choose what to create.
 * offerFirstStart() leaves the normal start-up to go on when an alias file or the database file
 * exists, and throws when the file is gone but was used here before. Otherwise it runs
 * Thfirststart, whose buttons end the dialog with a Choice value, and createDatabase() acts on
 * that value. The connection that fills the demo is closed again before control returns.
 */
#include "app/firststart.h"

#include "data/row_writer.h"
#include "data/tables.h"
#include "engine/aliases.h"
#include "engine/database.h"
#include "engine/error.h"
#include "engine/knownfiles.h"
#include "ui/dialogs.h"
#include "ui/look.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {
namespace {

// Creates the database file; with `demo`, fills it with the demo community. On a failure the
// new file is removed again, so that the next start offers the choice afresh.
QStringList createDatabase(const engine::Location& where, bool demo) {
    // Stays outside the try: when create() itself throws, the removal below must not run, as it
    // could delete a file this call did not make.
    const QStringList moved = engine::Database::create(where, data::schema());
    try {
        if (demo) {
            // Local to this block, so a throw while filling closes the connection before the
            // handler removes the files.
            std::unique_ptr<engine::Database> db = engine::Database::open(where, data::schema());
            data::writeDemoCommunity(*db, kFirstStartDemoUnits, [](int, int) {});
        }
    } catch (...) {
        // The empty suffix is the database file itself. A -wal left behind would lie beside the
        // next database made at this path.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(where.path + QLatin1String(suffix));
        throw;
    }
    return moved;
}

}  // namespace

Thfirststart::Thfirststart(const QString& path, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("hfirststart"));
    setWindowTitle(QStringLiteral("建立資料庫"));
    ui::applyWorkWindowLook(this);

    Label1 = new QLabel(QStringLiteral(
        "找不到資料庫「大樓」，這台電腦上還沒有建立過。\n"
        "要建立空白的資料庫開始使用，還是先建立一個示範社區來試用？\n"
        "示範社區的房屋、住戶與繳費資料都是虛構的，社區名稱以「【示範】」開頭。\n\n"
        "資料庫檔案的位置："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lblpath = new QLabel(path, this);
    lblpath->setObjectName(QStringLiteral("lblpath"));
    lblpath->setTextInteractionFlags(Qt::TextSelectableByMouse);

    btnempty = new QPushButton(QStringLiteral("建立空白資料庫"), this);
    btnempty->setObjectName(QStringLiteral("btnempty"));
    btndemo = new QPushButton(QStringLiteral("建立示範社區（虛構資料）"), this);
    btndemo->setObjectName(QStringLiteral("btndemo"));
    btnquit = new QPushButton(QStringLiteral("結束"), this);
    btnquit->setObjectName(QStringLiteral("btnquit"));
    btnempty->setDefault(true);

    connect(btnempty, &QPushButton::clicked, this, [this] { done(EmptyDatabase); });
    connect(btndemo, &QPushButton::clicked, this, [this] { done(DemoCommunity); });
    // Quit is 0, the same value as QDialog::Rejected, so the close box ends exec() with Quit too.
    connect(btnquit, &QPushButton::clicked, this, [this] { done(Quit); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnempty);
    buttons->addWidget(btndemo);
    buttons->addWidget(btnquit);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    layout->addWidget(Label1);
    layout->addWidget(lblpath);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());
}

void Thfirststart::keyPressEvent(QKeyEvent* event) {
    // QDialog would answer Escape with reject(), which gives 0, that is Quit, and ends the
    // program. Other keys go on to QDialog, so Enter still presses the default button.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool offerFirstStart() {
    // Only existence counts here; a faulty alias file is left for the normal start-up to report.
    if (QFileInfo::exists(engine::AliasTable::configFilePath()))
        return true;
    const engine::Location where = engine::AliasTable::defaults().resolve(engine::kMainAlias);
    // exists() follows links and is false for one whose target is gone, so the link itself is
    // tested as well.
    if (QFileInfo::exists(where.path) || QFileInfo(where.path).isSymLink())
        return true;
    // A database made or used here before and now gone is missing, not a first start.
    if (engine::knownfiles::remembered(where.path))
        throw engine::Error(QStringLiteral("找不到資料庫「大樓」：%1\n"
                                           "這台電腦曾經建立或使用過這個資料庫，它可能被移走了，或所在的磁碟沒有連接。\n"
                                           "請把資料庫檔案（連同旁邊的 -wal 檔）放回原處或接上磁碟，再重新啟動；"
                                           "要從備份還原，請用「dalou-admin restore 備份檔」；"
                                           "確定不要它了，要重新開始，請用「dalou-admin init」建立空白的資料庫。").arg(where.path));

    Thfirststart hfirststart(where.path);
    ui::centreOnScreen(&hfirststart);
    const int choice = hfirststart.exec();
    if (choice != Thfirststart::EmptyDatabase && choice != Thfirststart::DemoCommunity)
        return false;
    // Override cursors stack, so both ways out below must restore this one, before any box is
    // shown.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList moved;
    try {
        moved = createDatabase(where, choice == Thfirststart::DemoCommunity);
    } catch (...) {
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();
    if (!moved.isEmpty())
        ui::dialogs().message(nullptr,
                              QStringLiteral("資料庫旁留有先前資料庫的附屬檔案，已經移開，沒有混入新的資料庫"
                                             "（它們可能存有先前資料庫最後的資料）：\n%1").arg(moved.join(u'\n')),
                              QStringLiteral("注意"));
    return true;
}

}  // namespace app
