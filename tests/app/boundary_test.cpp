// Errors raised inside an event handler end at the event boundary: shown, or dropped when a
// rule refused on purpose, and never passed on to Qt's event loop.
#include "app/application.h"
#include "engine/error.h"
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using testing_support::ScriptedDialogs;
using testing_support::ShownBox;

TEST(EventBoundary, CatchesEveryErrorAndShowsWhatTheOperatorShouldSee) {
    ScriptedDialogs dialogs;

    EXPECT_TRUE(app::deliverCatchingErrors([] { return true; }));
    EXPECT_FALSE(app::deliverCatchingErrors([] { return false; }));
    EXPECT_TRUE(dialogs.shown.empty());

    EXPECT_FALSE(app::deliverCatchingErrors([]() -> bool { engine::abort(); }));
    EXPECT_TRUE(dialogs.shown.empty()) << "a refusal has been explained already";

    EXPECT_FALSE(app::deliverCatchingErrors([]() -> bool {
        throw engine::Error(QStringLiteral("找不到資料表：house2.DB"));
    }));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, ShownBox::Error);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("找不到資料表：house2.DB"));

    EXPECT_FALSE(app::deliverCatchingErrors([]() -> bool { throw std::runtime_error("disk full"); }));
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].kind, ShownBox::Error);
    EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("disk full"));

    // A rule's refusal with its message: shown as that OK message, with its caption.
    EXPECT_FALSE(app::deliverCatchingErrors([]() -> bool { engine::refuse("戶號未輸入", "錯誤", "I001"); }));
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[2].kind, ShownBox::Message);
    EXPECT_EQ(dialogs.shown[2].text + dialogs.shown[2].caption, QStringLiteral("戶號未輸入錯誤"));
}

TEST(EventBoundary, AnErrorKeptByAReadThatCouldNotThrowIsShownOnce) {
    ScriptedDialogs dialogs;
    engine::keepForLater(engine::Error(QStringLiteral("資料庫錯誤：第一個")));
    engine::keepForLater(engine::Error(QStringLiteral("資料庫錯誤：第二個")));
    app::showKeptError();
    app::showKeptError();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, ShownBox::Error);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("資料庫錯誤：第一個"));
}

}  // namespace
