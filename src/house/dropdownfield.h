#pragma once
// A field written from a short choice list, as the owner page's sex and the fee page's fee type
// are: the read-only field shows the record's value and lies over the left part of an editable
// drop-down, so that only the drop-down's arrow shows beside it.
//
// The drop-down is not loaded from the record: it starts empty and keeps its last text when the
// current unit changes. Every choice from its list (the same item again included) and every
// change typed into it runs `changed`, which writes the drop-down's text into the record.

#include <QStringList>
#include <functional>

class QComboBox;
class QObject;

namespace ui {
class DBEdit;
}

namespace house {

// The width of the part of the drop-down that shows: its arrow.
inline constexpr int kDropDownArrowWidth = 18;

// Builds the drop-down beneath `field` (same parent, same top-left corner, the arrow's width
// wider) and keeps the field above it. The changes run at the event boundary, for as long as
// `context` lives (the page whose rule `changed` is).
QComboBox* addDropDownUnder(ui::DBEdit* field, const QString& objectName, const QStringList& items,
                            QObject* context, std::function<void()> changed);

}  // namespace house
