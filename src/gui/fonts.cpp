/*
 * Builds fonts under their Windows family names and tells Qt which faces to use where those
 * families are missing.
 */
#include "gui/fonts.h"

#include <QStringList>

namespace gui {

void installFontSubstitutions() {
    QFont::insertSubstitution(QStringLiteral("新細明體"), QStringLiteral("AR PL UMing TW"));
    QFont::insertSubstitution(QStringLiteral("標楷體"), QStringLiteral("AR PL UKai TW"));
    // Tried in order: DejaVu Sans, then the generic Sans Serif.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
}

QFont mingFont(int pixelSize, bool bold) {
    QFont f(QStringLiteral("新細明體"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QFont kaiFont(int pixelSize) {
    QFont f(QStringLiteral("標楷體"));
    f.setPixelSize(pixelSize);
    return f;
}

}  // namespace gui
