#pragma once

// The Overview layout walk's store: the steps, the stand-in's layout and
// what the six rules read of the Overview in the shell (the walk itself:
// OverviewLayoutWalkTest.cpp).
#include "overview/OverviewFixture.h"
#include "overview/layout/OverviewLayoutWalkScreen.h"

#include "support/SeededWalk.h"
#include "overview/OverviewState.h"
#include "overview/records/OverviewWidgetCatalog.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "workspace/WorkspaceWrites.h"

namespace orvo::test::overview_layout_walk {

inline const QByteArray kLayoutSaysNo = R"({"success":false,"message":"Refused for the walk."})";

class OverviewLayoutWalkStore final : public WalkStore
{
public:
    OverviewLayoutWalkStore(WorkspaceSession &session, OverviewState &state, localbackend::OverviewStandIn &data, QString user,
                            QString copyPath)
        : m_session(session)
        , m_state(state)
        , m_data(data)
        , m_user(std::move(user))
        , m_copyPath(std::move(copyPath))
    {
    }

    QString name() const override { return QStringLiteral("overview-layout"); }
    // A write's answer lost before it is made, a colleague's change landing
    // meanwhile: its check must not take that change for the operator's.
    bool drawsUnappliedLoss() const override { return true; }
    // What its walk is without leaves those moves nothing to act on.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        std::vector<WalkMoveLeftOut> out = walkMovesLeftOutFor({WalkLacks::keychain});
        out.push_back({QStringLiteral("lost:equal"),
                       QStringLiteral("the layout is one document per operator, replaced whole: an equal save from the "
                                      "operator's other console leaves what the operator sent, whoever wrote it")});
        out.push_back({QStringLiteral("pastCap"), QStringLiteral("a lost save's check reads the one layout document, no list")});
        // No record is made here, so no first draft of one: the typed fields
        // (a season's city, a clock's search) are a widget's settings in
        // the edit-mode draft, held through every gate move, the session's
        // end included, by the gate-flip rows of OverviewSheetGateFlipTest.
        for (const char *move : {"ended:draft", "signOut:draft"})
            out.push_back({QString::fromLatin1(move),
                           QStringLiteral("it makes no record: the layout is one document per operator, and its typed "
                                          "fields are a widget's settings in the edit-mode draft, not a first draft")});
        return out;
    }
    // A read held while the other console saves, a newer one landing first.
    bool drawsNewerReads() const override { return true; }
    // The Overview shown again, its layout's read held, then left and come
    // back to again (or signed out of) before that answer lands on it.
    std::vector<WalkMidRead> closesMidRead() override
    {
        return {{QStringLiteral("load"), QStringLiteral("get"), QStringLiteral("load")},
                {QStringLiteral("load"), QStringLiteral("get"), QStringLiteral("session:signOut")}};
    }
    // Done's save, its answer unclear as it goes.
    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("edit-and-save"), QStringLiteral("set")}};
    }
    // A save left with its error, the draft changed again and Done pressed.
    std::vector<WalkAction> changedRetries() override
    {
        return {{QStringLiteral("change-and-save-again"), [this](WalkRandom &r) { return changeAndSaveAgain(r); },
                 [this] {
                     return m_state.editSession().isEditing() && !m_state.editSession().isSaving()
                         && m_state.editSession().saveError().has_value();
                 },
                 false, WalkColleagueRole::change, QStringLiteral("edit-and-save"), QStringLiteral("set")}};
    }

    // The Overview selected in the shell loads the layout as it is shown.
    void open() override
    {
        m_screen = std::make_unique<OverviewLayoutWalkScreen>(m_session, m_state);
        EXPECT_TRUE(m_screen->view()) << "the shell showed no Overview";
        EXPECT_TRUE(waitUntil([this] { return !m_state.isLoading() && layout().hasLayout(); }, kStandInFinishes));
        m_writesBefore = m_data.writesOf(m_user);
    }

    QWidget *screen() override { return m_screen ? m_screen->view() : nullptr; }
    // Edit mode's own controls change only the draft on this computer (a
    // card added, from the bar or a vacant cell's "+", resized, removed or
    // set, a card's clocks or filters saved from its sheet into the draft):
    // Done and the reset are what send, and those say why they are off.
    // The sign-in's own button is the session's way back.
    QStringList notWriteControls() const override
    {
        return {QStringLiteral("addWidget"),    QStringLiteral("+"),            QStringLiteral("removeWidget"),
                QStringLiteral("widgetTarget"), QStringLiteral("widgetSize-S"), QStringLiteral("widgetSize-M"),
                QStringLiteral("widgetSize-L"), QStringLiteral("clocksSave"),   QStringLiteral("seasonSave"),
                QStringLiteral("send")};
    }

    std::vector<WalkAction> operatorActions() override
    {
        const auto idle = [this] { return !m_state.editSession().isSaving(); };
        return {
            {QStringLiteral("edit-and-save"), [this](WalkRandom &r) { return editAndSave(r, false); }, idle},
            {QStringLiteral("edit-and-save-twice"), [this](WalkRandom &r) { return editAndSave(r, true); }, idle},
            {QStringLiteral("save-again"), [this](WalkRandom &) { return saveAgain(); },
             [this] { return m_state.editSession().isEditing() && !m_state.editSession().isSaving(); }},
            {QStringLiteral("reset"), [this](WalkRandom &) { return reset(); }, idle},
            {QStringLiteral("cancel-edit"), [this](WalkRandom &r) { return cancel(r); },
             [this] { return m_state.editSession().isEditing() && !m_state.editSession().isSaving(); }},
            // A read again, changing nothing (a layout kept unsent goes with it).
            {QStringLiteral("load"), [this](WalkRandom &) { return reload(); }, idle, true},
            // This computer: the safe copy of a layout kept unsent becomes unreadable.
            {QStringLiteral("safe-copy-unreadable"), [this](WalkRandom &) { return damageCopy(); },
             [this] { return QFile::exists(m_copyPath); }},
        };
    }

    std::vector<WalkAction> colleagueActions() override
    {
        // The same operator's other console saves a layout of its own.
        // Inside a lost save it changes what the save's check reads.
        return {{QStringLiteral("other-console-saves"), [this](WalkRandom &r) { return otherConsole(r); }, {}, false,
                 WalkColleagueRole::changesChecked, QStringLiteral("edit-and-save"), QStringLiteral("set")},
                {QStringLiteral("other-console-resets"), [this](WalkRandom &) { return otherConsoleResets(); },
                 [this] { return !m_data.layoutOf(m_user).isEmpty(); }, false, WalkColleagueRole::deletes,
                 QStringLiteral("edit-and-save"), QStringLiteral("set")}};
    }

    std::vector<WalkRequest> requests() override
    {
        return {
            {QStringLiteral("set"), StandIn::rpcMatch(QString::fromLatin1(OverviewLayoutService::kSetProcedure)), true,
             kLayoutSaysNo},
            {QStringLiteral("reset-desk"), StandIn::rpcMatch(QString::fromLatin1(OverviewLayoutService::kResetDeskProcedure)),
             true, kLayoutSaysNo},
            {QStringLiteral("reset-layout"),
             StandIn::rpcMatch(QString::fromLatin1(OverviewLayoutService::kResetLayoutProcedure)), true, kLayoutSaysNo},
            {QStringLiteral("get"), StandIn::rpcMatch(QString::fromLatin1(OverviewLayoutService::kGetProcedure)), false},
        };
    }

    // Edit mode's two writes, as its bar offers them. A paused session keeps
    // Done's layout on this computer (sent with the next load), so only a
    // read-only workspace turns Done off; the reset needs the server. A
    // press is a click on the bar's control (the reset's on its sheet's),
    // and counts as one once made.
    std::vector<WalkControl> controls() override
    {
        const auto editing = [this] { return m_state.editSession().isEditing() && !m_state.editSession().isSaving(); };
        return {
            {QStringLiteral("done"), [this, editing] { return editing() && !m_state.saveRefusal(); },
             [this] { return m_state.saveRefusal().value_or(QString()); },
             [this]() -> QCoro::Task<void> {
                 if (!m_screen->pressDone(false))
                     co_return;
                 ++m_presses;
                 m_operatorWrote = true;
                 supersede();
                 QCoro::Task<void> saving = whileSaving();
                 co_await std::move(saving);
             },
             false, true},
            {QStringLiteral("reset"), [this, editing] { return editing() && !m_state.writeRefusal(); },
             [this] { return m_state.writeRefusal().value_or(QString()); },
             [this]() -> QCoro::Task<void> {
                 QCoro::Task<bool> pressing = m_screen->pressReset();
                 if (!co_await std::move(pressing))
                     co_return;
                 ++m_presses;
                 m_operatorWrote = true;
                 supersede();
                 QCoro::Task<void> resetting = whileSaving();
                 co_await std::move(resetting);
             }},
        };
    }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        keepsTheWidgets(checks);
        for (const QString &lost : std::exchange(m_lostPicks, {}))
            checks.fail(WalkRule::inputKept, lost);
        // Once: no more writes than the presses that sent one (a lost
        // answer's retry goes only after its check found nothing).
        checks.expect(WalkRule::once, m_data.writesOf(m_user) - m_writesBefore <= m_presses,
                      QStringLiteral("%1 layout writes for %2 presses").arg(m_data.writesOf(m_user) - m_writesBefore).arg(m_presses));
        for (Outcome &outcome : m_outcomes) {
            if (outcome.checked)
                continue;
            outcome.checked = true;
            const std::optional<OverviewLayoutDocument> stored = serverLayout();
            const bool holds = stored && widgetsOf(*stored) == widgetsOf(outcome.document);
            const QString shown =
                QString::fromLatin1(shownKindName(outcome.shown.kind)) + QStringLiteral(": ") + outcome.shown.text;
            if (outcome.shown.kind == ShownOutcome::Kind::success) {
                checks.expect(WalkRule::shownIsTrue, holds || outcome.overwrittenLater,
                              outcome.what + QStringLiteral(" shown saved, and the stand-in holds another layout"));
            } else if (outcome.shown.kind == ShownOutcome::Kind::failure) {
                checks.expect(WalkRule::shownIsTrue, !holds || outcome.heldBefore || outcome.overwrittenLater,
                              outcome.what + QStringLiteral(" shown not saved (") + shown + QStringLiteral("), and the stand-in holds it"));
                // Input kept: the draft stays in edit mode for a retry or a cancel.
                checks.expect(WalkRule::inputKept,
                              !outcome.kept || outcome.overwrittenLater || (m_state.editSession().isEditing()
                                                && widgetsOf(m_state.editSession().makeDocument()) == widgetsOf(outcome.document)),
                              outcome.what + QStringLiteral(" not saved, and the draft is gone"));
            }
        }
    }

    QCoro::Task<void> settle() override
    {
        // A sheet left up (a reset the operator could not confirm) closes first.
        if (m_screen->screen().sheet())
            m_screen->leaveEditMode();
        if (m_state.editSession().isEditing() && m_state.editSession().saveError()) {
            QCoro::Task<void> saving = saveAgain();
            co_await std::move(saving);
        }
        // A layout kept unsent goes with the next load.
        QCoro::Task<void> loading = reload();
        co_await std::move(loading);
    }

    void settled(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        checks.expect(WalkRule::settles, !layout().isSaving() && !m_state.editSession().isSaving(),
                      QStringLiteral("the layout is saving after the settle"));
        checks.expect(WalkRule::settles, !layout().keepsUnsentSave(),
                      QStringLiteral("a layout is still kept unsent after the settle"));
        const std::optional<OverviewLayoutDocument> stored = serverLayout();
        checks.expect(WalkRule::settles, stored && widgetsOf(*stored) == widgetsOf(layout().layoutDocument()),
                      QStringLiteral("the field shows another layout than the stand-in holds after the settle"));
    }

private:
    struct Outcome
    {
        QString what;
        OverviewLayoutDocument document;
        ShownOutcome shown;
        // The draft must still be there after a failure (a save, not a reset).
        bool kept = true;
        // The stand-in held the same widgets before the press: "not held" says nothing then.
        bool heldBefore = false;
        bool overwrittenLater = false;
        bool checked = false;
    };

    OverviewLayoutState &layout() const { return *m_state.layout(); }

    static QSet<QUuid> instancesOf(const OverviewLayoutDocument &document)
    {
        QSet<QUuid> ids;
        for (const OverviewLayoutWidget &widget : document.widgets)
            ids.insert(widget.instance);
        return ids;
    }

    // No widget lost that the operator did not remove: outside the
    // operator's own saves and resets, every widget the field showed before
    // the step and the stand-in still holds is shown after it (a read,
    // failed or late, a recovery or the other console's save never takes
    // one away).
    void keepsTheWidgets(WalkChecks &checks)
    {
        const QSet<QUuid> shown = instancesOf(layout().layoutDocument());
        if (!m_operatorWrote) {
            const std::optional<OverviewLayoutDocument> stored = serverLayout();
            const QSet<QUuid> held = stored ? instancesOf(*stored) : QSet<QUuid>();
            for (const QUuid &id : std::as_const(m_shownBefore)) {
                checks.expect(WalkRule::shownIsTrue, !held.contains(id) || shown.contains(id),
                              QStringLiteral("a widget the stand-in holds (%1) left the field, not removed by the operator")
                                  .arg(id.toString(QUuid::WithoutBraces)));
            }
        }
        m_shownBefore = shown;
        m_operatorWrote = false;
    }

    std::optional<OverviewLayoutDocument> serverLayout() const
    {
        const QJsonObject stored = m_data.layoutOf(m_user);
        if (stored.isEmpty())
            return std::nullopt;
        return decodeLayoutDocument(QJsonDocument(stored).toJson());
    }

    // What a layout holds of the operator's arrangement: each widget's type,
    // size, place and typed settings, in order (a reset makes new instances).
    static QStringList widgetsOf(const OverviewLayoutDocument &document)
    {
        QStringList shape;
        for (const OverviewLayoutWidget &widget : document.widgets) {
            QString line = widget.type + u' ' + widget.size + u' ' + QString::number(widget.order) + u' '
                + widget.region.value_or(QString());
            for (auto it = widget.config.cbegin(); it != widget.config.cend(); ++it)
                line += u' ' + it.key() + u'=' + it.value();
            shape.append(line);
        }
        return shape;
    }

    ShownOutcome shownNow(bool saved) const
    {
        if (saved)
            return ShownOutcome::success();
        if (layout().keepsUnsentSave())
            return ShownOutcome::unclear(*layout().layoutNotice());
        if (const std::optional<QString> &error = m_state.editSession().saveError())
            return shownFromErrorText(*error);
        if (const std::optional<QString> &error = layout().saveError())
            return shownFromErrorText(*error);
        return {};
    }

    // Edit mode entered by its control, the draft changed as drawn on the
    // field's cards and the add sheet, Done pressed.
    QCoro::Task<void> editAndSave(WalkRandom &r, bool twice)
    {
        OverviewEditSession &edits = m_state.editSession();
        if (!m_screen->enterEditMode())
            co_return;
        const int changes = 1 + r.below(3);
        for (int i = 0; i < changes; ++i) {
            const int kind = r.below(4);
            const QList<OverviewWidgetInstance> draft = edits.draft();
            if (kind == 0 || draft.isEmpty()) {
                QCoro::Task<bool> adding = m_screen->addWidget(r);
                co_await std::move(adding);
            } else if (kind == 1) {
                m_screen->removeWidget(r);
            } else if (kind == 2) {
                m_screen->resizeWidget(r);
            } else {
                // Typed settings: a season card's city typed into its
                // sheet, and a clock's zone picked on the clocks' sheet.
                QCoro::Task<bool> typing = m_screen->setSeasonCity(r, walk_values::text(r, 0, true));
                co_await std::move(typing);
                QCoro::Task<QString> picking = m_screen->setClockZone(r, walk_values::zone(r), r.chance(75));
                if (const QString lost = co_await std::move(picking); !lost.isEmpty())
                    m_lostPicks.append(lost);
            }
        }
        QCoro::Task<void> saving = press(twice);
        co_await std::move(saving);
    }

    QCoro::Task<void> saveAgain()
    {
        QCoro::Task<void> saving = press(false);
        co_await std::move(saving);
    }

    // [ DONE ] pressed (twice in a row when `twice`), judged as the save ends.
    QCoro::Task<void> press(bool twice)
    {
        const OverviewLayoutDocument document = m_state.editSession().makeDocument();
        const std::optional<OverviewLayoutDocument> before = serverLayout();
        const bool heldBefore = before && widgetsOf(*before) == widgetsOf(document);
        if (!m_screen->pressDone(twice))
            co_return;
        m_operatorWrote = true;
        ++m_presses;
        supersede();
        const int other = m_otherSaves;
        QCoro::Task<void> saving = whileSaving();
        co_await std::move(saving);
        // Saved: edit mode ended on the layout the stand-in took; kept: ended
        // with the note; failed: the draft stays with its error.
        const OverviewEditSession &edits = m_state.editSession();
        const bool saved = !edits.isEditing() && !edits.saveError() && !layout().keepsUnsentSave();
        land(QStringLiteral("layout save"), document, shownNow(saved), true, heldBefore, other != m_otherSaves);
    }

    QCoro::Task<void> whileSaving()
    {
        return OverviewLayoutWalkScreen::whileBusy([this] { return m_state.editSession().isSaving(); });
    }

    // [ RESET ] in edit mode's bar, then its sheet's RESET.
    QCoro::Task<void> reset()
    {
        if (!m_screen->enterEditMode())
            co_return;
        QCoro::Task<bool> pressing = m_screen->pressReset();
        if (!co_await std::move(pressing))
            co_return;
        m_operatorWrote = true;
        ++m_presses;
        supersede();
        const int other = m_otherSaves;
        QCoro::Task<void> resetting = whileSaving();
        co_await std::move(resetting);
        const bool done = !m_state.editSession().saveError();
        // A reset done holds the starter layout's widgets, unless the other
        // console edited it after it was made: a press that settled an
        // earlier reset (sending nothing) is judged by that reset.
        const OverviewLayoutDocument starter = decodeLayoutDocument(
            QJsonDocument(localbackend::OverviewStandIn::starterLayout(true, m_data.starterCards)).toJson());
        land(QStringLiteral("reset"), starter, done ? ShownOutcome::success() : ShownOutcome{}, false, false,
             other != m_otherSaves || editedSinceLastReset());
    }

    // Escape on a sheet that is up, else Escape or [ CANCEL ].
    QCoro::Task<void> cancel(WalkRandom &r)
    {
        m_screen->leaveEditMode(r.chance(50));
        co_return;
    }

    // To another module and back: the Overview shown again reads the layout.
    QCoro::Task<void> reload()
    {
        if (!m_screen->readAgain())
            co_return;
        // The read cannot come while the session is paused: no data call goes out.
        QCoro::Task<void> loading = OverviewLayoutWalkScreen::whileBusy(
            [this] { return m_state.isLoading() && !workspaceSessionPaused(&m_session.appState()); });
        co_await std::move(loading);
    }

    QCoro::Task<void> damageCopy()
    {
        QFile file(m_copyPath);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write("\x01not a layout");
        co_return;
    }

    // The other console edits the layout it read: a widget's clock zone
    // changed, or a clock added beside the widgets it keeps.
    QCoro::Task<void> otherConsole(WalkRandom &r)
    {
        const std::optional<OverviewLayoutDocument> read = serverLayout();
        OverviewLayoutDocument edited = read.value_or(OverviewLayoutDocument{});
        if (edited.widgets.isEmpty() || r.chance(40)) {
            OverviewLayoutWidget clocks;
            clocks.instance = QUuid::createUuid();
            clocks.type = QStringLiteral("utility.worldClocks");
            clocks.size = QStringLiteral("m");
            clocks.order = edited.widgets.size();
            clocks.region = QStringLiteral("trail");
            edited.widgets.append(clocks);
        }
        OverviewLayoutWidget &changed = edited.widgets[r.below(int(edited.widgets.size()))];
        changed.config.insert(overview_config::clockZoneKey(0), walk_values::zone(r) + QStringLiteral("/other"));
        if (edited.version < 1)
            edited.version = 2;
        m_data.layouts.insert(m_user, edited.toJson());
        for (Outcome &outcome : m_outcomes)
            outcome.overwrittenLater = true;
        ++m_otherSaves;
        m_otherSaveSteps.push_back(step());
        co_return;
    }

    // The other console's layout taken away: the operator's next read gets the starter.
    QCoro::Task<void> otherConsoleResets()
    {
        m_data.layouts.remove(m_user);
        for (Outcome &outcome : m_outcomes)
            outcome.overwrittenLater = true;
        ++m_otherSaves;
        m_otherSaveSteps.push_back(step());
        co_return;
    }

    // The draft a failed save kept, changed once more, and Done again.
    QCoro::Task<void> changeAndSaveAgain(WalkRandom &r)
    {
        if (!m_screen->resizeWidget(r))
            m_screen->removeWidget(r);
        QCoro::Task<void> saving = press(false);
        co_await std::move(saving);
    }

    bool editedSinceLastReset() const
    {
        int made = -1;
        for (const char *procedure : {OverviewLayoutService::kResetDeskProcedure, OverviewLayoutService::kResetLayoutProcedure}) {
            for (const WalkLedger::Answered *answered :
                 ledger().applied(QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(procedure)))
                made = std::max(made, answered->step);
        }
        return made >= 0 && std::any_of(m_otherSaveSteps.cbegin(), m_otherSaveSteps.cend(), [made](int at) { return at > made; });
    }

    // A later write of the layout decides what it holds from then on; an
    // outcome still out when it starts is judged by what it landed on.
    void supersede()
    {
        for (Outcome &outcome : m_outcomes)
            outcome.overwrittenLater = true;
        ++m_otherSaves;
    }

    void land(QString what, OverviewLayoutDocument document, ShownOutcome shown, bool kept, bool heldBefore,
              bool overwritten)
    {
        m_outcomes.push_back({std::move(what), std::move(document), std::move(shown), kept, heldBefore, overwritten, false});
    }

    WorkspaceSession &m_session;
    OverviewState &m_state;
    localbackend::OverviewStandIn &m_data;
    QString m_user;
    QString m_copyPath;
    int m_writesBefore = 0;
    int m_presses = 0;
    int m_otherSaves = 0;
    std::vector<int> m_otherSaveSteps;
    std::vector<Outcome> m_outcomes;
    // The widgets the field showed after the last step, and whether the
    // operator saved or reset in this one.
    QSet<QUuid> m_shownBefore;
    bool m_operatorWrote = false;
    // Zones picked on the clocks' sheet that the draft did not take as the sheet left it.
    QStringList m_lostPicks;
    std::unique_ptr<OverviewLayoutWalkScreen> m_screen;
};

} // namespace orvo::test::overview_layout_walk
