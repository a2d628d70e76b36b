#pragma once

// The relationship walk's store (see RelationshipWalkTest.cpp): the brand
// library and the lead's relationship page on screen, the operator's presses
// on them, the colleague's edits on the stand-in and the checks of what each
// press ended with.

#include "directory/state/DirectoryStateTestSupport.h"
#include "RelationshipFeedbackShown.h"
#include "RelationshipWalkPresses.h"
#include "page/RelationshipPageFixture.h"

#include "support/SeededWalk.h"
#include "support/SeededWalkScreen.h"
#include "localbackend/relationships/RelationshipsStandIn.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "relationships/RelationshipDirectoryStore.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/brands/TovelBrandEditor.h"
#include "relationships/brands/TovelBrandLibrary.h"
#include "relationships/views/TovelRelationshipFeedback.h"
#include "relationships/views/brands/BrandOrganisationList.h"
#include "relationships/views/brands/TovelBrandEditorView.h"
#include "relationships/views/brands/TovelBrandLibraryView.h"
#include "relationships/views/leads/OpportunityEditorView.h"
#include "relationships/views/leads/LeadNextStepControl.h"
#include "relationships/views/page/RelationshipOpportunityColumn.h"
#include "relationships/views/page/TovelRelationshipWorkspaceView.h"
#include "design/controls/DeskButtonChrome.h"

#include <QListView>
#include <QVBoxLayout>
#include <QSet>
#include <QUuid>
#include <QApplication>

#include <QCoro/QCoroTimer>

namespace orvo::test::relationship_walk {

class RelationshipWalkStore final : public WalkStore
{
public:
    RelationshipWalkStore(std::function<TovelRelationshipState &()> state,
                          std::function<localbackend::RelationshipsStandIn &()> data, std::function<void()> open)
        : m_state(std::move(state))
        , m_data(std::move(data))
        , m_open(std::move(open))
    {
    }

    QString name() const override { return QStringLiteral("relationships"); }
    // A write's answer lost before it is made, a colleague's change landing
    // meanwhile: its check must not take that change for the operator's.
    bool drawsUnappliedLoss() const override { return true; }
    // What its walk is without leaves those moves nothing to act on.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        std::vector<WalkMoveLeftOut> out = walkMovesLeftOutFor({WalkLacks::saysNo});
        // An edit whose answer was lost stays pending under its operation
        // id, and the store takes no other edit until it is retried as
        // sent, checked or kept (the feedback block's buttons).
        out.push_back({QStringLiteral("changed"),
                       QStringLiteral("an edit left unclear stays pending as sent and every other edit is refused until "
                                      "it is retried, checked or kept: no retry goes with other input")});
        // The check of a lost edit or new brand asks for its operation by id,
        // and the workspace read after it is one object answered whole.
        out.push_back({QStringLiteral("pastCap"),
                       QStringLiteral("a lost change's check reads its operation's own result by id, and the workspace "
                                      "after it in one answer: no list with a cap")});
        return out;
    }

    void open() override
    {
        m_open();
        openLibrary();
        m_view->show();
        QApplication::setActiveWindow(m_view.get());
        // The lead's relationship page, in a window of its own as in its sheet,
        // made once and shown while the operator works on the lead: laid out
        // only then, since it builds its column again on every change of the
        // store.
        RelationshipPageViewInputs page;
        page.state = &m_state();
        page.desk = &m_desk;
        page.entry = RelationshipPageEntry::opportunity(QUuid(kWalkLead));
        page.viewport = QSize(1000, 720);
        page.openStory = [](const QUuid &) {};
        page.close = [] {};
        m_pageWindow = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_pageWindow.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_page = new TovelRelationshipWorkspaceView(std::move(page), m_pageWindow.get());
        layout->addWidget(m_page);
        m_pageWindow->resize(1000, 720);
        QCoreApplication::processEvents();
    }

    // The library's window or the lead's page, whichever the operator is on.
    QWidget *screen() override { return m_onPage ? static_cast<QWidget *>(m_page.data()) : m_view.get(); }

    std::vector<WalkAction> operatorActions() override
    {
        const auto can = [this](const char *action) {
            return [this, action] { return m_state().canPerform(QString::fromLatin1(action)); };
        };
        return {
            {QStringLiteral("edit-lead"), [this](WalkRandom &r) { return editLead(r); }, can("opportunity_edit")},
            {QStringLiteral("new-brand"), [this](WalkRandom &r) { return newBrand(r); }, can("brand_create")},
            {QStringLiteral("edit-brand"), [this](WalkRandom &r) { return editBrand(r); }, can("brand_edit")},
            {QStringLiteral("step-done"), [this](WalkRandom &) { return stepDone(); }, can("opportunity_edit")},
            // The feedback block's buttons, drawn while the library offers them.
            {QStringLiteral("retry"), [this](WalkRandom &) { return pressBlock(&TovelRelationshipFeedback::retryButton); },
             offered(&TovelRelationshipFeedback::retryButton)},
            {QStringLiteral("check"), [this](WalkRandom &) { return pressBlock(&TovelRelationshipFeedback::checkButton); },
             offered(&TovelRelationshipFeedback::checkButton)},
            {QStringLiteral("keep-current"), [this](WalkRandom &) { return pressBlock(&TovelRelationshipFeedback::keepButton); },
             offered(&TovelRelationshipFeedback::keepButton)},
            {QStringLiteral("apply-mine"), [this](WalkRandom &) { return pressBlock(&TovelRelationshipFeedback::applyButton); },
             offered(&TovelRelationshipFeedback::applyButton)},
            // "[ TRY AGAIN ]" where a failed read (or an unopened saved input)
            // shows one; else a store step: no control on these screens reads a
            // loaded workspace again. The reads a press starts on the way
            // (a brand contact's Directory record closed, the lead's person
            // opened in the Directory) need a contact, and the walk's brand and
            // lead have none.
            {QStringLiteral("reload"), [this](WalkRandom &) { return reload(); }, {}},
            // The library closed and opened again from the Leads page (its
            // first showing reads the workspace), or closed for the lead's
            // page (RelationshipWalkMoves.cpp).
            {QStringLiteral("reopen-library"), [this](WalkRandom &) { return reopenLibrary(); }, {}},
            {QStringLiteral("close-library"), [this](WalkRandom &) { return closeLibrary(); },
             [this] { return m_view != nullptr; }},
        };
    }

    // The library opened, its workspace read held, then closed (or signed
    // out of) before the answer lands.
    std::vector<WalkMidRead> closesMidRead() override
    {
        return {{QStringLiteral("reopen-library"), QStringLiteral("workspace-read"), QStringLiteral("close-library")},
                {QStringLiteral("reopen-library"), QStringLiteral("workspace-read"), QStringLiteral("session:signOut")}};
    }

    // A new brand's name typed key by key while the session ends or the
    // operator signs out (RelationshipWalkMoves.cpp).
    std::optional<WalkAction> firstDraft() override
    {
        return WalkAction{QStringLiteral("draft"), [this](WalkRandom &r) { return typeDraft(r); }, {}};
    }

    // The store keeps its pending edits in the editorial journal; a copy of
    // another operator's new brand under its key is never sent.
    QStringList keychainServices() const override { return {EditorialJournal::service()}; }
    std::optional<WalkKeychainItem> foreignItem() override;

    // The feedback block's check reads the operation and the workspace only.
    QStringList notWriteControls() const override { return {QStringLiteral("[ CHECK CHANGE ]")}; }

    std::vector<WalkAction> colleagueActions() override
    {
        return {
            {QStringLiteral("edit-lead"), [this](WalkRandom &r) { return colleagueEdits(r, m_data().opportunities, kWalkLead, "summary"); }, {}},
            // (Another's field moved in the workspace a new brand's check reads.)
            {QStringLiteral("edit-brand"), [this](WalkRandom &r) { return colleagueEdits(r, m_data().brands, kWalkBrand, "website"); }, {},
             false, WalkColleagueRole::changesChecked, QStringLiteral("new-brand"), QStringLiteral("mutate")},
            // Inside a new brand's create: a brand of the colleague's under its name.
            {QStringLiteral("add-brand-equal"), [this](WalkRandom &) { return colleagueAddsBrand(); }, {}, false,
             WalkColleagueRole::makesEqual, QStringLiteral("new-brand"), QStringLiteral("mutate")},
            // Inside a brand's edit: the colleague removes that brand from the library.
            {QStringLiteral("archive-brand"), [this](WalkRandom &) { return colleagueArchivesBrand(); },
             [this] {
                 const QJsonObject *brand = relationshipRowOf(m_data().brands, kWalkBrand);
                 return brand && !brand->value("archived").toBool();
             },
             false, WalkColleagueRole::deletes,
             QStringLiteral("edit-brand"), QStringLiteral("mutate")},
        };
    }

    // A lead's edit pressed under a lost answer, its check often unable to
    // read: an edit not made is never shown saved.
    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("edit-lead"), QStringLiteral("mutate")}, {QStringLiteral("edit-brand"), QStringLiteral("mutate")}};
    }
    // The workspace read held while a colleague edits, a newer read answered
    // first: the held answer must not put the older records back.
    bool drawsNewerReads() const override { return true; }

    std::vector<WalkRequest> requests() override
    {
        return {
            {QStringLiteral("mutate"), StandIn::rpcMatch(QString::fromLatin1(TovelRelationshipState::kMutateProcedure)), true},
            {QStringLiteral("workspace-read"), StandIn::rpcMatch(QString::fromLatin1(TovelRelationshipState::kReadProcedure)), false},
            {QStringLiteral("operation-read"), StandIn::rpcMatch(QString::fromLatin1(TovelRelationshipState::kOperationProcedure)), false},
        };
    }

    std::vector<WalkControl> controls() override
    {
        return {{QStringLiteral("edit lead"), [this] { return m_state().canPerform(QStringLiteral("opportunity_edit")); },
                 [this] { return m_state().writeRefusal().value_or(QString()); }, {}}};
    }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        for (const RelationshipPress &press : m_ended)
            judgeRelationshipPress(press, ledger(), m_data(), m_colleague, checks);
        m_ended.clear();
        for (const QString &name : m_brandNames) {
            int made = 0;
            for (const QJsonObject &brand : m_data().brands)
                made += brand.value("name").toString() == name.trimmed() && !m_colleague.brands.contains(brand.value("id").toString());
            checks.expect(WalkRule::once, made <= 1, QStringLiteral("the brand \"%1\" was made %2 times").arg(name).arg(made));
        }
        checkDraft(checks);
        checkForeignNeverSent(checks);
    }

    QCoro::Task<void> settle() override
    {
        TovelRelationshipState &state = m_state();
        if (state.phase() != EditorialLoad::loaded) {
            QCoro::Task<bool> reading = state.refresh();
            co_await std::move(reading);
        }
        // The operator's way through the feedback block: a conflict is
        // reviewed (the latest read) and the current version kept; anything
        // else is checked, then sent again when it was not saved.
        // A read brings a change kept in the journal back (after a sign-in,
        // a paused session): the way through runs again after it.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                QCoro::Task<bool> rereading = state.refresh();
                co_await std::move(rereading);
                QCoro::Task<void> settling = state.quietEditsSettled();
                co_await std::move(settling);
            }
            // Each preserved edit behind the first takes its own check and keep.
            const int rounds = 4 + 2 * int(state.following().size());
            for (int round = 0; round < rounds && state.pending(); ++round) {
                if (state.reviewed()) {
                    // [ KEEP CURRENT ], shown once the check loaded the latest version.
                    state.keepCurrent();
                    while (state.writing()) {
                        QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(5));
                        co_await std::move(turn);
                    }
                    continue;
                }
                // [ CHECK CHANGE ]; [ RETRY ] when it was not saved and nothing conflicts.
                QCoro::Task<void> checking = state.checkOutcome();
                co_await std::move(checking);
                if (state.pending() && !state.conflict() && !state.reviewed()) {
                    QCoro::Task<bool> sending = state.sendPending();
                    co_await std::move(sending);
                }
            }
        }
        QCoro::Task<bool> again = state.refresh();
        co_await std::move(again);
        QCoro::Task<void> quiet = state.quietEditsSettled();
        co_await std::move(quiet);
    }

    bool busy() const override { return m_state().writing(); }

    void settled(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        checkForeignNeverSent(checks);
        TovelRelationshipState &state = m_state();
        checks.expect(WalkRule::settles, !state.writing() && !state.pending(),
                      QStringLiteral("a change is still pending: ") + state.notice().value_or(QStringLiteral("(no word)")));
        checks.expect(WalkRule::settles, state.canPerform(QStringLiteral("opportunity_edit")),
                      QStringLiteral("the lead takes no edit after the settle"));
        if (!state.data() || state.data()->opportunities.isEmpty()) {
            checks.fail(WalkRule::settles, QStringLiteral("no lead shown after the settle"));
            return;
        }
        const TovelOpportunity &lead = state.data()->opportunities.first();
        const QJsonObject *row = relationshipRowOf(m_data().opportunities, kWalkLead);
        checks.expect(WalkRule::settles, row && lead.title == row->value("title").toString() && lead.revision == row->value("revision").toInteger(),
                      QStringLiteral("the lead shown is not the stand-in's"));
    }

private:
    // The send a press began ends before its judging: the feedback block and
    // the form start the store's work and await nothing.
    QCoro::Task<void> untilSent()
    {
        while (m_state().writing()) {
            QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(5));
            co_await std::move(turn);
        }
    }

    // The form's save pressed, judged as its send ends: a success is this
    // press's only when its own action was answered.
    QCoro::Task<void> pressSave(RelationshipPress press, QPointer<QAbstractButton> save)
    {
        press.ledgerFrom = ledger().answered.size();
        press.step = step();
        if (!walkPress(save))
            co_return;
        QCoro::Task<void> sending = untilSent();
        co_await std::move(sending);
        press.ledgerTo = ledger().answered.size();
        press.shown = relationshipFeedbackShown(m_state());
        if (press.shown.kind == ShownOutcome::Kind::success && !relationshipPressApplied(press, ledger()))
            press.shown = {};
        if (step() != press.step)
            press.shown = {};
        m_ended.push_back(press);
    }

    // The library's organisation form when it is open on `existing` (empty:
    // a new one).
    TovelBrandEditorView *openForm(std::optional<QUuid> existing) const
    {
        auto *form = m_view ? m_view->findChild<TovelBrandEditorView *>() : nullptr;
        if (!form || !form->isVisible() || !form->model())
            return nullptr;
        const std::optional<TovelBrand> &brand = form->model()->brand();
        if (brand.has_value() != existing.has_value() || (brand && brand->id != *existing))
            return nullptr;
        return form;
    }

    std::optional<QString> typedName(TovelBrandEditorView *form, const QString &name)
    {
        walkTypeInto(form->nameField(), name);
        return form->nameField() ? std::optional<QString>(form->nameField()->text()) : std::nullopt;
    }

    // The operator goes to the lead's page or back to the library, one window
    // shown at a time; the page's showing reads what is missing.
    void goToPage(bool page)
    {
        if (m_onPage == page && (page || m_view))
            return;
        m_onPage = page;
        // A library closed is opened again from the Leads page.
        if (!page && !m_view)
            openLibrary();
        if (QWidget *away = windowOf(!page))
            away->hide();
        windowOf(page)->show();
        QApplication::setActiveWindow(windowOf(page));
        QCoreApplication::processEvents();
    }
    QWidget *windowOf(bool page) const { return page ? m_pageWindow.get() : static_cast<QWidget *>(m_view.get()); }

    // The page's "[ EDIT ]" on the lead (or its editor still open), every
    // field typed and saved.
    QCoro::Task<void> editLead(WalkRandom &random)
    {
        goToPage(true);
        RelationshipOpportunityColumn *column = m_page ? m_page->opportunityColumn() : nullptr;
        if (!column)
            co_return;
        if (!column->editor())
            walkPress(column->editButton());
        OpportunityEditorView *editor = column->editor();
        if (!editor || !editor->isVisible() || !editor->model())
            co_return;
        walkTypeIntoEveryField(*editor, random);
        const TovelOpportunityDraft &typed = editor->model()->draft();
        RelationshipPress press{QStringLiteral("the lead's edit"), QStringLiteral("opportunity_edit"),
                                QJsonObject{{"title", typed.title}, {"summary", typed.summary}}, kWalkLead, 0, 0, 0, {}};
        QCoro::Task<void> saving = pressSave(press, editor->saveButton());
        co_await std::move(saving);
    }
    // "[ + NEW BRAND ]", or the new brand's form still open after an
    // earlier save; the name typed and saved.
    QCoro::Task<void> newBrand(WalkRandom &random)
    {
        goToPage(false);
        TovelBrandEditorView *form = openForm(std::nullopt);
        if (!form && !openForm(QUuid(kWalkBrand)) && walkPress(m_view->newButton()))
            form = openForm(std::nullopt);
        if (!form)
            co_return;
        // The operator's own work in the form: a first draft is no longer held to.
        m_draft.reset();
        const QString name = (QStringLiteral("B%1 ").arg(m_brandNames.size() + 1) + walk_values::name(random, 100)).trimmed();
        const std::optional<QString> typed = typedName(form, name);
        if (!typed)
            co_return;
        m_brandNames.append(typed->trimmed());
        RelationshipPress press{QStringLiteral("the new brand \"%1\"").arg(*typed), QStringLiteral("brand_create"),
                                QJsonObject{{"name", typed->trimmed()}}, QString(), 0, 0, 0, {}};
        QCoro::Task<void> saving = pressSave(press, form->saveButton());
        co_await std::move(saving);
    }
    // The walk's brand picked in the library's list, its record's
    // "[ EDIT ]" (or its form still open), every field typed and saved.
    QCoro::Task<void> editBrand(WalkRandom &random)
    {
        goToPage(false);
        TovelBrandEditorView *form = openForm(QUuid(kWalkBrand));
        if (!form && !openForm(std::nullopt)) {
            if (m_library->selected() != QUuid(kWalkBrand)) {
                const QList<TovelBrand> &rows = m_view->listModel()->organisations();
                const auto at = std::find_if(rows.cbegin(), rows.cend(),
                                             [](const TovelBrand &brand) { return brand.id == QUuid(kWalkBrand); });
                if (at == rows.cend() || !walkClickRow(*m_view->list(), int(at - rows.cbegin())))
                    co_return;
            }
            if (walkPress(m_view->findChild<OrvoCompactButton *>(QStringLiteral("recordEdit"))))
                form = openForm(QUuid(kWalkBrand));
        }
        if (!form)
            co_return;
        m_draft.reset();
        const std::optional<QString> typed = typedName(form, walk_values::name(random, 100).trimmed());
        if (!typed)
            co_return;
        walkTypeInto(form->websiteField(),
                     random.chance(50) ? QStringLiteral("https://house.example/") + QString::number(step()) : QString());
        walkTypeInto(form->instagramField(), QStringLiteral("house"));
        RelationshipPress press{QStringLiteral("the brand's edit"), QStringLiteral("brand_edit"),
                                QJsonObject{{"name", typed->trimmed()}}, kWalkBrand, 0, 0, 0, {}};
        QCoro::Task<void> saving = pressSave(press, form->saveButton());
        co_await std::move(saving);
    }
    // The page's next step: its complete mark, or "[ UNDO ]" once done; a
    // quiet edit, sent behind the press.
    QCoro::Task<void> stepDone()
    {
        goToPage(true);
        RelationshipOpportunityColumn *column = m_page ? m_page->opportunityColumn() : nullptr;
        LeadNextStepControl *control = column ? column->nextStep() : nullptr;
        if (!control)
            co_return;
        QAbstractButton *mark = control->completeButton();
        if (!mark || !mark->isVisible())
            mark = control->undoButton();
        if (!walkPress(mark))
            co_return;
        QCoro::Task<void> quiet = m_state().quietEditsSettled();
        co_await std::move(quiet);
    }
    using BlockButton = OrvoCompactButton *(TovelRelationshipFeedback::*)() const;
    // The button of a feedback block the library shows now, when one offers it.
    OrvoCompactButton *shownButton(BlockButton button) const
    {
        QWidget *window = windowOf(m_onPage);
        if (!window)
            return nullptr;
        for (TovelRelationshipFeedback *block : window->findChildren<TovelRelationshipFeedback *>()) {
            OrvoCompactButton *shown = (block->*button)();
            if (shown && shown->isVisible() && shown->isEnabled())
                return shown;
        }
        return nullptr;
    }
    std::function<bool()> offered(BlockButton button)
    {
        return [this, button] { return shownButton(button) != nullptr; };
    }
    QCoro::Task<void> pressBlock(BlockButton button)
    {
        if (!walkPress(shownButton(button)))
            co_return;
        QCoro::Task<void> sending = untilSent();
        co_await std::move(sending);
    }
    // "[ TRY AGAIN ]" where the screen shows it after a failed read.
    QCoro::Task<void> reload()
    {
        QWidget *window = windowOf(m_onPage);
        if (window && walkPress(walkButton(*window, QStringLiteral("[ TRY AGAIN ]")))) {
            while (m_state().phase() == EditorialLoad::loading) {
                QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(5));
                co_await std::move(turn);
            }
            co_return;
        }
        QCoro::Task<bool> reading = m_state().refresh();
        co_await std::move(reading);
    }

    // A new brand library on the walk's brand, as the Leads page opens it
    // (not yet shown), and its close and opening again.
    void openLibrary();
    QCoro::Task<void> reopenLibrary();
    QCoro::Task<void> closeLibrary();

    // Inside a new brand's create: a brand of the colleague's under its name
    // (RelationshipWalkMoves.cpp).
    QCoro::Task<void> colleagueAddsBrand();
    // The service removes a brand only by archiving it (it keeps the leads
    // that name it): the colleague archives the walk's brand.
    QCoro::Task<void> colleagueArchivesBrand();

    // "[ + NEW BRAND ]" and its name typed slowly; held to what the field
    // took once the session is back and the workspace read, unless the
    // operator's own press on a form came first.
    struct Draft
    {
        QString name;
    };
    QCoro::Task<void> typeDraft(WalkRandom &random);
    void checkDraft(WalkChecks &checks);
    void checkForeignNeverSent(WalkChecks &checks);
    std::optional<Draft> m_draft;

    // The colleague's edit of a row's column at the stand-in.
    QCoro::Task<void> colleagueEdits(WalkRandom &random, QList<QJsonObject> &rows, QString id, const char *column);

    std::function<TovelRelationshipState &()> m_state;
    std::function<localbackend::RelationshipsStandIn &()> m_data;
    std::function<void()> m_open;
    std::unique_ptr<TovelBrandLibrary> m_library;
    std::unique_ptr<TovelBrandLibraryView> m_view;
    RelationshipPageTestDesk m_desk;
    std::unique_ptr<QWidget> m_pageWindow;
    bool m_onPage = false;
    QPointer<TovelRelationshipWorkspaceView> m_page;
    QStringList m_brandNames;
    std::vector<RelationshipPress> m_ended;
    RelationshipColleagueMarks m_colleague;
};

} // namespace orvo::test::relationship_walk
