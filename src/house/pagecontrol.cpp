/*
 * Draws a tab bar whose captions are painted here while the current style paints the tab shapes.
 * PageControl starts with the standard bar and gets this one only through useOwnerDrawnTabs;
 * tabSizeHint then reserves the room paintEvent needs, both working from kCaptionOffset.
 */
#include "house/pagecontrol.h"

#include "ui/look.h"

#include <QPainter>
#include <algorithm>
#include <QStyleOptionTab>
#include <QStylePainter>

namespace house {

namespace {
constexpr int kCaptionOffset = 3;
}

BlueCaptionTabBar::BlueCaptionTabBar(QWidget* parent) : QTabBar(parent) {
    setDrawBase(true);
    setExpanding(false);
}

QSize BlueCaptionTabBar::tabSizeHint(int index) const {
    // Room for the caption at its offset, with the same margin on the right.
    const QSize text = fontMetrics().size(Qt::TextSingleLine, tabText(index));
    const QSize base = QTabBar::tabSizeHint(index);
    // A caption 60 wide and 16 high asks for 60 + 12 + 8 = 80 by at least 16 + 6 + 2 = 24; a
    // taller base height wins.
    return {text.width() + 4 * kCaptionOffset + 8, std::max(base.height(), text.height() + 2 * kCaptionOffset + 2)};
}

void BlueCaptionTabBar::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        const QString caption = option.text;
        option.text.clear();  // the shape from the style, the caption from us
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        painter.setPen(ui::kTextBlue);
        painter.setFont(font());
        const QRect r = tabRect(i);
        painter.drawText(r.adjusted(kCaptionOffset, kCaptionOffset, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         caption);
    }
}

PageControl::PageControl(QWidget* parent) : QTabWidget(parent) {}

void PageControl::useOwnerDrawnTabs() {
    auto* bar = new BlueCaptionTabBar(this);
    bar->setObjectName(QStringLiteral("PageControl1TabBar"));
    // Qt requires the bar to be replaced before the first tab is added.
    setTabBar(bar);
}

}  // namespace house
