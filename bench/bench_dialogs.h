#pragma once
// For benchmarks that open windows: message boxes are printed on stderr instead of opening
// and waiting for an answer (questions are answered No).

#include "ui/dialogs.h"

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

}  // namespace bench
