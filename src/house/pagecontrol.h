#pragma once
// The house window's page control: a tab widget whose tabs the window draws itself, each
// caption in blue, 3 pixels right of and below the top-left corner of its tab, the same for the
// selected tab and the others.

#include <QTabBar>
#include <QTabWidget>

namespace house {

class BlueCaptionTabBar : public QTabBar {
    Q_OBJECT

public:
    explicit BlueCaptionTabBar(QWidget* parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
};

class PageControl : public QTabWidget {
    Q_OBJECT

public:
    explicit PageControl(QWidget* parent = nullptr);
    // Switches to tabs drawn by the window (done when the window is created, before the pages
    // are added).
    void useOwnerDrawnTabs();
};

}  // namespace house
