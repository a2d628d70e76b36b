// The guest-list sharing sheet in the seeded walk (SharingScreenWalk.h): the
// operator's presses, the settle and the fixed traces.
#include "events/walk/SharingScreenWalk.h"
#include "support/NamedWalkTrace.h"

#include <QAction>
#include <QMenu>

namespace orvo::test {

using namespace screen_walk;

bool SharingScreenWalkStore::busy() const { return !m_t.networkIdle(); }

void SharingScreenWalkStore::open()
{
    m_eventId = m_t.scene();
    m_t.showShell();
    m_t.openEvent(m_eventId, EventDetailTab::guests);
}

GuestListCollabSheet *SharingScreenWalkStore::sheet() const
{
    SheetHost *shown = m_t.shownSheet();
    auto *content = shown ? qobject_cast<GuestListCollabSheet *>(shown->content()) : nullptr;
    return content && content->isVisible() ? content : nullptr;
}

QList<QJsonObject> SharingScreenWalkStore::sharesHeld() const
{
    return m_t.events->shares.value(localbackend::EventsStandIn::key(uuidText(m_eventId)));
}

std::vector<WalkAction> SharingScreenWalkStore::operatorActions()
{
    const auto open = [this] { return sheet() != nullptr; };
    const auto closed = [this] { return m_t.noSheetShown(); };
    return {
        {QStringLiteral("open-event"), [this](WalkRandom &) { return openEvent(); }, closed},
        {QStringLiteral("open-share"), [this](WalkRandom &) { return openShare(); }, closed},
        {QStringLiteral("type-link"), [this](WalkRandom &r) { return typeLink(r); }, open},
        {QStringLiteral("create-link"), [this](WalkRandom &) { return createLink(false); }, open},
        {QStringLiteral("create-twice"), [this](WalkRandom &) { return createLink(true); }, open},
        // Asked after a lost create beside an equal link: the operator keeps
        // that one or makes another.
        {QStringLiteral("keep-found"), [this](WalkRandom &) { return createLink(false, FoundRecordChoice::keepFound); },
         [this] { return foundChoiceOffered(); }},
        {QStringLiteral("make-another"), [this](WalkRandom &) { return createLink(false, FoundRecordChoice::makeAnother); },
         [this] { return foundChoiceOffered(); }},
        {QStringLiteral("revoke"), [this](WalkRandom &r) { return revoke(r); }, open},
        {QStringLiteral("email-link"), [this](WalkRandom &r) { return emailLink(r); }, open},
        {QStringLiteral("close"),
         [this](WalkRandom &) -> QCoro::Task<void> {
             closeSheet();
             co_return;
         },
         open},
    };
}

// Escape over the sheet shown; with something typed it asks first, and the
// operator lets it go.
void SharingScreenWalkStore::closeSheet()
{
    SheetHost *shown = m_t.shownSheet();
    if (!shown || !shown->dialog())
        return;
    QTest::keyClick(shown->dialog(), Qt::Key_Escape);
    if (shown->discardQuestion())
        answerDiscardQuestion(*shown, true);
    if (!sheet())
        m_typed.clear();
}

// Back to the list and into the event again: its detail is built anew.
QCoro::Task<void> SharingScreenWalkStore::openEvent()
{
    if (EventsModuleView *module = m_t.module(); module && module->area() == EventsModuleView::Area::detail)
        press(module->backButton());
    m_t.openEvent(m_eventId, EventDetailTab::guests);
    co_return;
}

QCoro::Task<void> SharingScreenWalkStore::openShare()
{
    if (!m_t.openEvent(m_eventId, EventDetailTab::guests))
        co_return;
    QAbstractButton *share = nullptr;
    waitUntil([&] { return (share = shown(m_t.module()->detailView(), QStringLiteral("shareList"))) != nullptr; }, kScreenAppears);
    if (!press(share))
        co_return;
    waitUntil([&] { return sheet() != nullptr; }, kScreenAppears);
    m_typed.clear();
    co_return;
}

QCoro::Task<void> SharingScreenWalkStore::typeLink(WalkRandom &r)
{
    GuestListCollabSheet *open = sheet();
    if (!open)
        co_return;
    const std::pair<const char *, QString> fields[] = {
        {"collaboratorName", r.chance(15) ? QString() : walk_values::name(r, 60) + QStringLiteral(" #%1").arg(step())},
        {"collaboratorEmail", walk_values::email(r)},
        {"password", r.chance(50) ? QString() : walk_values::text(r, 30)},
    };
    for (const auto &[name, text] : fields) {
        if (QLineEdit *line = shown<QLineEdit>(open, QString::fromLatin1(name))) {
            walkTypeInto(line, text);
            m_typed.insert(QString::fromLatin1(name), line->text());
        }
    }
    co_return;
}

bool SharingScreenWalkStore::foundChoiceOffered() const
{
    GuestListCollabSheet *open = sheet();
    return open && open->keepFoundButton()->isVisible();
}

QCoro::Task<void> SharingScreenWalkStore::createLink(bool twice, FoundRecordChoice choice)
{
    GuestListCollabSheet *open = sheet();
    if (!open)
        co_return;
    // What the fields hold as it is pressed is what the link is made of.
    QLineEdit *nameField = open->findChild<QLineEdit *>(QStringLiteral("collaboratorName"));
    CreatePress press;
    press.step = step();
    press.name = nameField ? nameField->text().trimmed() : QString();
    if (QLineEdit *password = open->findChild<QLineEdit *>(QStringLiteral("password")))
        press.password = password->text().trimmed(); // as the sheet sends it
    m_unclearSheet.clear();
    press.ledgerFrom = ledger().answered.size();
    press.choice = choice;
    if (choice == FoundRecordChoice::makeAnother)
        ++m_anotherAsked[press.name];
    QPointer<GuestListCollabSheet> watched = open;
    const int generation = ++m_linePresses;
    const QString pressed = choice == FoundRecordChoice::keepFound     ? QStringLiteral("keepFound")
        : choice == FoundRecordChoice::makeAnother                   ? QStringLiteral("makeAnother")
                                                                     : QStringLiteral("createLink");
    if (!screen_walk::press(open->button(pressed)))
        co_return;
    if (twice)
        screen_walk::press(open->button(QStringLiteral("createLink")));
    // Judged as its create ends (the sheet's [ CREATE LINK ] back): a later
    // press's word may take the line after it. Behind a closed session
    // nothing goes out until a later step brings it back.
    QCoro::Task<void> waiting = untilOrHeld(m_t.standIn, [this, watched] {
        return !watched || !watched->isCreating() || (m_t.sessionClosed() && m_t.networkIdle());
    });
    co_await std::move(waiting);
    // Still out (held, or waiting for the session), its sheet gone, or
    // another press on the line since: judged by what the stand-in holds alone.
    if (!watched || watched->isCreating() || generation != m_linePresses)
        co_return;
    press.ledgerTo = ledger().answered.size();
    press.ended = true;
    GuestListCollabSheet *after = sheet();
    const QString error = m_t.store->shareError.value_or(QString());
    QWidget *panel = after ? after->findChild<QWidget *>(QStringLiteral("createdPanel")) : nullptr;
    // Beside an equal link that may be a colleague's, the sheet asks: unclear too.
    // Beside several, it says how many and keeps none: unclear as well.
    const QString severalFound = EventsState::equalFoundText(2).section(u':', 0, 0) + u':';
    const bool unclear = error == QLatin1String(WriteOutcome::kUnclearText) || error == QString::fromUtf8(WriteOutcome::kCheckingText)
        || error == QString::fromUtf8(WriteOutcome::kUnclearFoundText) || error.startsWith(severalFound);
    press.shown = unclear                                           ? ShownOutcome::unclear(error)
        : !error.isEmpty()                                          ? ShownOutcome::failure(error)
        : panel && panel->isVisible() && nameField && nameField->text().isEmpty() ? ShownOutcome::success()
                                                                    : ShownOutcome();
    // Its fields kept (the sheet held back while the lost answer pauses
    // the console): the operator may change them and press again.
    if (unclear)
        m_unclearSheet = watched;
    m_creates.push_back(press);
}

bool SharingScreenWalkStore::retryOffered() const
{
    GuestListCollabSheet *open = sheet();
    return open && open == m_unclearSheet && !open->isCreating() && open->button(QStringLiteral("createLink"))
        && open->button(QStringLiteral("createLink"))->isEnabled();
}

// The password typed anew (or cleared), then [ CREATE LINK ] again.
QCoro::Task<void> SharingScreenWalkStore::createEdited(WalkRandom &r)
{
    GuestListCollabSheet *open = sheet();
    QLineEdit *password = open ? shown<QLineEdit>(open, QStringLiteral("password")) : nullptr;
    if (!retryOffered() || !password)
        co_return;
    const QString before = password->text();
    const QString drawn = before.isEmpty() || r.chance(70) ? walk_values::name(r, 20) + QStringLiteral(" %1").arg(step()) : QString();
    password->clear();
    walkTypeInto(password, drawn);
    if (password->text() == before)
        co_return;
    m_typed.insert(QStringLiteral("password"), password->text());
    m_unclearSheet.clear();
    QCoro::Task<void> creating = createLink(false);
    co_await std::move(creating);
}

bool SharingScreenWalkStore::holdsPassword(const QJsonObject &share, const QString &password) const
{
    const QString key = localbackend::EventsStandIn::key(share.value(QStringLiteral("id")).toString());
    if (password.isEmpty())
        return !share.value(QStringLiteral("has_password")).toBool() && !m_t.events->sharePasswordDigests.contains(key);
    // The stand-in keeps a salted digest: its salt, then the hash of salt and password.
    const QByteArray digest = m_t.events->sharePasswordDigests.value(key);
    const QByteArray salt = digest.left(16);
    return share.value(QStringLiteral("has_password")).toBool() && digest.size() > 16
        && digest.mid(16) == QCryptographicHash::hash(salt + password.toUtf8(), QCryptographicHash::Sha256);
}

bool SharingScreenWalkStore::pressLink(CollabLinksList *list, WalkRandom &r, CollabLinkAction action)
{
    if (!list)
        return false;
    QList<int> rows;
    for (int row = 0; row < list->linksModel()->rowCount(); ++row) {
        if (list->offered(row).contains(action))
            rows.append(row);
    }
    if (rows.isEmpty())
        return false;
    const int row = rows.at(r.below(int(rows.size())));
    if (!r.chance(30))
        return clickLinkAction(*list, row, action);
    // From the keys: Return on the row opens its menu, and the item is picked.
    list->setFocus();
    list->setCurrentIndex(list->linksModel()->index(row));
    if (!walkKey(list, Qt::Key_Return))
        return false;
    const bool picked = walkPick(list->menuAction(action), *list);
    list->rowMenu()->hide();
    runDeferredDeletions();
    return picked;
}

QCoro::Task<void> SharingScreenWalkStore::revoke(WalkRandom &r)
{
    // Watched: the press runs the deletions pending, and the wait the event
    // loop, either of which may take the sheet away.
    QPointer<GuestListCollabSheet> open = sheet();
    if (!open)
        co_return;
    if (!pressLink(open->linksList(), r, CollabLinkAction::revoke))
        co_return;
    // The confirmation's [ REVOKE ], waited for while it can still come:
    // the sheet is there and has asked its question.
    QAbstractButton *confirm = nullptr;
    waitUntil(
        [&] {
            if (!open || !open->revokeConfirm())
                return true;
            SheetHost *question = shownSheetUnder(*open);
            QWidget *content = question ? question->content() : nullptr;
            confirm = content ? shown(content, QStringLiteral("confirmAction")) : nullptr;
            return confirm != nullptr;
        },
        kScreenAppears);
    const qsizetype before = m_t.standIn.callsOf(QString::fromLatin1(EventsService::kListGuestListSharesProcedure)).size();
    if (!press(confirm))
        co_return;
    ++m_linePresses;
    QCoro::Task<void> waiting = m_t.untilAnswered(QString::fromLatin1(EventsService::kListGuestListSharesProcedure), before);
    co_await std::move(waiting);
}

QCoro::Task<void> SharingScreenWalkStore::emailLink(WalkRandom &r)
{
    GuestListCollabSheet *open = sheet();
    if (!open)
        co_return;
    if (pressLink(open->linksList(), r, CollabLinkAction::mail))
        ++m_linePresses;
    QCoro::Task<void> waiting = untilOrHeld(m_t.standIn, [this] { return m_t.networkIdle(); });
    co_await std::move(waiting);
}

std::vector<WalkControl> SharingScreenWalkStore::controls()
{
    std::vector<WalkControl> out;
    GuestListCollabSheet *open = sheet();
    QPointer<GuestListCollabSheet> kept = open;
    const auto add = [&out](const QString &name, std::function<QWidget *()> find) {
        if (QWidget *widget = find(); widget && widget->isVisible())
            out.push_back(control(name, std::move(find)));
    };
    add(QStringLiteral("[ SHARE LIST ]"), [this]() -> QWidget * {
        EventsModuleView *module = m_t.module();
        return module && module->area() == EventsModuleView::Area::detail && m_t.noSheetShown()
            ? shown(module->detailView(), QStringLiteral("shareList"))
            : nullptr;
    });
    if (!open)
        return out;
    add(QStringLiteral("[ CREATE LINK ]"), [kept]() -> QWidget * { return kept ? kept->button(QStringLiteral("createLink")) : nullptr; });
    // The first link's painted actions that offers them, found by its id
    // each time (the list may be read again between).
    CollabLinksList *list = open->linksList();
    for (const CollabLinkAction action : {CollabLinkAction::revoke, CollabLinkAction::mail}) {
        std::optional<QUuid> id;
        for (int row = 0; row < list->linksModel()->rowCount() && !id; ++row) {
            if (list->offered(row).contains(action))
                id = list->linksModel()->shareAt(row).id;
        }
        if (!id || !list->isVisible())
            continue;
        const QPointer<CollabLinksList> watched = list;
        const auto rowOf = [watched, id = *id]() -> int {
            const std::optional<int> row = watched ? watched->linksModel()->rowOf(id) : std::nullopt;
            return row.value_or(-1);
        };
        out.push_back({action == CollabLinkAction::revoke ? QStringLiteral("[ REVOKE ]") : QStringLiteral("[ EMAIL LINK ]"),
                       [watched, rowOf, action] { return watched && watched->actionEnabled(rowOf(), action); },
                       [watched, rowOf, action] { return watched ? watched->actionToolTip(rowOf(), action) : QStringLiteral("(gone)"); },
                       [watched, rowOf, action]() -> QCoro::Task<void> {
                           if (watched)
                               clickLinkAction(*watched, rowOf(), action);
                           co_return;
                       }});
    }
    return out;
}

QCoro::Task<void> SharingScreenWalkStore::settle()
{
    QCoro::Task<void> idle = untilOrHeld(m_t.standIn, [this] { return m_t.networkIdle(); });
    co_await std::move(idle);
    // Closed and opened again: its links read anew (what was typed let go,
    // or the sheet stays and nothing is read).
    closeSheet();
    waitUntil([&] { return m_t.noSheetShown(); }, kScreenAppears);
    const qsizetype before = m_t.standIn.callsOf(QString::fromLatin1(EventsService::kListGuestListSharesProcedure)).size();
    QCoro::Task<void> opening = openShare();
    co_await std::move(opening);
    QCoro::Task<void> waiting = m_t.untilAnswered(QString::fromLatin1(EventsService::kListGuestListSharesProcedure), before);
    co_await std::move(waiting);
}

void SharingScreenWalkStore::settled(const WalkView &, WalkChecks &checks)
{
    GuestListCollabSheet *open = sheet();
    if (!open) {
        checks.fail(WalkRule::settles, QStringLiteral("the sharing sheet does not open after the settle"));
        return;
    }
    // Every link the stand-in holds is listed, the usable ones with their REVOKE.
    int usable = 0;
    for (const QJsonObject &share : sharesHeld())
        usable += share.value(QStringLiteral("status")).toString() == QLatin1String("active") ? 1 : 0;
    const CollabLinksList *list = open->linksList();
    const int rows = list->linksModel()->rowCount();
    int revokes = 0;
    for (int row = 0; row < rows; ++row)
        revokes += list->offered(row).contains(CollabLinkAction::revoke) ? 1 : 0;
    checks.expect(WalkRule::settles, rows == sharesHeld().size() && revokes == usable,
                  QStringLiteral("the sheet lists %1 links (%2 usable) where the stand-in holds %3 (%4 usable)")
                      .arg(rows)
                      .arg(revokes)
                      .arg(sharesHeld().size())
                      .arg(usable));
}

namespace {

TEST_P(SharingScreenWalkTest, HoldsTheSevenRules)
{
    SharingScreenWalkStore walked(*this);
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(SharingScreen, SharingScreenWalkTest, ::testing::ValuesIn(walkSeeds()));

// What the walk found, each as the trace that showed it.
const NamedWalkTrace kSharingScreenTraces[] = {
    // A link's create left unclear, pressed again with its password typed
    // anew: the check found the earlier link, made with no password, and the
    // sheet showed it made with the new one.
    {"ALostLinkPressedAgainWithAnotherPasswordHoldsIt",
     "seed 7942818687: op:open-share; op:type-link; unclear:create-link@AppliedThenCheckFails@create-share; session:back; "
     "changed:create-edited"},
    // The sheet took the workspace's read-only flag as the detail was built:
    // turned read-only while open, CREATE LINK stayed on.
    {"CreateLinkFollowsTheWorkspaceTurningReadOnly", "seed 88: op:open-share; op:create-twice; op:type-link; session:readOnly"},
    // The same for a link's REVOKE.
    {"RevokeFollowsTheWorkspaceTurningReadOnly", "seed 6: colleague:make-link; op:open-share; session:readOnly"},
    // No collaborator named: CREATE LINK was off with nothing saying why.
    {"AnOffCreateLinkSaysWhy", "seed 6: colleague:make-link; op:open-share"},
    // Not a fault of the sheet: the walk's way back pressed Escape over typed
    // input and left the question up, so the sheet was never read again and
    // a colleague's link since was missing from it.
    {"TheWayBackLetsTypedInputGo", "seed 42: op:open-share; colleague:make-link; op:email-link; op:revoke; op:type-link; colleague:make-link"},
    // Not a fault of the sheet: a link made behind a recovering session was
    // judged once the network was idle, after a later e-mail's refusal had
    // taken the sheet's one line; it is judged as its create ends.
    {"ALinkIsJudgedAsItsCreateEnds",
     "seed 710: op:open-share; net:release; op:revoke; op:email-link; net:AppliedThenTimedOut@create-share; "
     "inside:revoke@share-mail; op:email-link; op:close; net:AppliedThenCheckFails@revoke-share; colleague:revoke; "
     "op:create-link; net:GateRecovering@create-share; op:create-link; op:type-link; op:create-twice; session:back; "
     "op:email-link"},
    // The links read in one answer: past the service's cap the sheet listed
    // the first thousand only, and a lost create's check could not find the
    // link it made.
    {"EveryLinkPastTheServicesCapIsListed", "seed 6809613763: colleague:fill-links"},
    // A link made under a lost answer, its revoke refused and the input
    // changed: kept as found, then pressed again, it made a second link.
    {"ALinkKeptAsFoundIsMadeOnce",
     "seed 6594017853: colleague:revoke-made; keychain:failsAfterReceipt/write; op:open-share; held:revoke@revoke-share; "
     "op:type-link; unclear:create-link@AppliedThenTimedOut@create-share; net:RefusedWithCode@revoke-share; "
     "changed:create-edited; op:keep-found; op:create-twice"},
    // A link made under a lost answer beside an equal link a colleague made
    // as the create arrived.
    {"ALinkMadeBesideAnEqualOneIsShownAsItIs",
     "seed 8289995935: inside:make-equal-link@create-share; op:open-share; op:revoke; op:type-link; op:type-link; "
     "unclear:create-link@AppliedThen504@create-share"},
};

class SharingScreenWalkTraceTest : public SharingScreenWalkTest
{
};

TEST_P(SharingScreenWalkTraceTest, Holds)
{
    SharingScreenWalkStore walked(*this);
    runWalkTrace(walkContext(), walked, QString::fromUtf8(kSharingScreenTraces[GetParam()].trace));
}

INSTANTIATE_TEST_SUITE_P(SharingScreen, SharingScreenWalkTraceTest,
                         namedWalkTraceIndices(kSharingScreenTraces), namedWalkTraceIndexName(kSharingScreenTraces));

} // namespace
} // namespace orvo::test
