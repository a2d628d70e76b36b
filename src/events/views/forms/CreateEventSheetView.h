#pragma once

#include "events/preview/views/InvitationPreviewPane.h"

#include "design/sheet/SheetHost.h"
#include "events/views/forms/EventFormBindings.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QTimeEdit;
class QToolButton;

namespace orvo {

class CreateEventForm;
class EventsState;
class OrvoPrimaryButton;
class OrvoSecondaryButton;
class OrvoSegmentedControl;

// The create-event sheet: header, the scrolling form (date-hold card, event
// details, location, the date-hold picture or the hero slot and the more
// options), the invitation preview column and the footer. It shows its form
// model and forwards input; the model checks and creates. While a create
// runs, nothing closes the sheet, and whoever tries is told why; its create
// button follows the workspace's refusal while the sheet is open.
class CreateEventSheetView final : public QWidget, public SheetLock
{
    Q_OBJECT

public:
    using FilePicker = std::function<std::optional<QString>()>;

    CreateEventSheetView(std::shared_ptr<CreateEventForm> form, EventsState &state,
                         PreviewPlugins *plugins, QWidget *parent = nullptr);
    ~CreateEventSheetView() override;

    CreateEventForm &form() const { return *m_form; }
    // Where the date-hold picture comes from (an open panel by default).
    void setFilePicker(FilePicker picker) { m_pickFile = std::move(picker); }
    // Reads a picked date-hold picture, never more than one byte past the limit.
    void chooseDateHoldFile(const QString &path);

    OrvoPrimaryButton *createButton() const { return m_create; }
    OrvoSecondaryButton *cancelButton() const { return m_cancel; }
    // Shown while the form asks whether an equal event found is the operator's.
    OrvoSecondaryButton *keepFoundButton() const { return m_keepFound; }
    OrvoSecondaryButton *makeAnotherButton() const { return m_makeAnother; }
    QToolButton *closeButton() const { return m_close; }
    QLabel *errorLine() const { return m_error; }
    InvitationPreviewPane *previewPane() const { return m_pane; }
    QScrollArea *formColumn() const { return m_scroll; }

    bool refusesClose() const override;

signals:
    // Cancel, the close button, or a finished create.
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildForm();
    QWidget *buildDetails(QWidget *parent);
    QWidget *buildLocation(QWidget *parent);
    QWidget *buildDateHold(QWidget *parent);
    QWidget *buildAdvanced(QWidget *parent);
    QWidget *buildTexts(QWidget *parent);
    QWidget *buildRsvp(QWidget *parent);
    QWidget *buildOptions(QWidget *parent);
    QWidget *buildFooter();
    void refresh();
    void refreshTimeZones();
    void schedulePreview();
    void refreshPreview();
    void startCreate();
    void requestClose();

    std::shared_ptr<CreateEventForm> m_form;
    QPointer<EventsState> m_state;
    FilePicker m_pickFile;
    bool m_previewScheduled = false;

    QToolButton *m_close = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_formColumnHost = nullptr;
    QCheckBox *m_dateHold = nullptr;
    QLineEdit *m_title = nullptr;
    QComboBox *m_type = nullptr;
    QDateEdit *m_startDate = nullptr;
    QTimeEdit *m_startTime = nullptr;
    QComboBox *m_zone = nullptr;
    QLineEdit *m_venue = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_city = nullptr;
    QWidget *m_dateHoldCard = nullptr;
    QLabel *m_dateHoldThumb = nullptr;
    OrvoSecondaryButton *m_chooseDateHold = nullptr;
    QToolButton *m_removeDateHold = nullptr;
    QWidget *m_fullMode = nullptr;
    QToolButton *m_moreOptions = nullptr;
    QWidget *m_advanced = nullptr;
    QDateEdit *m_endDate = nullptr;
    QTimeEdit *m_endTime = nullptr;
    QCheckBox *m_hasEnd = nullptr;
    QLineEdit *m_capacity = nullptr;
    QCheckBox *m_closeAtCapacity = nullptr;
    QLabel *m_closeHint = nullptr;
    QCheckBox *m_hasDeadline = nullptr;
    QWidget *m_deadlineRow = nullptr;
    QDateEdit *m_deadlineDate = nullptr;
    QTimeEdit *m_deadlineTime = nullptr;
    QComboBox *m_reminder = nullptr;
    QCheckBox *m_dietary = nullptr;
    QCheckBox *m_seating = nullptr;
    QCheckBox *m_hideOverlay = nullptr;
    QCheckBox *m_companions = nullptr;
    event_form_widgets::InvitationTextControls m_texts;
    event_form_widgets::CompanionLabels m_companionLabels;
    event_form_widgets::CompanionRows m_companionRows;
    QLabel *m_error = nullptr;
    OrvoSecondaryButton *m_cancel = nullptr;
    OrvoSecondaryButton *m_keepFound = nullptr;
    OrvoSecondaryButton *m_makeAnother = nullptr;
    OrvoPrimaryButton *m_create = nullptr;
    InvitationPreviewPane *m_pane = nullptr;
    QWidget *m_divider = nullptr;
};

} // namespace orvo
