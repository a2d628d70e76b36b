#pragma once

#include "appstate/TenantContext.h"
#include "design/document/ComposerFrame.h"
#include "design/sheet/SheetHost.h"
#include "publishing/callsheets/CallSheetState.h"

#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;

namespace orvo {

class AddressAutocompleteField;
class AppState;
class CallSheetTeamEditor;
class CallSheetTimeField;
class DeskButtonChrome;
class LORDateField;
class LivePDFPreview;
class LORLabeledField;
class OrvoSecondaryButton;
struct OrvoVerifiedAddress;

// The call-sheet composer: a new sheet or a stored one edited on the store's
// draft in place. Every input writes the draft at once; saving, closing and
// the check of the draft are the store's. In a Story's documents (the store's
// contextualSubmit is set) it fills the space it is given.
class CallSheetComposerView final : public QWidget, public SheetInput, public SheetLock
{
    Q_OBJECT
public:
    CallSheetComposerView(CallSheetState &state, TenantContext context, AppState *app, QWidget *parent = nullptr);

    bool holdsInput() const override;
    bool refusesClose() const override;

    QString titleText() const;
    QString noticeText() const;
    QString statusText() const;
    QString discardText() const;
    LORLabeledField *field(const QString &label) const;
    CallSheetTimeField *generalCall() const { return m_generalCall; }
    CallSheetTimeField *estimatedWrap() const { return m_estimatedWrap; }
    QDateEdit *datePicker() const { return m_datePicker; }
    LORDateField *contextualDate() const { return m_contextualDate; }
    QComboBox *timezonePicker() const { return m_timezone; }
    AddressAutocompleteField *mainAddress() const { return m_mainAddress; }
    QPlainTextEdit *notes() const { return m_notes; }
    CallSheetTeamEditor *teamEditor() const { return m_team; }
    OrvoSecondaryButton *addLocationButton() const { return m_addLocation; }
    OrvoSecondaryButton *addBeatButton() const { return m_addBeat; }
    // The cards of the additional locations and the schedule rows, in order.
    QList<QWidget *> locationCards() const { return m_locationCards; }
    QList<QWidget *> beatRows() const { return m_beatRows; }
    QLabel *previewNotice() const { return m_previewNotice; }
    LivePDFPreview *livePreview() const { return m_live; }
    // What the preview prints the draft as: the public state and revision.
    QPair<QString, qint64> previewContent() const;
    DeskButtonChrome *primaryButton() const { return m_primary; }
    OrvoSecondaryButton *cancelButton() const { return m_cancel; }
    // The two answers a lost new sheet with a matching sheet waits on.
    OrvoSecondaryButton *keepMatchingButton() const { return m_keepMatching; }
    OrvoSecondaryButton *makeAnotherButton() const { return m_makeAnother; }
    QToolButton *closeButton() const { return m_close; }
    QWidget *discardOverlay() const { return m_discard; }
    OrvoSecondaryButton *keepEditingButton() const { return m_keepEditing; }
    DeskButtonChrome *discardButton() const { return m_discardButton; }

    // The selection handlers of the address fields.
    void applyMainPlace(const OrvoVerifiedAddress &place);
    void applyLocationPlace(const QUuid &locationId, const OrvoVerifiedAddress &place);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildForm();
    QWidget *buildPreview();
    QWidget *production(QWidget *parent);
    QWidget *location(QWidget *parent);
    QWidget *dayContacts(QWidget *parent);
    QWidget *schedule(QWidget *parent);
    QWidget *safety(QWidget *parent);
    QWidget *notes(QWidget *parent);
    LORLabeledField *textField(const QString &label, const QString &placeholder, QString CallSheetDraft::*member);
    void syncLocations();
    void syncSchedule();
    void syncTimezones();
    void edited();
    void refresh();
    bool contextual() const;
    bool editing() const;
    static QString titleFor(bool editing);
    static QString discardFor(bool editing);

    CallSheetState &m_state;
    TenantContext m_context;
    QPointer<AppState> m_app;
    ComposerFrame m_frame;
    mutable bool m_editing = false;
    QString m_locationCity;
    QString m_teamFingerprint;
    QLabel *m_title = nullptr;
    QToolButton *m_close = nullptr;
    QLabel *m_notice = nullptr;
    QList<QPair<LORLabeledField *, QString CallSheetDraft::*>> m_fields;
    QDateEdit *m_datePicker = nullptr;
    LORDateField *m_contextualDate = nullptr;
    QComboBox *m_timezone = nullptr;
    QList<QPair<QString, QString>> m_timezoneEntries;
    CallSheetTimeField *m_generalCall = nullptr;
    CallSheetTimeField *m_estimatedWrap = nullptr;
    AddressAutocompleteField *m_mainAddress = nullptr;
    QVBoxLayout *m_locationColumn = nullptr;
    QList<QWidget *> m_locationCards;
    QList<QUuid> m_locationIds;
    OrvoSecondaryButton *m_addLocation = nullptr;
    QVBoxLayout *m_beatColumn = nullptr;
    QList<QWidget *> m_beatRows;
    QList<QUuid> m_beatIds;
    // The schedule and team the lines last showed.
    QList<CallSheetScheduleBeat> m_shownSchedule;
    QList<CallSheetTeamRow> m_shownScheduleTeam;
    OrvoSecondaryButton *m_addBeat = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    CallSheetTeamEditor *m_team = nullptr;
    QLabel *m_previewNotice = nullptr;
    QWidget *m_previewArea = nullptr;
    LivePDFPreview *m_live = nullptr;
    QLabel *m_status = nullptr;
    OrvoSecondaryButton *m_cancel = nullptr;
    OrvoSecondaryButton *m_keepMatching = nullptr;
    OrvoSecondaryButton *m_makeAnother = nullptr;
    DeskButtonChrome *m_primary = nullptr;
    QWidget *m_discard = nullptr;
    QLabel *m_discardMessage = nullptr;
    OrvoSecondaryButton *m_keepEditing = nullptr;
    DeskButtonChrome *m_discardButton = nullptr;
};

} // namespace orvo
