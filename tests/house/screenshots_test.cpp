// Pictures of the house window on its parking page and of the resident picker, for a person to
// look at. Runs only when DALOU_SHOT_DIR names the folder for the pictures:
//   DALOU_SHOT_DIR=/tmp/shots test_house --gtest_filter='HouseScreenshots.*'
#include "house_fixture.h"

#include "house/parkingpage.h"
#include "pickers/uhouse3select.h"

#include <QDir>

namespace house_test {
namespace {

// Seeds one unit with three residents and two parking spaces, plus a second unit, opens the house
// window and saves two widget grabs as PNG files. The picker is built on the window's own house5
// dataset, so it comes after open(). The test judges no picture; it checks that each file could be
// written.
class HouseScreenshots : public HouseTest {};

TEST_F(HouseScreenshots, ParkingPageAndResidentPicker) {
    const QString dir = qEnvironmentVariable("DALOU_SHOT_DIR");
    // An unset variable and an empty one both end here, as a skip and not as a failure.
    if (dir.isEmpty())
        GTEST_SKIP() << "set DALOU_SHOT_DIR to take the pictures";
    QDir().mkpath(dir);
    const QString key = QStringLiteral("20040301090000");
    addUnit(key, QStringLiteral("A-0101"));
    addUnit(QStringLiteral("20040301090100"), QStringLiteral("A-0102"));
    const char* residents[][4] = {{"王小明", "A123456789", "男", "0911-111111"},
                                  {"王美華", "A223456789", "女", "0922-222222"},
                                  {"陳大文", "A134567890", "男", "0933-333333"}};
    for (const auto& r : residents)
        sql(QStringLiteral("insert into house3 (C001, C002, C003, C004, C005, C008, C009) values "
                           "('%1', '%2', '%3', '%4', '自住', '%5', '台北市中山路1號')")
                .arg(key, QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]),
                     QString::fromUtf8(r[3])));
    sql(QStringLiteral("insert into house5 (E001, E002, E003, E004, E005, E006, E007, E008, E009, E010, E013) values "
                       "('%1', '93年3月5日', 'P-001', 'A-0101', '王小明', '0911-111111', '汽車位', '私有', 500, 0, "
                       "'ABC-1234')").arg(key));
    // Unlike the first space, this one leaves E002, E005, E006 and E013 out and fills E011 and
    // E012, so the picture shows both kinds of row.
    sql(QStringLiteral("insert into house5 (E001, E003, E004, E007, E008, E009, E010, E011, E012) values "
                       "('%1', 'M-017', 'A-0101', '機車位', '承租', 100, 300, '陳大文', '0933-333333')").arg(key));
    open();
    EXPECT_TRUE(window->grab().save(dir + "/house_parking.png"));

    pickers::Thhouse3select picker(*dm, data::CallerCode::HouseParkingOwner, {*window->house5, key});
    picker.show();
    // Lets the pending show and layout events run before the picker is grabbed.
    QApplication::processEvents();
    EXPECT_TRUE(picker.grab().save(dir + "/uhouse3select.png"));
}

}  // namespace
}  // namespace house_test
