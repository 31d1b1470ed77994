/*
 * Keeps the message boxes behind one replaceable pointer: callers reach it through dialogs(), it
 * starts at the real QMessageBox version, and a DialogsOverride redirects it for its own lifetime.
 */
#include "ui/dialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace ui {
namespace {

class MessageBoxes final : public Dialogs {
public:
    void message(QWidget* parent, const QString& text, const QString& caption) override {
        QMessageBox::information(parent, caption, text, QMessageBox::Ok);
    }
    bool question(QWidget* parent, const QString& text) override {
        return QMessageBox::question(parent, QStringLiteral("確認"), text,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    }
    void error(QWidget* parent, const QString& text) override {
        // The error box carries the program's name as its caption, as a default error box does.
        QMessageBox::critical(parent, QApplication::applicationName(), text, QMessageBox::Ok);
    }
};

MessageBoxes realBoxes;
Dialogs* current = &realBoxes;

}  // namespace

Dialogs& dialogs() { return *current; }

// Only the address is kept, so the replacement must outlive this object. Nested overrides must end
// in reverse order, since each puts back the pointer it found.
DialogsOverride::DialogsOverride(Dialogs& replacement) : previous_(current) { current = &replacement; }
DialogsOverride::~DialogsOverride() { current = previous_; }

}  // namespace ui
