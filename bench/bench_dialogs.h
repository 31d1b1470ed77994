#pragma once
// For benchmarks that open windows: message boxes are printed on stderr instead of opening
// and waiting for an answer (questions are answered No).

#include "ui/dialogs.h"
#include "ui/look.h"

#include <QApplication>
#include <QString>
#include <cstdio>

namespace bench {

class PrintedDialogs : public ui::Dialogs {
public:
    void message(QWidget*, const QString& text, const QString&) override { report(text); }
    bool question(QWidget*, const QString& text) override {
        report(text);
        return false;
    }
    void error(QWidget*, const QString& text) override { report(text); }
    static void report(const QString& text) { std::fprintf(stderr, "box: %s\n", text.toLocal8Bit().constData()); }
};

// A benchmark's application for the program's windows: offscreen unless another platform is
// asked for, with the program's font substitutions and message boxes printed.
class WindowsApplication {
public:
    WindowsApplication(int& argc, char** argv) : app_((offscreenUnlessSet(), argc), argv) { ui::installFontSubstitutions(); }

private:
    static void offscreenUnlessSet() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app_;
    PrintedDialogs dialogs_;
    ui::DialogsOverride quiet_{dialogs_};
};

}  // namespace bench
