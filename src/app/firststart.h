#pragma once
// The first start after installing: the program finds no database and, instead of only an
// error box, offers to create one — empty, or with a demo community whose rows are made up and
// say so — and says where the file is.
//
// This is offered only when nobody has said where 大樓 is (there is no alias file) and its
// default file does not exist. A database named in the alias file but missing (a network
// folder not mounted, say) is never created afresh in its place: the start-up reports it, as
// it reports a database that exists but is broken.

#include <QDialog>

class QLabel;
class QPushButton;

namespace app {

class Thfirststart : public QDialog {
    Q_OBJECT

public:
    enum Choice { Quit = 0, EmptyDatabase, DemoCommunity };

    // `path`: where the database file will be.
    explicit Thfirststart(const QString& path, QWidget* parent = nullptr);

    QLabel* Label1;          // what is missing and what can be done
    QLabel* lblpath;         // the file's path, selectable
    QPushButton* btnempty;   // 建立空白資料庫
    QPushButton* btndemo;    // 建立示範社區（虛構資料）
    QPushButton* btnquit;    // 結束

protected:
    // Escape never closes a window; the close box and 結束 end the program.
    void keyPressEvent(QKeyEvent* event) override;
};

// The number of units of the demo community created at a first start.
inline constexpr int kFirstStartDemoUnits = 100;

// At a first start (see above), shows Thfirststart and creates what the operator chose.
// Returns false when the operator chose to end; true when a database was created or this is
// not a first start. A failure to create is an engine::Error, and leaves no file behind.
bool offerFirstStart();

}  // namespace app
