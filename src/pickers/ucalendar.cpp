/*
 * Shows a month grid with year, month and day fields and hands the chosen date to data::handOff().
 * The grid holds the one current date; the fields mirror it. A typed or picked year or month goes
 * through applyFields to the grid's setters, a change there comes back through changed() to
 * showCurrentDate, and showingDate_ stops that write from starting another round. Closing runs
 * through done(), which stores the grid's date as text. The fields speak in ROC years, the grid in
 * Gregorian ones, so kRocYearOffset is added or taken off between them.
 */
#include "pickers/ucalendar.h"

#include "data/handoff.h"
#include "pickers/monthgrid.h"
#include "pickers/pickdate.h"
#include "ui/dialogs.h"
#include "ui/escapekey.h"
#include "ui/look.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

namespace pickers {
namespace {

// Reads a field the way the picker needs it: trimmed, a whole decimal number (an optional
// sign, then digits). Empty text, letters or a sign alone do not convert.
bool wholeNumber(const QString& text, int* value) {
    // toInt also fails on a value too large for int, so such a number gets the same message as
    // letters.
    bool ok = false;
    *value = text.trimmed().toInt(&ok, 10);
    return ok;
}

QString notANumberText(const QString& text) {
    return QStringLiteral("「%1」不是有效的整數。").arg(text);
}

// Takes the Gregorian year and shows the ROC one: 2023, 2, 29 reads 112年2月29日.
QString noSuchDateText(long long year, int month, int day) {
    return QStringLiteral("%1年%2月%3日不是有效的日期。")
        .arg(year - kRocYearOffset)
        .arg(month)
        .arg(day);
}

QString yearOutOfRangeText() {
    return QStringLiteral("年份超出範圍：民國年須在%1年以內。")
        .arg(MonthGrid::kLastYear - kRocYearOffset);
}

QComboBox* makeNumberList(int last, int width, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);  // typing never adds to the list
    box->setCompleter(nullptr);                 // nor completes: each typed text counts as typed
    for (int n = 1; n <= last; ++n)
        box->addItem(QString::number(n));
    box->setMaxVisibleItems(12);
    box->setFixedWidth(width);
    return box;
}

}  // namespace

Thcalendar::Thcalendar(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("hcalendar"));
    setWindowTitle(QStringLiteral("日期"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFont(ui::kaiFont(16));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, ui::kTextBlue);
    pal.setColor(QPalette::Text, ui::kTextBlue);
    pal.setColor(QPalette::ButtonText, ui::kTextBlue);
    setPalette(pal);

    // The lists are filled before the signals are connected: adding the first item puts 1 into
    // each number field, which would otherwise be applied as a typed value.
    buildControls();
    ui::keepOpenOnEscape(this);

    connect(Calendar1, &MonthGrid::changed, this, &Thcalendar::Calendar1Change);
    connect(Calendar1, &MonthGrid::doubleClicked, this, &Thcalendar::Calendar1DblClick);
    connect(ComboBoxyear, &QComboBox::editTextChanged, this, &Thcalendar::ComboBoxyearChange);
    connect(ComboBoxmonth, &QComboBox::editTextChanged, this, &Thcalendar::ComboBoxmonthChange);
    connect(sbprevmonth, &QToolButton::clicked, this, &Thcalendar::sbprevmonthClick);
    connect(sbnextmonth, &QToolButton::clicked, this, &Thcalendar::sbnextmonthClick);
    connect(sbyes, &QPushButton::clicked, this, &Thcalendar::sbyesClick);

    Calendar1->setDate(QDate::currentDate());
    // The grid already starts on today, so setDate usually returns without emitting changed(); the
    // fields need this explicit call to be filled.
    showCurrentDate();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void Thcalendar::buildControls() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);

    sbprevmonth = new QToolButton(Panel1);
    sbprevmonth->setObjectName(QStringLiteral("sbprevmonth"));
    sbprevmonth->setArrowType(Qt::LeftArrow);
    sbprevmonth->setToolTip(QStringLiteral("上個月"));
    sbprevmonth->setAccessibleName(QStringLiteral("上個月"));

    ComboBoxyear = makeNumberList(200, 72, Panel1);
    ComboBoxyear->setObjectName(QStringLiteral("ComboBoxyear"));
    Label1 = new QLabel(QStringLiteral("年"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));

    ComboBoxmonth = makeNumberList(12, 56, Panel1);
    ComboBoxmonth->setObjectName(QStringLiteral("ComboBoxmonth"));
    Label2 = new QLabel(QStringLiteral("月"), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));

    Editday = new QLineEdit(Panel1);
    Editday->setObjectName(QStringLiteral("Editday"));
    Editday->setReadOnly(true);
    Editday->setFixedWidth(36);
    Editday->setAlignment(Qt::AlignCenter);
    Label3 = new QLabel(QStringLiteral("日"), Panel1);
    Label3->setObjectName(QStringLiteral("Label3"));

    sbyes = new QPushButton(QStringLiteral("確定"), Panel1);
    sbyes->setObjectName(QStringLiteral("sbyes"));
    sbyes->setAutoDefault(false);  // Enter in a field does not close the picker

    sbnextmonth = new QToolButton(Panel1);
    sbnextmonth->setObjectName(QStringLiteral("sbnextmonth"));
    sbnextmonth->setArrowType(Qt::RightArrow);
    sbnextmonth->setToolTip(QStringLiteral("下個月"));
    sbnextmonth->setAccessibleName(QStringLiteral("下個月"));

    Calendar1 = new MonthGrid(Panel1);
    Calendar1->setObjectName(QStringLiteral("Calendar1"));

    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    top->addWidget(sbprevmonth);
    top->addSpacing(4);
    top->addWidget(ComboBoxyear);
    top->addWidget(Label1);
    top->addWidget(ComboBoxmonth);
    top->addWidget(Label2);
    top->addWidget(Editday);
    top->addWidget(Label3);
    top->addStretch(1);
    top->addWidget(sbyes);
    top->addSpacing(4);
    top->addWidget(sbnextmonth);

    auto* inside = new QVBoxLayout(Panel1);
    inside->setContentsMargins(6, 6, 6, 6);
    inside->setSpacing(6);
    inside->addLayout(top);
    inside->addWidget(Calendar1, 1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(Panel1);

    Calendar1->setMinimumSize(Calendar1->sizeHint().expandedTo(QSize(top->sizeHint().width(), 0)));
}

void Thcalendar::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shows caused by the window system, such as a restore after minimising, must not clear the
    // handed-over texts again or move the window.
    if (event->spontaneous())
        return;
    if (!centred_) {
        if (const QScreen* s = screen())
            move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
        centred_ = true;
    }
    FormActivate();
}

void Thcalendar::showCurrentDate() {
    // Writing the fields must not feed back into the grid: their change handlers stand aside.
    showingDate_ = true;
    // Years before ROC 1 show as 0 or negative: 1911 gives 0, 1910 gives -1, which wholeNumber can
    // read back.
    const QString year = QString::number(Calendar1->year() - kRocYearOffset);
    const QString month = QString::number(Calendar1->month());
    const QString day = QString::number(Calendar1->day());
    // A field that already matches is left alone, since setEditText would move the cursor while
    // the operator is typing.
    if (ComboBoxyear->currentText() != year)
        ComboBoxyear->setEditText(year);
    if (ComboBoxmonth->currentText() != month)
        ComboBoxmonth->setEditText(month);
    Editday->setText(day);
    showingDate_ = false;
}

// Applies year, month and day in turn. It runs on each change the operator makes to the text, so
// typing 93 applies 9 (1920) before 93 (2004). Values the grid ignores, such as month 13, pass
// without a message; a refusal or unreadable text ends the chain.
void Thcalendar::applyFields() {
    // A refused step shows its message and ends the handler; the grid keeps its date, and what
    // the operator typed stays in the field.
    auto refused = [this](MonthGrid::SetResult r, const QString& message) {
        if (r != MonthGrid::SetResult::Refused)
            return false;
        ui::dialogs().error(this, message);
        return true;
    };

    int year = 0;
    if (!wholeNumber(ComboBoxyear->currentText(), &year)) {
        ui::dialogs().error(this, notANumberText(ComboBoxyear->currentText()));
        return;
    }
    // Added as long long because a typed 2147483647 plus 1911 overflows int. The sum is cut to
    // INT_MAX, which setYear still refuses as past 9999.
    const long long gregorian = static_cast<long long>(year) + kRocYearOffset;
    const int clamped = gregorian > INT_MAX ? INT_MAX : static_cast<int>(gregorian);
    const QString yearMessage = gregorian > MonthGrid::kLastYear
                                    ? yearOutOfRangeText()
                                    : noSuchDateText(gregorian, Calendar1->month(), Calendar1->day());
    // Refused also when the day does not exist in the new year: on 29 February 2024, year 112
    // (2023) is turned down.
    if (refused(Calendar1->setYear(clamped), yearMessage))
        return;

    // A year that took effect has already rewritten the fields through changed(), so the month
    // read here is then the grid's own.
    int month = 0;
    if (!wholeNumber(ComboBoxmonth->currentText(), &month)) {
        ui::dialogs().error(this, notANumberText(ComboBoxmonth->currentText()));
        return;
    }
    if (refused(Calendar1->setMonth(month), noSuchDateText(Calendar1->year(), month, Calendar1->day())))
        return;

    int day = 0;
    if (!wholeNumber(Editday->text(), &day)) {
        ui::dialogs().error(this, notANumberText(Editday->text()));
        return;
    }
    refused(Calendar1->setDay(day), noSuchDateText(Calendar1->year(), Calendar1->month(), day));
}

// Blanks the two date texts while the picker is open; PickedYear, PickedMonth and PickedDay are
// left alone until FormClose.
void Thcalendar::FormActivate() {
    showCurrentDate();
    data::handOff().PickedDateRoc.clear();
    data::handOff().PickedDateGregorian.clear();
}

void Thcalendar::Calendar1Change() { showCurrentDate(); }

void Thcalendar::ComboBoxyearChange() {
    if (!showingDate_)
        applyFields();
}

void Thcalendar::ComboBoxmonthChange() {
    if (!showingDate_)
        applyFields();
}

void Thcalendar::sbprevmonthClick() { Calendar1->prevMonth(); }

void Thcalendar::sbnextmonthClick() { Calendar1->nextMonth(); }

// The grid has already taken the day under the pointer. On a blank cell the date stays and the
// picker still closes.
void Thcalendar::Calendar1DblClick() { accept(); }

void Thcalendar::sbyesClick() { accept(); }

// Writes the grid's date, not the field texts, so refused typing is never handed back. 5 March
// 2004 gives 93年3月5日 in ROC form, but PickedYear is the Gregorian 2004.
void Thcalendar::FormClose() {
    data::HandOff& h = data::handOff();
    h.clearPickedDates();
    const QDate date = Calendar1->date();
    h.PickedDateRoc = rocDateText(date);
    h.PickedDateGregorian = gregorianDateText(date);
    h.PickedYear = QString::number(date.year());
    h.PickedMonth = QString::number(date.month());
    h.PickedDay = QString::number(date.day());
}

// accept(), reject() and the close button all come through here, so the strings are written
// however the picker closes, and before the base call ends exec().
void Thcalendar::done(int result) {
    FormClose();
    QDialog::done(result);
}

}  // namespace pickers
