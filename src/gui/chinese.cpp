/*
 * Switches the program's locale and Qt's own texts to Traditional Chinese, and puts a filter in
 * front of Qt's message handler that drops one warning.
 */
#include "gui/chinese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace gui {
namespace {

QtMessageHandler qtHandler = nullptr;

void dropRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Only the start is compared, because Qt goes on to name the folder it chose.
    if (type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (qtHandler)
        qtHandler(type, context, text);
}

}  // namespace

void quietRuntimeFolderWarning() {
    // Installing twice would return our own filter as the previous handler, and it would then call
    // itself endlessly.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    qtHandler = qInstallMessageHandler(dropRuntimeFolderWarning);
}

QString qtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool useTraditionalChinese() {
    const QLocale taiwan(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
    // Set before the load, so the locale stays changed even when false is returned.
    QLocale::setDefault(taiwan);
    // The translator lives as long as the application: it is its child.
    auto* qtTexts = new QTranslator(QCoreApplication::instance());
    if (!qtTexts->load(taiwan, QStringLiteral("qtbase"), QStringLiteral("_"), qtTranslationsFolder())) {
        delete qtTexts;
        return false;
    }
    QCoreApplication::installTranslator(qtTexts);
    return true;
}

}  // namespace gui
