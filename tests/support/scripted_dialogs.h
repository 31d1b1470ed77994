#pragma once
// Dialogs for tests: questions are answered from a script, and every box that would have been
// shown is recorded instead.

#include "ui/dialogs.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace testing_support {

struct ShownBox {
    enum Kind { Message, Question, Error } kind;
    QString text;
    QString caption;
};

class ScriptedDialogs : public ui::Dialogs {
public:
    ScriptedDialogs() : override_(*this) {}

    // Answers for the next questions, in order; an unscripted question is answered No.
    void answer(std::initializer_list<bool> answers) { answers_.insert(answers_.end(), answers); }

    void message(QWidget*, const QString& text, const QString& caption) override {
        shown.push_back({ShownBox::Message, text, caption});
        if (onShow)
            onShow();
    }
    bool question(QWidget*, const QString& text) override {
        shown.push_back({ShownBox::Question, text, QStringLiteral("確認")});
        if (onShow)
            onShow();
        if (answers_.empty())
            return false;
        bool a = answers_.front();
        answers_.pop_front();
        return a;
    }
    void error(QWidget*, const QString& text) override {
        shown.push_back({ShownBox::Error, text, QString()});
        if (onShow)
            onShow();
    }

    // The texts shown, in order.
    QStringList texts() const {
        QStringList out;
        for (const auto& b : shown) out << b.text;
        return out;
    }
    void clear() { shown.clear(); }

    std::vector<ShownBox> shown;
    // Runs whenever a box would be shown (to check what holds while it is on screen).
    std::function<void()> onShow;

private:
    std::deque<bool> answers_;
    ui::DialogsOverride override_;
};

}  // namespace testing_support
