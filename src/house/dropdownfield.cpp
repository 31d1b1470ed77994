#include "house/dropdownfield.h"

#include "ui/dbedit.h"
#include "ui/guard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace house {

QComboBox* addDropDownUnder(ui::DBEdit* field, const QString& objectName, const QStringList& items,
                            QObject* context, std::function<void()> changed) {
    auto* combo = new QComboBox(field->parentWidget());
    combo->setObjectName(objectName);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);  // what is typed is what is written
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
    const QRect r = field->geometry();
    combo->setGeometry(r.x(), r.y(), r.width() + kDropDownArrowWidth, r.height());
    combo->setAccessibleName(field->accessibleName());
    field->raise();

    auto run = [combo, changed = std::move(changed)] { ui::guarded(combo, changed); };
    // A choice from the list, even of the item already shown: the operator chose it for this
    // record.
    QObject::connect(combo, &QComboBox::activated, context, run);
    // Typing: each change of the text as the operator makes it. Typed text that names an item
    // makes that item the current one, so that leaving the drop-down does not count as
    // choosing it again.
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, context, [combo, run](const QString& text) {
        const int item = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (item >= 0 && item != combo->currentIndex()) {
            const int cursor = combo->lineEdit()->cursorPosition();
            const QSignalBlocker quiet(combo);
            combo->setCurrentIndex(item);
            combo->lineEdit()->setCursorPosition(cursor);
        }
        run();
    });
    return combo;
}

}  // namespace house
