#pragma once

#include "events/views/forms/EventFormBindings.h"

#include <QPointer>
#include <QWidget>

#include "design/sheet/SheetHost.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;

namespace orvo {

class EditEventForm;
class EventsState;
class OrvoPrimaryButton;
class OrvoSecondaryButton;
class OrvoSegmentedControl;

// The edit-event sheet: header, one scrolling column of sections (title and
// type, date and time with the local-time line, zone, location, the two
// invitation texts, presentation, letter ground, the hero slot, RSVP
// deadline, reminder, settings, companions, capacity), the error line and
// the footer; over it, when a live event's start moved, the date-change
// notice. It shows its form model and forwards input; while a save runs,
// nothing closes the sheet, and whoever tries is told why; its save buttons
// follow the workspace's refusal while the sheet is open.
class EditEventSheetView final : public QWidget, public SheetLock
{
    Q_OBJECT

public:
    EditEventSheetView(std::shared_ptr<EditEventForm> form, QWidget *parent = nullptr);
    ~EditEventSheetView() override;

    EditEventForm &form() const { return *m_form; }
    OrvoPrimaryButton *saveButton() const { return m_save; }
    OrvoSecondaryButton *cancelButton() const { return m_cancel; }
    QToolButton *closeButton() const { return m_close; }
    QLabel *errorLine() const { return m_error; }

    bool refusesClose() const override;
    QScrollArea *formColumn() const { return m_scroll; }
    // The date-change notice (hidden unless asked for).
    QWidget *dateChangeNotice() const { return m_notice; }

signals:
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildColumn();
    QWidget *buildWhen(QWidget *parent);
    QWidget *buildLocation(QWidget *parent);
    QWidget *buildTexts(QWidget *parent);
    QWidget *buildRsvp(QWidget *parent);
    QWidget *buildFooter();
    QWidget *buildNotice();
    void refresh();
    void requestClose();

    std::shared_ptr<EditEventForm> m_form;
    bool m_scrolledToHero = false;

    QToolButton *m_close = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLineEdit *m_title = nullptr;
    QComboBox *m_type = nullptr;
    QDateTimeEdit *m_starts = nullptr;
    QLabel *m_startUnreadable = nullptr;
    QCheckBox *m_hasEnd = nullptr;
    QDateTimeEdit *m_ends = nullptr;
    QLabel *m_endUnreadable = nullptr;
    QLabel *m_localTime = nullptr;
    QComboBox *m_zone = nullptr;
    QLineEdit *m_location = nullptr;
    QLineEdit *m_venue = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_city = nullptr;
    QWidget *m_heroSection = nullptr;
    QCheckBox *m_hasDeadline = nullptr;
    QDateTimeEdit *m_deadline = nullptr;
    QLabel *m_deadlineUnreadable = nullptr;
    QComboBox *m_reminder = nullptr;
    QCheckBox *m_dietary = nullptr;
    QCheckBox *m_seating = nullptr;
    QCheckBox *m_hideOverlay = nullptr;
    QCheckBox *m_companions = nullptr;
    event_form_widgets::InvitationTextControls m_texts;
    event_form_widgets::CompanionLabels m_companionLabels;
    event_form_widgets::CompanionRows m_companionRows;
    QLineEdit *m_capacity = nullptr;
    QCheckBox *m_closeAtCapacity = nullptr;
    QLabel *m_closeHint = nullptr;
    QLabel *m_unlimitedHint = nullptr;
    QLabel *m_error = nullptr;
    OrvoSecondaryButton *m_cancel = nullptr;
    OrvoPrimaryButton *m_save = nullptr;
    QWidget *m_notice = nullptr;
    QLabel *m_noticeStart = nullptr;
    QLabel *m_noticeGuests = nullptr;
    OrvoPrimaryButton *m_saveAndEmail = nullptr;
    OrvoSecondaryButton *m_saveOnly = nullptr;
};

} // namespace orvo
