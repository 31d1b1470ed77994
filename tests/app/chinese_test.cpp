// Qt's own texts in Chinese whatever the desk's session language, and no runtime-folder warning.
#include "gui/chinese.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString shown(const QAbstractButton* b) {
    // "是(&Y)" reads 是 on screen, with Y as its shortcut.
    QString t = b->text();
    t.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
    return t;
}

QStringList caught;
void catchMessage(QtMsgType, const QMessageLogContext&, const QString& text) { caught << text; }

}  // namespace

// A desk whose session speaks English still gets 是 and 否: the program's own locale decides.
TEST(QtTextsInChinese, StandardButtonsAndDialogsWhateverTheSessionLanguage) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(gui::useTraditionalChinese()) << gui::qtTranslationsFolder().toStdString();
    EXPECT_EQ(QLocale().name(), QStringLiteral("zh_TW"));

    QMessageBox box(QMessageBox::Question, QStringLiteral("確認"), QStringLiteral("取消收款？"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    const struct {
        QMessageBox::StandardButton button;
        const char* text;
    } cases[] = {{QMessageBox::Yes, "是"}, {QMessageBox::No, "否"}, {QMessageBox::Ok, "確定"}, {QMessageBox::Cancel, "取消"}};
    for (const auto& c : cases)
        EXPECT_EQ(shown(box.button(c.button)), QString::fromUtf8(c.text));

    // Qt's own file dialog, as 另存 PDF… opens it.
    QFileDialog files(nullptr, QString(), QString());
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    files.setFileMode(QFileDialog::AnyFile);
    EXPECT_EQ(files.labelText(QFileDialog::Reject), QStringLiteral("取消"));
}

TEST(QtTextsInChinese, TheRuntimeFolderWarningAloneIsDropped) {
    const QtMessageHandler before = qInstallMessageHandler(catchMessage);
    gui::quietRuntimeFolderWarning();
    qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-office'");
    qWarning("a warning of another kind");
    qInstallMessageHandler(before);
    EXPECT_EQ(caught, QStringList{QStringLiteral("a warning of another kind")});
}
