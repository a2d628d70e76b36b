/*
 * Keeps one optional time and shows it in one of three ways: a set button while there is none, an
 * entry for an ordinary time, or a fixed 24:00 label for the end of the day. What is shown follows
 * m_time alone. The owner's setTime and the user's edits through write both store the value and
 * call refresh, but only write emits timeChanged. m_syncing is on while refresh fills the entry,
 * so that the entry's own signal is not taken for an edit.
 */
#include "publishing/callsheets/views/composer/CallSheetTimeField.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "publishing/records/CallSheetRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace orvo {

namespace {

// Hours and minutes only, in the operator's 12- or 24-hour habit.
QString entryFormat()
{
    const QString system = QLocale::system().timeFormat(QLocale::ShortFormat);
    // Qt marks AM/PM in a time format with an A in either case, so "h:mm AP" counts as twelve-hour
    // and "HH:mm" does not.
    const bool twelveHour = system.contains(u'a', Qt::CaseInsensitive);
    return twelveHour ? QStringLiteral("h:mm AP") : QStringLiteral("HH:mm");
}

// Drops the seconds: 09:30:45 becomes 09:30:00.
QTime wholeMinute(const QTime &time) { return QTime(time.hour(), time.minute(), 0); }

} // namespace

CallSheetTimeField::CallSheetTimeField(const QString &label, const QString &hint, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(themedLabel(label.toUpper(), withTracking(monoFont(10, FontWeight::Bold), 0.5),
                                  palette::entry(palette::Name::textSecondary), this),
                      0, Qt::AlignLeft);
    m_set = new OrvoSecondaryButton(QStringLiteral("[ SET TIME ]"), this);
    column->addWidget(m_set, 0, Qt::AlignLeft);
    m_row = new QWidget(this);
    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_entry = new QTimeEdit(m_row);
    m_entry->setDisplayFormat(entryFormat());
    m_entry->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_entry->setAccessibleName(label);
    m_clear = new OrvoSecondaryButton(QStringLiteral("[ CLEAR ]"), m_row);
    // Two time fields of one form read apart: each button says whose time it sets.
    const QString whose = label.simplified().toLower();
    m_set->setAccessibleName(QStringLiteral("Set ") + whose);
    m_clear->setAccessibleName(QStringLiteral("Clear ") + whose);
    m_endOfDay = themedLabel(QStringLiteral("24:00"), monoFont(12), palette::entry(palette::Name::textPrimary), m_row,
                             QStringLiteral("endOfDay"));
    m_endOfDay->setAccessibleName(label + QStringLiteral(": 24:00, the end of the day"));
    row->addWidget(m_entry);
    row->addWidget(m_endOfDay);
    row->addWidget(m_clear);
    row->addStretch(1);
    column->addWidget(m_row);
    m_hint = themedLabel(hint, interFont(11), palette::entry(palette::Name::textMuted), this);
    m_hint->setWordWrap(true);
    m_hint->setVisible(!hint.isEmpty());
    column->addWidget(m_hint);

    // The pressed button goes away with its state: the keys follow to what
    // replaces it, never to the sheet behind.
    connect(m_set, &QAbstractButton::clicked, this, [this] {
        // write emits before it returns, and a slot may answer with setTime, so the focus target
        // is picked from m_time as it stands afterwards. At the end of the day the entry is hidden
        // and cannot take the keys.
        write(QTime(7, 0));
        (callSheetIsEndOfDayTime(m_time) ? static_cast<QWidget *>(m_clear) : m_entry)->setFocus(Qt::OtherFocusReason);
    });
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        write(std::nullopt);
        m_set->setFocus(Qt::OtherFocusReason);
    });
    connect(m_entry, &QTimeEdit::timeChanged, this, [this](QTime edited) {
        if (m_syncing || !m_time)
            return;
        const QTime normal = wholeMinute(edited);
        // Re-entering the shown hour and minute is no edit.
        if (normal.hour() == m_time->hour() && normal.minute() == m_time->minute())
            return;
        write(normal);
    });
    refresh();
}

void CallSheetTimeField::setTime(const std::optional<QTime> &time)
{
    m_time = time;
    refresh();
}

void CallSheetTimeField::write(const std::optional<QTime> &time)
{
    m_time = time;
    refresh();
    emit timeChanged(m_time);
}

void CallSheetTimeField::refresh()
{
    m_set->setVisible(!m_time);
    m_row->setVisible(m_time.has_value());
    const bool endOfDay = callSheetIsEndOfDayTime(m_time);
    m_entry->setVisible(!endOfDay);
    m_endOfDay->setVisible(endOfDay);
    // A hidden entry keeps its former time. After 09:30 is cleared and a time is set again, m_time
    // is 07:00 while the entry still holds 09:30, so it is rewritten here under m_syncing. An
    // entry that already agrees is left alone.
    if (m_time && !endOfDay && m_entry->time() != *m_time) {
        m_syncing = true;
        m_entry->setTime(*m_time);
        m_syncing = false;
    }
}

} // namespace orvo
