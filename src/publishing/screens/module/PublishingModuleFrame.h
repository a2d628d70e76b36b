#pragma once

#include "appstate/TenantContext.h"
#include "platform/async/TaskSlot.h"
#include "publishing/records/EditorialDeskRecords.h"
#include "publishing/records/StationeryRecords.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class QStackedLayout;

namespace orvo {

class AppState;
class CallSheetState;
class PublishingDocumentsPage;
class PublishingState;
class SheetHost;

// The Publishing module as the shell shows it: the editorial desk or the
// Documents page, as the store's sub-area says. It keeps the letters loaded
// for the open workspace (every switch to the Documents reloads them), loads
// the call sheets once when first shown, and reloads on activation. It keeps
// no state of its own.
class PublishingModuleFrame final : public QWidget
{
    Q_OBJECT

public:
    // The desk made with the wait its periodic passes take (the store's
    // deskPassSleep(); unset: the wall clock).
    using DeskPassSleep = std::function<QCoro::Task<void>(std::chrono::milliseconds duration, CancelToken token)>;
    using DeskFactory = std::function<QWidget *(QWidget *parent, DeskPassSleep passSleep)>;
    // The letterhead sheet's content (another area's editor over this store).
    using LetterheadFactory = std::function<QWidget *(PublishingState &letters, const TenantContext &context,
                                                      QWidget *parent)>;

    // `app` may be absent (a frame in a test): no gate is then consulted.
    PublishingModuleFrame(PublishingState &state, CallSheetState &callSheets, TenantContext context, AppState *app,
                          DeskFactory makeDesk, QWidget *parent = nullptr);
    ~PublishingModuleFrame() override;

    // The page shown now: the desk's widget or the Documents page.
    QWidget *shownPage() const { return m_page; }
    PublishingDocumentsPage *documentsPage() const;
    // The application came back to the front.
    void applicationBecameActive();
    // The withdraw, archive and delete confirmations, shown while the store asks.
    SheetHost *withdrawSheet() const { return m_withdrawSheet; }
    SheetHost *archiveSheet() const { return m_archiveSheet; }
    SheetHost *deleteSheet() const { return m_deleteSheet; }
    // The letter composer, shown while the store has a sheet mode.
    SheetHost *composerSheet() const { return m_composerSheet; }
    // The call sheets' crew, send, notify and cancel sheets, shown while their store asks.
    SheetHost *callSheetCrewAddSheet() const { return m_callSheetCrewAdd; }
    SheetHost *callSheetCrewEditSheet() const { return m_callSheetCrewEdit; }
    SheetHost *callSheetSendSheet() const { return m_callSheetSend; }
    SheetHost *callSheetNotifySheet() const { return m_callSheetNotify; }
    SheetHost *callSheetCancelSheet() const { return m_callSheetCancel; }
    SheetHost *callSheetComposerSheet() const { return m_callSheetComposer; }
    // Presents the letterhead sheet while the store asks for it; without a
    // maker nothing presents it.
    void setLetterheadSheet(LetterheadFactory make);
    SheetHost *letterheadSheet() const { return m_letterheadSheet; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void follow();
    void startLettersLoad();
    void showSubarea(PublishingSubarea subarea);
    void makeLetterSheets();
    void makeCallSheetSheets();

    PublishingState &m_state;
    CallSheetState &m_callSheets;
    TenantContext m_context;
    QPointer<AppState> m_app;
    DeskFactory m_makeDesk;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_page = nullptr;
    std::optional<PublishingSubarea> m_shown;
    std::optional<bool> m_callSheetsShown;
    // The desk's access last seen, to notice a change.
    std::optional<EditorialAccess> m_deskAccess;
    bool m_appeared = false;
    SheetHost *m_withdrawSheet = nullptr;
    SheetHost *m_archiveSheet = nullptr;
    SheetHost *m_deleteSheet = nullptr;
    SheetHost *m_composerSheet = nullptr;
    SheetHost *m_callSheetCrewAdd = nullptr;
    SheetHost *m_callSheetCrewEdit = nullptr;
    SheetHost *m_callSheetSend = nullptr;
    SheetHost *m_callSheetNotify = nullptr;
    SheetHost *m_callSheetCancel = nullptr;
    SheetHost *m_callSheetComposer = nullptr;
    SheetHost *m_letterheadSheet = nullptr;
    // Where the operator was when a confirmation opened; focus goes back there as it ends.
    QPointer<QWidget> m_focusBeforeSheet;
    // Last: cancelled first when the frame goes away.
    TaskSlot m_lettersTask;
    TaskSlot m_callSheetsTask;
    TaskSlot m_activationTask;
};

} // namespace orvo
