// An operator's round through the parking window, from the main menu to what is stored.

#include "parking/car1_fixture.h"

#include "app/umain.h"
#include "pickers/uhouse3select.h"
#include "pickers/uhouseselect.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>

namespace parking_test {
namespace {

using parking::Thcar1;

// Takes one parking row from the main menu to storage, driving the window and its pickers as an
// operator would, then reads back the row and the state of the spaces. The menu action does not
// return until the window closes, so the whole round is queued beforehand and runs inside the
// window's own event loop. Each modal picker is handled the same way: its script is queued first,
// then the cell that opens it is pressed. The space picker is not modal and is driven directly.
TEST(ParkingOperator, FromTheMenuANewRowWithDateSpaceUnitAndOwnerIsStoredWithThePoolInStep) {
    CarWorld w;
    w.addStandardRows();
    w.sql(QStringLiteral("insert into house3 (C001, C002, C008) values ('k2', '陳大華', '02-2222')"));
    w.dm = std::make_unique<data::TDataModule1>(w.tdb.session());
    w.spacePicker = std::make_unique<pools::Thname3select>(*w.dm);
    app::Thmain hmain;
    hmain.setDataModule(w.dm.get());
    hmain.show();

    bool done = false;
    // Queued before the menu is triggered at the end of the test; queued after it, this would run
    // only once the window had gone.
    QTimer::singleShot(0, [&] {
        auto* hcar1 = qobject_cast<Thcar1*>(QApplication::activeModalWidget());
        ASSERT_NE(hcar1, nullptr);
        auto click = [&](const char* name) { hcar1->findChild<QAbstractButton*>(QString::fromLatin1(name))->click(); };
        auto ellipsis = [&](int column) { emit hcar1->DBGridhouse5->editButtonClicked(column); };
        // Call this before the cell that opens the dialog. The timer keeps its own copy of f,
        // because the parameter is gone by the time the dialog's loop runs it.
        auto inModal = [](std::function<void(QWidget*)> f) {
            QTimer::singleShot(0, [f] {
                if (QWidget* m = QApplication::activeModalWidget())
                    f(m);
            });
        };

        click("sbinsert");
        // The date: the picker closed as it opened, on today.
        inModal([](QWidget* calendar) { calendar->close(); });
        ellipsis(Thcar1::StartDate);
        // The space number: P3, from the picker shown beside the window.
        ellipsis(Thcar1::SpaceNumber);
        w.spacePicker->findChild<QRadioButton*>(QStringLiteral("RadioButton1"))->click();
        ASSERT_TRUE(w.spacePicker->poolView().locate(QStringLiteral("H001"), QStringLiteral("P3")));
        w.spacePicker->SpeedButton1Click();
        // The unit: A-2, filtered by its number, confirmed, the window closed by its close box.
        inModal([](QWidget* m) {
            auto* picker = qobject_cast<pickers::Thhouseselect*>(m);
            picker->ComboBox3->setCurrentText(QStringLiteral("A-2"));
            picker->SpeedButton1->click();
            picker->close();
        });
        ellipsis(Thcar1::UnitNumber);
        // The owner: a resident of the community, chosen by name.
        inModal([](QWidget* m) {
            auto* picker = qobject_cast<pickers::Thhouse3select*>(m);
            picker->house3().locate(QStringLiteral("C002"), QStringLiteral("陳大華"));
            picker->SpeedButton1->click();
        });
        ellipsis(Thcar1::Owner);
        EXPECT_EQ(hcar1->Label1->text(), QStringLiteral("新增"));
        click("sbpost");
        EXPECT_EQ(hcar1->Label2->text(), QStringLiteral("全部2筆"));
        click("sbclose");
        done = true;
    });
    hmain.N3->trigger();
    // A failed ASSERT inside the queued lambda leaves only the lambda, so this flag is what shows
    // that the round reached its end.
    ASSERT_TRUE(done);
    EXPECT_TRUE(hmain.findChildren<Thcar1*>().isEmpty()) << "the window is freed when it closes";

    const QString newRow = QStringLiteral("rid = 2");
    EXPECT_EQ(w.row("E003", newRow), QStringLiteral("P3"));
    EXPECT_EQ(w.row("E004", newRow), QStringLiteral("A-2"));
    EXPECT_EQ(w.row("E001", newRow), QStringLiteral("k2"));
    EXPECT_EQ(w.row("E005", newRow), QStringLiteral("陳大華"));
    EXPECT_EQ(w.row("E006", newRow), QStringLiteral("02-2222"));
    // The picked day is whatever today is, so the two date fields are checked by form: the ending
    // of one, the length of the other.
    EXPECT_TRUE(w.row("E002", newRow).endsWith(QStringLiteral("日")));
    EXPECT_EQ(w.row("E014", newRow).size(), 10);
    // P3 was taken by the new row, P1 was already held by the standard row, and P2 was touched by
    // neither.
    EXPECT_EQ(w.space("P3"), QStringLiteral("使用中"));
    EXPECT_EQ(w.space("P1"), QStringLiteral("使用中"));
    EXPECT_EQ(w.space("P2"), QStringLiteral("閒置"));
    EXPECT_TRUE(w.boxes.shown.empty()) << w.boxes.texts().join('|').toStdString();
}

}  // namespace
}  // namespace parking_test
