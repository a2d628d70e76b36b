#pragma once

// The representation walk's store (see RepresentationWalkTest.cpp): the
// operator's presses on the contact's representation section and its
// editor, the colleague's link changes on the stand-in and the checks of
// what each press ended with.

#include "representation/RepresentationFixture.h"
#include "representation/RepresentationWalkScreen.h"
#include "directory/views/legacy/LegacyContactDetailView.h"
#include "directory/views/legacy/LegacyContactPageModel.h"

#include "support/SeededWalk.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"

#include <QCoro/QCoroTimer>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QSet>

#include <utility>

namespace orvo::test::representation_walk {

struct LinkPress
{
    QString what;
    QString name;  // the representative linked (empty: an end of a link)
    QString scope; // as the field took it
    QUuid unlinked;
    int step = 0;
    ShownOutcome shown;
    // Saved again from the editor with another scope after an unclear end
    // (the same person: the earlier save's link may stand).
    bool retry = false;
};

// How a press of the editor's save (or its agent removal) ended, as the
// sheet showed it: closed by the save, or its failure text.
struct EditorEnd
{
    bool ended = false;
    bool closed = false;
    std::optional<QString> error;
};

class RepresentationWalkStore final : public WalkStore
{
public:
    // Adds the n-th representative to the stand-in's Directory: name and address.
    using Representative = std::function<std::pair<QString, QString>(int)>;

    RepresentationWalkStore(WorkspaceSession &session, std::shared_ptr<localbackend::DirectoryStandIn> directory,
                            QUuid subject, QUuid other, Representative representative)
        : m_session(session)
        , m_directory(std::move(directory))
        , m_subjectId(subject)
        , m_otherId(other)
        , m_subject(uuidText(subject).toLower())
        , m_representative(std::move(representative))
    {
    }

    QString name() const override { return QStringLiteral("representation"); }
    // A write's answer lost before it is made, a colleague's change landing
    // meanwhile: its check must not take that change for the operator's.
    bool drawsUnappliedLoss() const override { return true; }
    // The record read held while a colleague rescopes a link, a newer read
    // answered first: the held answer must not put the older links back.
    bool drawsNewerReads() const override { return true; }
    // What its walk is without leaves those moves nothing to act on.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        std::vector<WalkMoveLeftOut> out = walkMovesLeftOutFor({WalkLacks::keptInput, WalkLacks::saysNo});
        // A save's check reads the subject's representation, one record, and
        // asks the link again under the earlier operation's id.
        out.push_back({QStringLiteral("pastCap"),
                       QStringLiteral("a lost save's check reads one person's representation, answered whole as one "
                                      "record, and sends the link again under its operation id: no list with a cap")});
        return out;
    }

    void open() override
    {
        m_screen = std::make_unique<RepresentationScreen>(m_session, m_subjectId, m_otherId);
        m_screen->module();
        waitUntil([this] { return m_screen->openSubject(); }, kStandInFinishes);
        waitUntil([this] { return m_screen->recordShown() != nullptr; }, kStandInFinishes);
    }

    std::vector<WalkAction> operatorActions() override
    {
        const auto shows = [this](const char *button) {
            return [this, button] {
                return !shownButtons(m_screen->recordShown(), QString::fromLatin1(button)).isEmpty();
            };
        };
        return {
            {QStringLiteral("link"), [this](WalkRandom &r) { return link(r, false); }, [this] { return m_screen->offersLink(); }},
            {QStringLiteral("change-agent"), [this](WalkRandom &r) { return link(r, true); }, shows("changeAgent")},
            {QStringLiteral("remove-agent"), [this](WalkRandom &r) { return removeAgent(r); }, shows("changeAgent")},
            {QStringLiteral("unlink"), [this](WalkRandom &r) { return unlink(r); }, shows("unlink")},
            {QStringLiteral("reload"), [this](WalkRandom &) { return pressed(m_screen->activateWindow()); }, {}},
            // Its press takes the focus, by right: no read again of rule 7's.
            {QStringLiteral("try-again"), [this](WalkRandom &) { return pressed(m_screen->tryAgain()); }, shows("retry")},
            {QStringLiteral("switch-contact"), [this](WalkRandom &) { return pressed(m_screen->switchAndBack()); }, {}},
            {QStringLiteral("leave"), [this](WalkRandom &) { return leaveAndComeBack(); }, {}},
            {QStringLiteral("resize"),
             [this](WalkRandom &r) {
                 m_screen->screen().resize(r);
                 return pressed(true);
             },
             {}},
        };
    }

    // A link or an agent change pressed under a lost answer: it has no check
    // of its own, so its end stays unclear until the editor saves again.
    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("link"), QStringLiteral("link")}, {QStringLiteral("change-agent"), QStringLiteral("link")}};
    }

    // The editor left up after an unclear save, its input changed and saved
    // again: the earlier send is settled first, so one editor makes one
    // link, holding what the last save showed saved.
    std::vector<WalkAction> changedRetries() override
    {
        return {{QStringLiteral("save-rescoped"), [this](WalkRandom &r) { return saveRescoped(r); },
                 [this] { return m_unclearEditor && m_unclearEditor->isVisible() && m_screen->editor() == m_unclearEditor; },
                 false, WalkColleagueRole::change, QStringLiteral("link"), QStringLiteral("link")}};
    }

    // Another contact opened and the subject again, the subject's
    // representation read held, then the Directory left (or the console
    // signed out of) before it lands.
    std::vector<WalkMidRead> closesMidRead() override
    {
        return {{QStringLiteral("switch-contact"), QStringLiteral("read"), QStringLiteral("leave")},
                {QStringLiteral("switch-contact"), QStringLiteral("read"), QStringLiteral("session:signOut")}};
    }

    // A link editor's contact search typed key by key while the session
    // ends or the operator signs out (RepresentationWalkDraft.cpp).
    std::optional<WalkAction> firstDraft() override
    {
        return WalkAction{QStringLiteral("draft"), [this](WalkRandom &r) { return typeDraft(r); }, {}};
    }

    std::vector<WalkAction> colleagueActions() override
    {
        // (Another's field moved in the links a save's check reads.)
        return {{QStringLiteral("rescope"), [this](WalkRandom &r) { return colleagueRescopes(r); },
                 [this] { return !links().isEmpty(); }, false, WalkColleagueRole::changesChecked, QStringLiteral("link"),
                 QStringLiteral("link")},
                // Inside a save: a link of the colleague's holding every detail it sends.
                {QStringLiteral("link-equal"), [this](WalkRandom &) { return colleagueLinksEqual(); }, {}, false,
                 WalkColleagueRole::makesEqual, QStringLiteral("link"), QStringLiteral("link")},
                // Inside a save that replaces a link: that link ended.
                {QStringLiteral("end-link"), [this](WalkRandom &r) { return colleagueEnds(r); },
                 [this] { return !links().isEmpty(); }, false, WalkColleagueRole::deletes, QStringLiteral("change-agent"),
                 QStringLiteral("link")}};
    }

    std::vector<WalkRequest> requests() override
    {
        return {
            {QStringLiteral("link"), StandIn::rpcMatch(QString::fromLatin1(RepresentationSectionModel::kLinkProcedure)), true},
            {QStringLiteral("end"), StandIn::rpcMatch(QString::fromLatin1(RepresentationSectionModel::kEndProcedure)), true},
            {QStringLiteral("read"), StandIn::rpcMatch(QString::fromLatin1(PersonRepresentation::kProcedure)), false},
        };
    }

    // The window's activation serves a copy still fresh without a read: the
    // section says whether one is out (a section not shown may be built anew).
    bool readUnderWay() override
    {
        RepresentationSectionView *shown = m_screen ? m_screen->section() : nullptr;
        return !shown || shown->model()->loading();
    }

    std::vector<WalkControl> controls() override { return m_screen->writeControls(notWriteControls()); }
    // The editor's way to a contact typed in: its save is the write.
    QStringList notWriteControls() const override { return {QStringLiteral("Create and link a contact")}; }

    // The section on the subject's page, or the sheet it opened over the
    // window (the walk reads neither while the shell's sign-in screen
    // covers them).
    QWidget *screen() override
    {
        if (!m_screen)
            return nullptr;
        if (QWidget *content = m_screen->screen().sheetContent(); content && content->isVisible())
            return content;
        return m_screen->section();
    }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        for (const LinkPress &press : m_ended)
            judge(press, view.ledger, checks);
        m_ended.clear();
        for (const auto &[rule, text] : m_broken)
            checks.fail(rule, text);
        m_broken.clear();
        checkDraft(checks);
        for (const QString &name : m_names) {
            int count = 0;
            for (const QJsonValue &l : links())
                count += l.toObject().value("person").toObject().value("name").toString() == name && !colleagues(l);
            checks.expect(WalkRule::once, count <= 1, QStringLiteral("%1 is linked %2 times").arg(name).arg(count));
        }
        for (const QStringList &named : m_editorsNamed) {
            int count = 0;
            for (const QJsonValue &l : links())
                count += named.contains(l.toObject().value("person").toObject().value("name").toString()) && !colleagues(l);
            checks.expect(WalkRule::once, count <= 1,
                          QStringLiteral("one editor's saves of %1 made %2 links").arg(named.join(u'/')).arg(count));
        }
    }

    // The operator's way back: the subject's page, read again, until it
    // shows what the stand-in holds.
    QCoro::Task<void> settle() override
    {
        QCoro::Task<bool> backing = m_screen->backToSubject();
        const bool back = co_await std::move(backing);
        RepresentationSectionView *page = back ? m_screen->section() : nullptr;
        if (!page)
            co_return;
        QPointer<RepresentationSectionModel> section = page->model();
        // The section's "Try again" where it shows one, else a linked
        // person's record opened and left (its way out reads again).
        bool pressed = m_screen->tryAgain();
        if (!pressed) {
            QCoro::Task<bool> visiting = m_screen->visitRepresentative();
            pressed = co_await std::move(visiting);
        }
        if (!pressed && section) {
            // Store step: a section with no row to open has no control that
            // reads its record again (RepresentationSectionView: "Try again"
            // only after a failed read; the window's activation is unforced
            // and serves the copy still fresh).
            QCoro::Task<void> reading = section->load(true);
            co_await std::move(reading);
        }
        // The read pressed may be overtaken (a newer version read on its way
        // moves the record's key on, and the section loads again): the screen
        // is judged once the section's latest load has answered, not while an
        // older copy shows for a moment before its bar.
        QCoro::Task<bool> answered = until(
            [section] {
                look();
                return !section || (!section->loading() && section->body() != RepresentationSectionModel::Body::loading);
            },
            kStandInFinishes);
        co_await std::move(answered);
        // The rows a read built show on a later turn.
        QCoro::Task<bool> shown
            = until([this] { return m_screen->shownRows() == m_screen->keptRows(links()); }, std::chrono::milliseconds(3000));
        co_await std::move(shown);
    }

    bool busy() const override
    {
        RepresentationSectionView *shown = m_screen->section();
        return shown && (shown->model()->linking() || shown->model()->unlinking());
    }

    void settled(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        if (!m_screen->recordShown()) {
            // The contact's own page may say it is not there at all.
            for (LegacyContactDetailView *page : m_screen->screen().shell().findChildren<LegacyContactDetailView *>()) {
                if (page->isVisible() && page->model()->contactId() == m_subjectId
                    && page->model()->content() == LegacyContactPageModel::Content::notFound) {
                    checks.fail(WalkRule::settles, QStringLiteral("the contact's page says it is not found once the session is back"));
                    return;
                }
            }
            RepresentationSectionView *shown = m_screen->section();
            if (!shown && !m_screen->listsSubject()) {
                checks.fail(WalkRule::settles, QStringLiteral("the Contacts page does not list the subject once the session is back"));
                return;
            }
            static const char *const kBodies[] = {"an error", "the record", "no details", "a bar"};
            checks.fail(WalkRule::settles,
                        QStringLiteral("no representation shown after the settle: ")
                            + (shown ? QStringLiteral("the section shows %1, ").arg(QLatin1String(kBodies[int(shown->model()->body())]))
                                     : QStringLiteral("no section on the subject's page, "))
                            + shownLabel(shown, QStringLiteral("error")).value_or(QStringLiteral("(no word)")));
            return;
        }
        checks.expect(WalkRule::settles, m_screen->shownRows() == m_screen->keptRows(links()),
                      QStringLiteral("the links shown (%1) are not the stand-in's (%2)")
                          .arg(m_screen->shownRows().join(u','), m_screen->keptRows(links()).join(u',')));
    }

private:
    static QCoro::Task<void> pressed(bool)
    {
        co_return;
    }
    static QString endPath()
    {
        return QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(RepresentationSectionModel::kEndProcedure);
    }
    QJsonArray links() const { return m_directory->representations.value(m_subject).value("links").toArray(); }
    bool holds(const QUuid &id) const
    {
        for (const QJsonValue &l : links()) {
            if (QUuid(l.toObject().value("id").toString()) == id)
                return true;
        }
        return false;
    }

    // The Directory left for another module and come back to, and the
    // subject's page opened again.
    QCoro::Task<void> leaveAndComeBack()
    {
        const int started = step();
        if (!m_screen->screen().leaveAndComeBack())
            co_return;
        QCoro::Task<bool> back = m_screen->backToSubject([this, started] { return step() == started; });
        co_await std::move(back);
    }

    // The editor shown once the button that opens it was pressed.
    QCoro::Task<QPointer<RepresentationLinkEditorView>> openEditor(QAbstractButton *opener)
    {
        return openEditor([opener] { return walkPress(opener); });
    }
    QCoro::Task<QPointer<RepresentationLinkEditorView>> openEditor(std::function<bool()> press)
    {
        QPointer<RepresentationLinkEditorView> editor;
        if (!press())
            co_return editor;
        QCoro::Task<bool> shown = until([this, &editor] { return (editor = m_screen->editor()) != nullptr; },
                                        std::chrono::milliseconds(3000));
        co_await std::move(shown);
        co_return editor;
    }

    // The editor's write pressed (save once or twice, or the removal's
    // confirmation), Escape or the window's close tried while it is out,
    // and its end as the sheet shows it.
    QCoro::Task<EditorEnd> pressEditor(QPointer<RepresentationLinkEditorView> editor, WalkRandom &random,
                                       const std::function<bool()> &press)
    {
        auto end = std::make_shared<EditorEnd>();
        // The press's own changes before its write begins (the removal's
        // confirmation put away) are no end: only a save seen running ends.
        auto began = std::make_shared<bool>(false);
        QPointer<RepresentationLinkEditorModel> model = editor->model();
        QPointer<RepresentationSectionModel> section = m_screen->section() ? m_screen->section()->model() : nullptr;
        const bool replacing = model->inputs().replacing.has_value();
        QMetaObject::Connection changed = QObject::connect(model, &RepresentationLinkEditorModel::changed, [end, began, model, editor] {
            if (model && model->saving()) {
                *began = true;
            } else if (*began && !end->ended && model) {
                end->ended = true;
                end->error = shownLabel(editor, QStringLiteral("error"));
            }
        });
        // Closed by the save: the section put its editor away first.
        QObject::connect(model, &QObject::destroyed, [end, section, replacing] {
            if (end->ended)
                return;
            end->ended = true;
            end->closed = section && !(replacing ? section->replacing().has_value() : section->editorOpen());
        });
        if (!press() || !model || !model->saving()) {
            QObject::disconnect(changed);
            end->ended = true;
            co_return EditorEnd{};
        }
        if (random.chance(30)) {
            SheetHost *sheet = m_screen->screen().sheet();
            if (random.chance(50) && sheet)
                walkEscape(*sheet);
            else
                walkCloseWindow(*m_screen->screen().window());
            look();
            if (model && model->saving() && (!editor || !editor->isVisible()))
                m_broken.emplace_back(WalkRule::inputKept, QStringLiteral("the link editor closed while its change was still out"));
        }
        QCoro::Task<bool> ending = until([end] { return end->ended; }, std::chrono::milliseconds(60000),
                                         [section] { return !section; });
        co_await std::move(ending);
        co_return *end;
    }

    QCoro::Task<void> link(WalkRandom &random, bool replacing)
    {
        const int started = step();
        QCoro::Task<QPointer<RepresentationLinkEditorView>> opening = openEditor([this, &random, replacing] {
            if (!replacing)
                return m_screen->pressLink();
            const QList<QAbstractButton *> openers = shownButtons(m_screen->recordShown(), QStringLiteral("changeAgent"));
            return !openers.isEmpty() && walkPress(openers.at(random.below(int(openers.size()))));
        });
        QPointer<RepresentationLinkEditorView> editor = co_await std::move(opening);
        if (!editor || step() != started)
            co_return;
        // The operator's own work in an editor: a first draft is no longer held to.
        m_draft.reset();
        const int n = int(m_names.size()) + 1;
        const auto [name, email] = m_representative(n);
        m_names.append(name);
        QCoro::Task<bool> choosing = chooseContact(editor, email, name, [this, started] { return step() == started; });
        if (!co_await std::move(choosing) || !editor || step() != started)
            co_return;
        LinkPress press{replacing ? QStringLiteral("the agent change") : QStringLiteral("the link"), name, QString(), {}, step(), {}};
        if (!replacing) {
            static const QStringList capacities{QStringLiteral("agent"), QStringLiteral("manager"), QStringLiteral("publicist")};
            pickRole(*editor, capacities.at(random.below(capacities.size())));
            if (auto *scope = editor->findChild<QLineEdit *>(QStringLiteral("scope"))) {
                walkTypeInto(scope, walk_values::text(random, 120));
                press.scope = scope->text();
            }
        }
        // The save waits for the chosen one's agency choices.
        QCoro::Task<bool> ready = until([editor] { return !editor || editor->saveButton()->isEnabled(); },
                                        std::chrono::milliseconds(3000), [editor] { return !editor || !editor->isVisible(); });
        co_await std::move(ready);
        if (!editor || step() != started)
            co_return;
        const bool twice = random.chance(25);
        QCoro::Task<EditorEnd> saving = pressEditor(editor, random, [editor, twice] {
            return twice ? walkPressTwice(editor->saveButton()) > 0 : walkPress(editor->saveButton());
        });
        const EditorEnd end = co_await std::move(saving);
        if (!end.ended || (!end.closed && !end.error))
            co_return;
        press.shown = end.closed ? ShownOutcome::success() : shownFromErrorText(end.error);
        m_ended.push_back(press);
        if (press.shown.kind == ShownOutcome::Kind::unclear) {
            m_unclearEditor = editor;
            m_unclearName = name;
            m_oneEditor.clear();
        }
    }

    // The editor whose save ended unclear, its input changed and saved
    // again: a link's scope typed anew, an agent change's person chosen anew
    // (RepresentationWalkRetry.cpp).
    QCoro::Task<void> saveRescoped(WalkRandom &random);

    // A link editor opened and its contact search typed slowly; held to
    // what the field took once the session is back.
    struct Draft
    {
        QPointer<RepresentationLinkEditorView> editor;
        QString text;
    };
    QCoro::Task<void> typeDraft(WalkRandom &random);
    void checkDraft(WalkChecks &checks);
    std::optional<Draft> m_draft;

    // The agent change's sheet opened on an agent and its REMOVE AGENT
    // confirmed.
    QCoro::Task<void> removeAgent(WalkRandom &random)
    {
        const int started = step();
        const QList<QAbstractButton *> openers = shownButtons(m_screen->recordShown(), QStringLiteral("changeAgent"));
        if (openers.isEmpty())
            co_return;
        QCoro::Task<QPointer<RepresentationLinkEditorView>> opening = openEditor(openers.at(random.below(int(openers.size()))));
        QPointer<RepresentationLinkEditorView> editor = co_await std::move(opening);
        if (!editor || step() != started || !editor->model()->inputs().replacing)
            co_return;
        m_draft.reset();
        const QUuid ended = editor->model()->inputs().replacing->id;
        const bool heldBefore = holds(ended);
        if (!walkPress(editor->findChild<QAbstractButton *>(QStringLiteral("removeAgent"))))
            co_return;
        QCoro::Task<EditorEnd> removing
            = pressEditor(editor, random, [editor] { return editor && confirm(editor->removalConfirmation()); });
        const EditorEnd end = co_await std::move(removing);
        if (!heldBefore || !end.ended || (!end.closed && !end.error))
            co_return;
        m_ended.push_back({QStringLiteral("the agent removal"), QString(), QString(), ended, started,
                           end.closed ? ShownOutcome::success() : shownFromErrorText(end.error)});
    }

    QCoro::Task<void> unlink(WalkRandom &random)
    {
        RepresentationSectionView *section = m_screen->recordShown();
        const QList<QAbstractButton *> buttons = shownButtons(section, QStringLiteral("unlink"));
        if (buttons.isEmpty())
            co_return;
        QAbstractButton *button = buttons.at(random.below(int(buttons.size())));
        // The row's link, by the name its button says.
        std::optional<PersonRepresentation::Link> target;
        for (const PersonRepresentation::Link &l : section->model()->linkRows()) {
            if (button->accessibleName() == QStringLiteral("Unlink ") + l.person.name)
                target = l;
        }
        if (!target)
            co_return;
        const bool heldBefore = holds(target->id);
        const std::optional<QString> errorBefore = shownLabel(section, QStringLiteral("error"));
        QPointer<RepresentationSectionModel> model = section->model();
        if (!walkPress(button) || !confirm(section->unlinkConfirmation()))
            co_return;
        QCoro::Task<bool> ending = until([model] { return !model || !model->unlinking(); }, std::chrono::milliseconds(60000));
        co_await std::move(ending);
        // The operator's own end of a link the stand-in held: a link or an
        // agent change still in flight for it may yet show saved, and was.
        if (heldBefore && !holds(target->id))
            m_endedByOperator.append(target->person.name);
        // The section's error line is shared with its reads: judged only when
        // this unlink set it, over a link the stand-in held.
        const std::optional<QString> error = shownLabel(m_screen->section(), QStringLiteral("error"));
        if (!heldBefore || !model || error == errorBefore || !error)
            co_return;
        // A read after the receipt that failed says so in the same line; it is
        // no verdict on the unlink.
        if (*error == QStringLiteral("Representation could not be loaded."))
            co_return;
        m_ended.push_back({QStringLiteral("the unlink"), QString(), QString(), target->id, step(), shownFromErrorText(error)});
    }

    bool colleagues(const QJsonValue &link) const { return m_colleagueLinks.contains(link.toObject().value("id").toString()); }

    // Inside a save: a link of the colleague's holding every detail it sends.
    QCoro::Task<void> colleagueLinksEqual();
    // Inside a save that replaces a link: that link ended (else one drawn).
    QCoro::Task<void> colleagueEnds(WalkRandom &random);

    // A link of the subject rescoped at the stand-in.
    QCoro::Task<void> colleagueRescopes(WalkRandom &random);

    void judge(const LinkPress &press, const WalkLedger &ledger, WalkChecks &checks)
    {
        if (press.name.isEmpty()) {
            // Done is an end of this link the stand-in applied: a later agent
            // change replacing the same link ends it too, and that is not the
            // unlink's doing.
            bool ended = false;
            for (const WalkLedger::Answered *a : ledger.applied(endPath()))
                ended = ended || QUuid(a->body.value("p_id").toString()) == press.unlinked;
            if (press.shown.kind == ShownOutcome::Kind::failure)
                checks.expect(WalkRule::shownIsTrue, !ended, press.what + QStringLiteral(" is done, and shown ") + press.shown.text);
            return;
        }
        std::optional<QJsonObject> held;
        for (const QJsonValue &l : links()) {
            if (l.toObject().value("person").toObject().value("name").toString() == press.name && !colleagues(l))
                held = l.toObject();
        }
        if (press.shown.kind == ShownOutcome::Kind::success) {
            // A link the operator's own unlink ended after the stand-in held it
            // was saved as shown.
            checks.expect(WalkRule::shownIsTrue, held.has_value() || m_endedByOperator.contains(press.name),
                          press.what + QStringLiteral(" of ") + press.name
                              + QStringLiteral(" shown saved, and not on the stand-in"));
            if (held && !press.scope.isEmpty() && m_colleagueAt < press.step) {
                checks.expect(WalkRule::shownIsTrue, walkHoldsText(held->value("scope"), press.scope),
                              press.what + QStringLiteral(" shown saved, and the stand-in's scope is \"%1\", not \"%2\"")
                                               .arg(held->value("scope").toString(), press.scope));
            }
        } else if (press.shown.kind == ShownOutcome::Kind::failure && press.retry) {
            // The earlier save of this editor may stand: only this scope (an
            // emptied one too) is not made.
            checks.expect(WalkRule::shownIsTrue, !held || !walkHoldsText(held->value("scope"), press.scope),
                          press.what + QStringLiteral(" of ") + press.name + QStringLiteral(" is on the stand-in, and shown ")
                              + press.shown.text);
        } else if (press.shown.kind == ShownOutcome::Kind::failure) {
            checks.expect(WalkRule::shownIsTrue, !held.has_value(),
                          press.what + QStringLiteral(" of ") + press.name + QStringLiteral(" is on the stand-in, and shown ") + press.shown.text);
        }
    }

    WorkspaceSession &m_session;
    std::shared_ptr<localbackend::DirectoryStandIn> m_directory;
    QUuid m_subjectId;
    QUuid m_otherId;
    QString m_subject;
    Representative m_representative;
    std::unique_ptr<RepresentationScreen> m_screen;
    std::vector<std::pair<WalkRule, QString>> m_broken;
    QStringList m_names;
    QStringList m_endedByOperator;
    std::vector<LinkPress> m_ended;
    int m_colleagueAt = -1;
    QSet<QString> m_colleagueLinks;
    // The editor whose last save ended unclear, and the person it links.
    QPointer<RepresentationLinkEditorView> m_unclearEditor;
    QString m_unclearName;
    // The people one editor's saves named, while its retries go on, and
    // those of editors whose retries ended.
    QStringList m_oneEditor;
    std::vector<QStringList> m_editorsNamed;
};

} // namespace orvo::test::representation_walk
