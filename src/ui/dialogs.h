#pragma once
// The one door to message boxes. Windows never build a QMessageBox themselves: they ask the
// installed Dialogs, so that tests can answer questions and read what was shown without any
// real modal box appearing.

#include <QString>

class QWidget;

namespace ui {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A message with an OK button, with the given text and caption.
    virtual void message(QWidget* parent, const QString& text, const QString& caption) = 0;
    // A Yes/No question captioned "確認"; true only for Yes (closing the box counts as No).
    virtual bool question(QWidget* parent, const QString& text) = 0;
    // The application's default error box for an error raised by the engine or the toolkit.
    virtual void error(QWidget* parent, const QString& text) = 0;
};

// The dialogs in force: real message boxes unless a test installed its own.
Dialogs& dialogs();

// Installs other dialogs for as long as the object lives (tests use ScriptedDialogs).
class DialogsOverride {
public:
    explicit DialogsOverride(Dialogs& replacement);
    ~DialogsOverride();
    DialogsOverride(const DialogsOverride&) = delete;
    DialogsOverride& operator=(const DialogsOverride&) = delete;

private:
    Dialogs* previous_;
};

}  // namespace ui
