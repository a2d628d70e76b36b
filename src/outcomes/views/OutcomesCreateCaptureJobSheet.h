#pragma once

#include "design/sheet/SheetHost.h"
#include "events/records/EventRow.h"
#include "outcomes/OutcomeRecords.h"
#include "platform/async/TaskSlot.h"

#include <QList>
#include <QPointer>
#include <QTimeZone>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QVBoxLayout;

namespace orvo {

class OutcomesState;

// Sets up a bounded capture job for one event: the window in whole days
// around the event's start, the match terms, whether it starts at once, and
// the recipient scope it would reach (measured and listed when the sheet is
// shown). Creating reloads the event's jobs and closes; a creation not made
// says why and keeps everything typed. It may not be closed while its
// creation is out.
class OutcomesCreateCaptureJobSheet : public QWidget, public SheetLock
{
    Q_OBJECT

public:
    OutcomesCreateCaptureJobSheet(OutcomesState &state, EventRow event, std::function<void()> close,
                                  QWidget *parent = nullptr, QTimeZone zone = QTimeZone::systemTimeZone());
    ~OutcomesCreateCaptureJobSheet() override;

    bool refusesClose() const override { return m_creating; }

    QSpinBox *daysBefore() const noexcept { return m_before; }
    QSpinBox *daysAfter() const noexcept { return m_after; }
    // "Window Start" and "Window End", hidden without an event start.
    QLabel *windowStart() const noexcept { return m_windowStart; }
    QLabel *windowEnd() const noexcept { return m_windowEnd; }
    QLineEdit *hashtagsField() const noexcept { return m_hashtags; }
    QLineEdit *mentionsField() const noexcept { return m_mentions; }
    QLineEdit *keywordsField() const noexcept { return m_keywords; }
    QCheckBox *autoActivate() const noexcept { return m_autoActivate; }
    // The scope panel's lines and the attendee list's, top to bottom.
    QStringList scopeLines() const;
    QStringList attendeeLines() const;
    QScrollArea *attendeeList() const noexcept { return m_attendeeScroll; }
    QAbstractButton *createButton() const noexcept { return m_create; }
    QLabel *failure() const noexcept { return m_failure; }

    QSize sizeHint() const override { return {520, 720}; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void syncWindow();
    void syncScope();
    void syncCreate();
    void create();

    QPointer<OutcomesState> m_state;
    EventRow m_event;
    std::function<void()> m_close;
    QTimeZone m_zone;
    bool m_creating = false;
    QSpinBox *m_before = nullptr;
    QSpinBox *m_after = nullptr;
    QWidget *m_windowRow = nullptr;
    QLabel *m_windowStart = nullptr;
    QLabel *m_windowEnd = nullptr;
    QLineEdit *m_hashtags = nullptr;
    QLineEdit *m_mentions = nullptr;
    QLineEdit *m_keywords = nullptr;
    QVBoxLayout *m_scope = nullptr;
    QVBoxLayout *m_attendees = nullptr;
    QScrollArea *m_attendeeScroll = nullptr;
    QVBoxLayout *m_attendeeRows = nullptr;
    QCheckBox *m_autoActivate = nullptr;
    QAbstractButton *m_create = nullptr;
    QLabel *m_failure = nullptr;
    // What the scope blocks were last built from.
    QStringList m_shownScope;
    QStringList m_shownAttendees;
    TaskSlot m_loads;
    TaskSlot m_createTask;
};

} // namespace orvo
