// The call-sheet walk's store (see CallSheetWalkTest.cpp): the operator's and a
// colleague's moves on the sheets and their crew, and what is checked after each
// step and once the walk settles. Its checks and the Documents page (its list's
// rows, "New call sheet…" and its refresh) are in CallSheetWalkStore.cpp, the
// composer on screen (opened from the sheet's detail, typed into, saved with
// its own button) in CallSheetWalkComposer.cpp, the crew sheet opened from
// the detail's team rows (a row edited, added, removed) in
// CallSheetWalkCrew.cpp, made sheets (and the draft with a linked member)
// activated and cancelled in CallSheetWalkSheets.cpp, a crew row's dietary
// needs chosen in the composer's team details in CallSheetWalkTeam.cpp, the
// send sheet in CallSheetWalkSend.h, the other moves in CallSheetWalkMoves.cpp.
#pragma once

#include "publishing/callsheets/CallSheetWriteFaultFixture.h"
#include "publishing/callsheets/CallSheetWalkSend.h"

#include "support/SeededWalk.h"
#include "support/SeededWalkScreen.h"
#include "support/SeededWalkTyping.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/table/PaintedTable.h"
#include "design/theme/MotionPreference.h"
#include "design/document/DocumentKit.h"
#include "platform/json/UuidText.h"
#include "publishing/callsheets/views/CallSheetCancelSheet.h"
#include "publishing/callsheets/views/CallSheetCrewSheet.h"
#include "publishing/callsheets/views/CallSheetDeliveryPane.h"
#include "publishing/callsheets/views/CallSheetDetailColumn.h"
#include "publishing/callsheets/views/CallSheetDetailView.h"
#include "publishing/callsheets/views/CallSheetListView.h"
#include "publishing/callsheets/views/composer/CallSheetComposerView.h"
#include "publishing/callsheets/views/composer/CallSheetTimeField.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/screens/documents/PublishingDocumentsPage.h"

#include <QCoro/QCoroTimer>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QSet>

namespace orvo::test::callsheet_walk {

const QString kCreate = QStringLiteral("/rest/v1/rpc/orvo_verify_create_call_sheet");
const QString kUpdate = QStringLiteral("/rest/v1/rpc/orvo_verify_update_call_sheet");
const QString kCrewUpdate = QStringLiteral("/rest/v1/rpc/orvo_verify_update_call_sheet_recipient");
const QString kCrewRead = QStringLiteral("/rest/v1/orvo_verify_call_sheet_recipient_read");
const QString kCrewAdd = QStringLiteral("/rest/v1/rpc/orvo_verify_add_call_sheet_recipient");
const QString kCrewRemove = QStringLiteral("/rest/v1/rpc/orvo_verify_remove_call_sheet_recipient");
const QString kActivate = QStringLiteral("/rest/v1/rpc/orvo_verify_activate_call_sheet");
const QString kCancel = QStringLiteral("/rest/v1/rpc/orvo_verify_cancel_call_sheet");
const QString kRepresented = QStringLiteral("/rest/v1/rpc/orvo_tovel_save_represented_call_sheet");
const QString kSheetsRead = QStringLiteral("/rest/v1/orvo_verify_call_sheet_read");
const QString kHolding = QStringLiteral("/rest/v1/rpc/orvo_tovel_activate_call_sheet_holding");

// A stored text holds what was typed: as typed, trimmed, or blank for blank.
inline bool holdsText(const QJsonValue &stored, const QString &typed)
{
    const QString text = stored.isString() ? stored.toString() : QString();
    if (typed.trimmed().isEmpty())
        return text.trimmed().isEmpty();
    return text == typed || text == typed.trimmed();
}

inline QString lower(const QUuid &id) { return uuidText(id).toLower(); }

class CallSheetWalkStore final : public WalkStore
{
public:
    explicit CallSheetWalkStore(StandIn &standIn, CallSheetState &state, PublishingState &letters,
                                QNetworkAccessManager *network,
                                std::shared_ptr<localbackend::DocumentsStandIn> documents, QUuid draft, QUuid live,
                                QUuid crew, QUuid linked)
        : m_state(state)
        , m_letters(letters)
        , m_network(network)
        , m_documents(documents)
        , m_draftId(draft)
        , m_liveId(live)
        , m_crewId(crew)
        , m_linkedId(linked)
        , m_standIn(standIn)
        , m_send(state, std::move(documents), standIn, tenantContext())
    {
        QObject::connect(network, &QNetworkAccessManager::finished, &m_answersListener, [this](QNetworkReply *reply) {
            const QString path = reply->url().path();
            if (!path.startsWith(QLatin1String("/rest/v1/rpc/")) || path == kHolding)
                return;
            const QList<localbackend::HttpRequest> received = m_standIn.requests();
            m_answersHeld.push_back({path, received.isEmpty() ? 0 : received.last().id});
        });
    }
    ~CallSheetWalkStore() override { MotionPreference::shared().setReduceMotionOverride(std::nullopt); }

    QString name() const override { return QStringLiteral("callsheets"); }
    // A write's answer lost before it is made, a colleague's change landing
    // meanwhile: its check must not take that change for the operator's.
    bool drawsUnappliedLoss() const override { return true; }
    // A held read of the list may meet a colleague's change and a newer read
    // answered first: the older answer never undoes what the newer showed.
    bool drawsNewerReads() const override { return true; }
    // What its walk is without leaves those moves nothing to act on.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override { return walkMovesLeftOutFor({WalkLacks::keptInput}); }
    // The page's refresh pressed, its read held, and the operator signing
    // out before it lands: the answer meets a page that signed out.
    std::vector<WalkMidRead> closesMidRead() override
    {
        return {{QStringLiteral("reload"), QStringLiteral("sheets-read"), QStringLiteral("session:signOut")}};
    }

    // A new sheet's save whose answer was lost, pressed again from the same
    // composer with its title (and more) typed anew first: the earlier
    // create is settled before anything goes out, so one composer makes one
    // sheet at most.
    // A new sheet's title typed key by key while the session ends or the
    // operator signs out: the composer holds it after.
    std::optional<WalkAction> firstDraft() override
    {
        return WalkAction{QStringLiteral("draft"), [this](WalkRandom &r) { return typeDraft(r); }, {}};
    }

    std::vector<WalkAction> changedRetries() override
    {
        return {{QStringLiteral("save-edited"), [this](WalkRandom &r) { return pressEdited(r); },
                 [this] { return retryOffered(); }, false, WalkColleagueRole::change, QStringLiteral("new-sheet"),
                 QStringLiteral("create")}};
    }

    void open() override;

    std::vector<WalkAction> operatorActions() override;

    std::vector<WalkAction> colleagueActions() override;

    std::vector<WalkRequest> requests() override;

    std::vector<WalkControl> controls() override;

    void held(const WalkView &view, WalkChecks &checks) override;

    QCoro::Task<void> settle() override;

    bool ownAnswerSelected() const override { return m_ownSelectionStep == step(); }

    bool busy() const override { return m_state.saving || m_state.savingCrew || m_state.loading || m_send.busy(); }

    std::vector<KnownFault> knownFaults() const override;

    void settled(const WalkView &view, WalkChecks &checks) override;

    // What the operator is in: the crew sheet, the composer or the cancel
    // sheet, up over the Documents page while the store holds them open, else
    // the page (its list, the selected sheet's detail); rules 6 and 7 read it.
    QWidget *screen() override
    {
        if (m_crewSheet && (m_state.showCrewEdit || m_state.showCrewAdd))
            return m_crewSheet.get();
        if (m_composer && m_state.sheetMode)
            return m_composer.get();
        if (m_cancelSheet && m_state.showCancel)
            return m_cancelSheet.get();
        return m_page.get();
    }
    // What edits the open draft only (a team member, a location or a beat
    // added, a beat removed, the choice to keep an added person in the
    // Directory): the sheet's save sends it, and that is off with its reason
    // while blocked. Neither sheet has a "[ REMOVE ]" of its own that writes.
    QStringList notWriteControls() const override
    {
        return {QStringLiteral("ADD TEAM MEMBER"), QStringLiteral("[ ADD LOCATION ]"), QStringLiteral("[ ADD BEAT ]"),
                QStringLiteral("[ REMOVE ]"), QStringLiteral("SAVE CONTACT"),
                // The team row's agent chooser: it edits the draft's team only.
                QStringLiteral("Add agent")};
    }

private:
    struct Outcome
    {
        enum class Kind { sheet, crew } kind = Kind::sheet;
        int step = 0;
        std::optional<QUuid> sheet; // none: a new sheet
        QUuid crew;
        // The drawn fields: column → typed value.
        QList<std::pair<QString, QString>> fields;
        // The writes answered while the press ran.
        std::size_t ledgerFrom = 0;
        std::size_t ledgerTo = 0;
        ShownOutcome shown;
        bool stillTyped = true;
        bool checked = false;
    };
    struct ColleagueChange
    {
        int step = 0;
        bool crew = false;
        QString id;
        QString column;
        QString value;
        bool overwrittenByLater = false;
        // Made as the record's own update (a crew row's, or the sheet's) reached
        // the stand-in, after the read it went out from.
        bool insideItsWrite = false;
    };
    // A composer or crew edit opened at a step, with what it drew.
    struct Opened
    {
        int step = 0;
        std::optional<QUuid> sheet;
        QList<std::pair<QString, QString>> fields;
        // What a typed field held before its first typing since it opened.
        QHash<QString, QString> before;
    };

    static QUuid tenant() { return localbackend::demo::tenantId(); }

    // The Documents page (CallSheetWalkStore.cpp): a sheet's row clicked in
    // its list, waiting out the crew read its detail starts; answers whether
    // that sheet is selected now (none while a sheet stands over the page, or
    // the list does not show it).
    QCoro::Task<bool> pickSheet(QUuid id);
    // The selected sheet's detail in the page's column, that sheet picked
    // first; null when it cannot be.
    QCoro::Task<CallSheetDetailView *> pageDetail(QUuid id);
    // A sheet shown over the page as its frame shows it: window-modal, so
    // the page under it takes no press.
    void showOverPage(QWidget &sheet, QSize size);
    // Whether the operator can press a control of the page now (no sheet over it).
    bool pagePressable(const QWidget *control) const;
    // Waits until the console's own requests are answered, or one is held.
    QCoro::Task<void> requestsLand();
    // The top sheet over the page left by its own way out (the composer's
    // [ CANCEL ] and, asked, "Discard" or "Keep editing"; the crew sheet's
    // cancel; the cancel sheet's keep; the send sheet's dismiss).
    QCoro::Task<void> leaveSheet(WalkRandom &r);
    bool sheetOverPage() const;
    // Whether the top sheet may be left now (its change did not stay unclear).
    bool sheetLeavable() const;
    bool onPage() const { return !sheetOverPage(); }
    // The page's refresh pressed, and its read waited out; `pressed` says
    // whether the press was made.
    QCoro::Task<void> pressRefresh(bool *pressed = nullptr);

    static const QJsonObject *rowWithId(const QList<QJsonObject> &rows, const QString &id);

    // The composer up whenever the store has one open, as the module's sheet
    // follows it (also one an opening held past its step opened later).
    CallSheetComposerView *composerShown();

    // The sheet picked in the page's list, its detail's "Edit call sheet…"
    // entry (a draft's main button), and the composer it opens; answers
    // whether it opened on it.
    QCoro::Task<bool> openComposerOn(QUuid sheet);

    // The operator's day, call time and zone set in the composer's pickers.
    QList<std::pair<QString, QString>> pickDayInComposer(WalkRandom &r, bool all);

    // The composer's own fields, as labelled, and the column each writes.
    static const std::vector<std::pair<QString, QString>> &composerFields();

    // Types into some of the composer's fields key by key (the title always
    // when `title`, every field when `all`); returns what each field holds after.
    QList<std::pair<QString, QString>> typeIntoComposer(WalkRandom &r, bool title, bool all = false);

    // Notes what was typed on the open composer since it opened (the latest
    // value of each field; one typed back to what it held before is none).
    void noteTyped(const QList<std::pair<QString, QString>> &typed);
    // What each field typeIntoComposer changed held before it, for noteTyped.
    QHash<QString, QString> m_typedFrom;

    // A new sheet's composer, typed into (every field with `all`) and saved.
    QCoro::Task<void> composerNew(WalkRandom &r, bool all);

    QCoro::Task<void> composerType(WalkRandom &r);

    QCoro::Task<void> composerPress();

    // The composer's primary button pressed (twice with `twice`); with
    // `typeOn`, the operator types on while its save runs.
    // `another`: the composer's MAKE ANOTHER, offered after a lost new sheet
    // whose check found a matching sheet, in place of its primary action.
    QCoro::Task<void> composerPressTyping(WalkRandom *typeOn, bool twice = false, bool another = false);
    // KEEP THAT SHEET: the matching sheet taken as the one made; no create goes out.
    QCoro::Task<void> pressKeepMatching();
    // The settle's answer to a matching sheet offered: kept or made anew, as the step count falls.
    QCoro::Task<void> chooseMatching();
    struct Kept
    {
        int step = 0;
        std::size_t ledgerFrom = 0;
        std::size_t ledgerTo = 0;
        std::optional<QUuid> selected;
        bool composerOpen = false;
        // The crew the lost create sent (none when typed on since), and
        // whether the keep said its crew was not saved.
        std::vector<CallSheetTeamRow> crew;
        bool crewFailed = false;
    };
    std::vector<Kept> m_kept;
    // Each colleague's equal sheet's own crew row, by the sheet's id.
    QHash<QString, QJsonObject> m_colleagueSheetCrew;
    void checkKept(WalkChecks &checks);

    int madeCount() const;

    static TenantContext tenantContext();

    QCoro::Task<void> newSheet(WalkRandom &r);

    QCoro::Task<void> editSheet(WalkRandom &r);

    // The composer's save pressed on its button.
    QCoro::Task<void> pressSave(bool twice) { return composerPressTyping(nullptr, twice); }
    bool retryOffered()
    {
        return !m_outcomes.empty() && !m_outcomes.back().sheet && m_outcomes.back().shown.kind == ShownOutcome::Kind::unclear
            && m_state.sheetMode && !m_state.sheetMode->sheetId && !m_state.saving && composerShown();
    }
    QCoro::Task<void> pressEdited(WalkRandom &r);
    QCoro::Task<void> typeDraft(WalkRandom &r);
    // The first draft's title as its field took it, until judged once the
    // session's move is over.
    std::optional<QString> m_draft;
    void checkDraft(WalkChecks &checks);

    // A press that sent nothing and showed saved settled an earlier save
    // whose answer was lost: the composer stops on that sheet and keeps what
    // was typed since for the next press. A field the stand-in does not hold
    // must still be in the open composer; it is not this press's claim.
    void keepUnsentOpen(Outcome &outcome);

    bool draftHolds(const QList<std::pair<QString, QString>> &fields) const;

    QCoro::Task<void> editCrew(WalkRandom &r);

    QCoro::Task<void> pressCrew();

    // A sheet's detail in the page's column on its delivery pane (the sheet
    // picked first; CallSheetWalkCrew.cpp); null when it cannot be.
    QCoro::Task<CallSheetDetailView *> shownDelivery(QUuid sheet);
    // Waits for the pane's rows; answers whether the sheet is still the selected one.
    QCoro::Task<bool> paneShown(const CallSheetDetailView &detail);
    // The sheet selected and its delivery pane shown with its rows in
    // `detail`; false when it cannot be, or the selection moved meanwhile.
    QCoro::Task<bool> sheetDelivery(QUuid sheet, CallSheetDetailView *&detail);
    // The slot of the delivery pane whose row names `name`, or one with the
    // button `caption` (a random one of several): -1 when none.
    static int slotNaming(const CallSheetDeliveryPane &pane, const QString &name);
    // The crew sheet up while the store has one open, as the module's sheet follows it.
    CallSheetCrewSheet *crewSheetShown();
    // A crew row's [ EDIT ] on its sheet's delivery pane: the live sheet's
    // crew row unless another is named.
    QCoro::Task<bool> openCrewEdit(std::optional<std::pair<QUuid, QUuid>> sheetAndRow = std::nullopt);
    // Types into a crew sheet's field by its label; answers what it holds after.
    std::optional<QString> typeIntoCrew(const QString &label, const QString &text);
    // Waits out the crew change a press started.
    QCoro::Task<void> crewSaveEnds();

    QCoro::Task<void> switchSheet(WalkRandom &r);

    // An open slot of a sheet (the live one, or the draft with a linked
    // member) given a new crew row (a name and a phone), and a row the
    // operator added to the live sheet taken off again (CallSheetWalkCrew.cpp).
    QCoro::Task<void> addCrew(WalkRandom &r, QUuid sheet);
    QCoro::Task<void> pressCrewAdd();
    QCoro::Task<void> removeAddedCrew(WalkRandom &r);
    QCoro::Task<void> pressCrewRemove(QUuid row);
    // The crew rows the operator added that are on the live sheet now.
    QList<QUuid> addedCrewShown() const;
    void checkCrewChanges(WalkChecks &checks);
    struct CrewChange
    {
        bool remove = false;
        int step = 0;
        QUuid sheet;
        QString role; // an add's slot, "key:slot"
        QString name;
        QUuid row;    // a removal's
        std::size_t ledgerFrom = 0;
        std::size_t ledgerTo = 0;
        ShownOutcome shown;
        bool checked = false;
    };
    std::vector<CrewChange> m_crewChanges;
    // A removal left open by a failure: the operator's way back presses it again.
    std::optional<QUuid> m_removeOpen;
    int m_crewAdds = 0;
    // The sheet the open add sheet was opened on.
    QUuid m_crewAddSheet;

    // A sheet the walk made activated, or cancelled with a reason
    // (CallSheetWalkSheets.cpp); the draft with a linked member activated.
    std::optional<QUuid> madeSheet(bool draftOnly) const;
    QCoro::Task<void> activateMade();
    // With `addingMeanwhile`, a crew row added to the sheet while it activates.
    QCoro::Task<void> activateSheet(QUuid sheet, WalkRandom *addingMeanwhile);
    bool listedAsDraft(QUuid sheet) const;
    QCoro::Task<void> cancelMade(WalkRandom &r);
    // The cancel sheet up over the page while the store has it open.
    CallSheetCancelSheet *cancelSheetShown();
    // Its confirm pressed (again, with no `sheet`), the cancel waited out.
    QCoro::Task<void> pressCancel(std::optional<QUuid> sheet);
    struct SheetChange
    {
        bool cancel = false;
        int step = 0;
        QUuid sheet;
        std::size_t ledgerFrom = 0;
        std::size_t ledgerTo = 0;
        // The holdings the stand-in received, answered or not, as it began and ended.
        qsizetype holdingsFrom = 0;
        qsizetype holdingsTo = 0;
        ShownOutcome shown;
        bool checked = false;
    };
    void landSheetChange(SheetChange change, const std::optional<QString> &error, bool done);
    void checkSheetChanges(WalkChecks &checks);
    void checkDeliveredOnce(const SheetChange &change, const QString &what, WalkChecks &checks);
    // Whether every linked member on the activated sheet got its holding
    // while the activation ran, and no holding sent meanwhile failed.
    bool everyHoldingDelivered(const SheetChange &change) const;
    std::vector<SheetChange> m_sheetChanges;

    // The live sheet's team in the composer: a crew row's dietary needs, or
    // an agent's represented person, then saved (CallSheetWalkTeam.cpp).
    QCoro::Task<void> editTeam(WalkRandom &r, bool dietary);
    struct TeamChange
    {
        int step = 0;
        bool dietary = true;
        QString selection; // the need chosen, or the person's name
        std::size_t ledgerFrom = 0;
        std::size_t ledgerTo = 0;
        ShownOutcome shown;
        bool checked = false;
    };
    void checkTeamChanges(WalkChecks &checks);
    std::vector<TeamChange> m_teamChanges;

    // A colleague's change straight into the stand-in, as another operator's
    // save lands: the row's revision moves on.
    QCoro::Task<void> colleagueSheet(WalkRandom &r);
    // A sheet of every field the create sent, or (otherWeather) all but its weather note.
    QCoro::Task<void> colleagueCreatesEqual(bool otherWeather);
    QCoro::Task<void> colleagueFillsSheets();

    QCoro::Task<void> colleagueCrew(WalkRandom &r);
    QCoro::Task<void> colleagueRemovesCrew();
    // A represented save that has read the crew (after the stored sheet) and
    // not gone out yet: a crew change landing now falls between its read and
    // its write, whatever request of the operator's it lands inside.
    bool representedSaveBetweenReadAndWrite() const;
    // A crew edit of the row pressed whose read of the crew has reached the
    // stand-in and whose update has not: its answer (held back, say) was
    // worked out before a change landing now, the same gap.
    bool crewEditBetweenReadAndWrite(const QString &row) const;
    // The same for a stored sheet's save from the composer: its read of the
    // sheet has reached the stand-in and its update has not.
    bool sheetSaveBetweenReadAndWrite(const QString &sheet) const;

    // Another version of the console stores the draft sheet's team in a form
    // this one cannot read (a role without its key), with crew on it: no save
    // may write it back empty.
    QCoro::Task<void> unreadableTeam();

    void supersede(bool crew, const QString &id, const QString &column);

    // The operator's own writes of a field, by the step they were typed and
    // the step they landed: a write typed after a colleague's change read it.
    struct OperatorWrite
    {
        bool crew = false;
        QString id;
        QStringList columns;
        int opened = 0;
    };
    void noteOperatorWrite(const std::optional<QUuid> &sheet, const QList<std::pair<QString, QString>> &fields, int opened);
    void noteOperatorCrewWrite(const QUuid &crew, const QList<std::pair<QString, QString>> &fields, int opened);
    // Whether the operator typed that field on that record after the colleague's change.
    bool operatorChangedSince(const ColleagueChange &change) const;

    void checkOutcome(const Outcome &outcome, WalkChecks &checks);

    bool changedByColleagueSince(bool crew, const QString &id, const QString &column, int step) const;

    CallSheetState &m_state;
    PublishingState &m_letters;
    QNetworkAccessManager *m_network;
    // Each answer of a procedure as the console had it: the last request the
    // stand-in had received by then (a delivery received before it began
    // before that answer came back).
    struct AnswerHeld
    {
        QString path;
        quint64 lastReceived = 0;
    };
    std::vector<AnswerHeld> m_answersHeld;
    QObject m_answersListener;
    // Before the sheets shown over it: they are its children.
    std::unique_ptr<PublishingDocumentsPage> m_page;
    std::unique_ptr<CallSheetComposerView> m_composer;
    std::unique_ptr<CallSheetCrewSheet> m_crewSheet;
    std::unique_ptr<CallSheetCancelSheet> m_cancelSheet;
    // The sheet the cancel sheet was opened on.
    QUuid m_cancelSheetId;
    std::shared_ptr<localbackend::DocumentsStandIn> m_documents;
    QUuid m_draftId;
    QUuid m_liveId;
    QUuid m_crewId;
    // A draft whose crew holds a linked member (seeded: no press links one).
    QUuid m_linkedId;
    StandIn &m_standIn;
    QSet<QString> m_known;
    QSet<QString> m_activeCrew;
    int m_createIntents = 0;
    bool m_garbled = false;
    bool m_sheetsFilled = false;
    std::optional<Opened> m_opened;
    std::optional<Opened> m_openedCrew;
    // The step in which a save held past its own selected the sheet it made.
    int m_ownSelectionStep = -1;
    // The crew edit last pressed: its row, and the stand-in's last request then.
    std::optional<std::pair<QString, quint64>> m_crewEditPressed;
    // The stored sheet's save last pressed: its sheet, and the stand-in's last request then.
    std::optional<std::pair<QString, quint64>> m_sheetSavePressed;
    std::vector<Outcome> m_outcomes;
    std::vector<ColleagueChange> m_colleagueChanges;
    // Sheets the colleague made: none is a receipt of the operator's create.
    QSet<QString> m_colleagueSheets;
    std::vector<OperatorWrite> m_operatorWrites;
    // Keeps the colleague's update stamps apart within one millisecond.
    int m_colleagueStamps = 1;
    CallSheetWalkSend m_send;
};

} // namespace orvo::test::callsheet_walk
