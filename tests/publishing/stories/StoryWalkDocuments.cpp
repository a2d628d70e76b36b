// The Stories walk's moves on the Story's own screen: a letter and a call
// sheet begun from its Documents section's [ PREPARE ] menu, the composer
// typed through its fields, its primary button pressed once or twice,
// Escape while it sends, its [ CLOSE ] answered either way.
#include "publishing/stories/StoryWalkStore.h"

#include "publishing/StoryComposerWalk.h"

#include "localbackend/demo/DemoConstants.h"
#include "localbackend/shoots/SharedShootsStandIn.h"
#include "localbackend/storydocs/StoryDocumentsStandIn.h"
#include "publishing/stories/StorySheetState.h"
#include "publishing/story-documents/StoryDocumentState.h"
#include "publishing/story-documents/views/StoryDocumentHostView.h"

#include <QLabel>
#include <QToolButton>

namespace orvo::test::story_walk {

void StoryWalkStore::installDocuments()
{
    // One planned shoot day, confirmed and dated: the call sheet's day.
    const StoryDeskDocuments installed = installStoryDeskDocuments(
        m_standIn, localbackend::SharedShootsStandIn::newShoot(
                       QStringLiteral("Coast shoot"),
                       QJsonArray{localbackend::SharedShootsStandIn::newDay({}, "Day 1", "2027-03-14", "Europe/Paris",
                                                                             "confirmed")}));
    m_documents = installed.documents;
    m_shoots = installed.shoots;
}

QWidget *StoryWalkStore::shownComposer() const
{
    EditorialStorySheetView *story = storyView();
    if (!story)
        return nullptr;
    auto *host = qobject_cast<StoryDocumentHost *>(story->documentHost());
    QWidget *composer = host && host->isVisible() ? host->composer() : nullptr;
    // The review of an unsettled save stands there too; a composer has a primary button.
    return composer && composer->isVisible() && walkPrimaryButton(*composer) ? composer : nullptr;
}

StoryDocumentState *StoryWalkStore::storyDocuments() const
{
    EditorialStorySheetView *story = storyView();
    return story ? story->sheet().documents() : nullptr;
}

QCoro::Task<void> StoryWalkStore::prepareDocument(bool letter)
{
    // The Story is opened by its row in the desk's list when it is not up.
    QCoro::Task<void> opening = openStory(false);
    co_await std::move(opening);
    const QPointer<QWidget> story = storyView();
    if (!story)
        co_return;
    // [ PREPARE ] shows once the Story's documents and shoots are read.
    const auto prepare = [story] { return story ? walkButton(*story, QStringLiteral("Prepare document")) : nullptr; };
    QCoro::Task<void> reading = untilEndedOrQuiet([prepare] { return prepare() != nullptr; });
    co_await std::move(reading);
    QAbstractButton *button = prepare();
    if (!walkPress(button))
        co_return;
    auto *menu = button->findChild<QMenu *>();
    const QString entry = letter ? QStringLiteral("Letter of Responsibility") : QStringLiteral("Call Sheet");
    QAction *chosen = nullptr;
    for (QAction *action : menu ? menu->actions() : QList<QAction *>()) {
        if (action->text() == entry)
            chosen = action;
    }
    const bool picked = walkPick(chosen, *button);
    if (menu)
        menu->hide();
    if (!picked)
        co_return;
    ++m_documentsBegun;
    QCoro::Task<void> composing = untilEndedOrQuiet([this] { return shownComposer() != nullptr; });
    co_await std::move(composing);
}

QCoro::Task<void> StoryWalkStore::typeDocument(WalkRandom &random)
{
    QWidget *composer = shownComposer();
    if (!composer)
        co_return;
    walkTypeIntoComposer(*composer, random);
    co_return;
}

QCoro::Task<void> StoryWalkStore::sendDocument(bool twice, bool escape)
{
    QWidget *composer = shownComposer();
    StoryDocumentState *documents = storyDocuments();
    if (!composer || !documents)
        co_return;
    QAbstractButton *primary = walkPrimaryButton(*composer);
    DocumentPress press{step(), ledger().answered.size(), 0, {}, {}};
    // A press the button refuses has no outcome.
    if (!walkPress(primary))
        co_return;
    if (twice)
        walkPress(primary);
    const QPointer<QWidget> pressed(composer);
    if (escape) {
        walkKey(composer->focusWidget() ? composer->focusWidget() : composer, Qt::Key_Escape);
        // The composer stays while its send is out: Escape does not take it away.
        if (documents->busy() && (!pressed || !pressed->isVisible()))
            m_documentsWrong.append(QStringLiteral("the composer of step %1 went on Escape while it sent").arg(step()));
    }
    // Sent until the store is done and the button no longer says it sends;
    // the input is protected a while after the press, before the save goes out.
    const QPointer<QAbstractButton> button(primary);
    // The operation the press went out under, as the editor records it
    // before sending (a saved letter's editor goes as its composer closes).
    const auto operation = std::make_shared<QString>();
    const auto ended = [documents, button, operation] {
        if (const std::optional<StoryDocumentEditor> &editor = documents->editor(); editor && editor->operation)
            *operation = lowerUuidText(editor->operation->id);
        return walkComposerSendEnded(documents->busy(), button);
    };
    QCoro::Task<void> sending =
        untilEndedOrQuiet(ended, std::chrono::milliseconds(StoryDocumentState::kProtectionQuietMs * 2));
    co_await std::move(sending);
    press.ledgerTo = ledger().answered.size();
    ended();
    press.operation = *operation;
    press.shown = shownFromOutcome(documents->saveOutcome());
    m_documentPresses.push_back(press);
}

QCoro::Task<void> StoryWalkStore::closeDocument(WalkRandom &random)
{
    QWidget *composer = shownComposer();
    if (!composer || !walkPress(walkButton(*composer, QStringLiteral("Close"))))
        co_return;
    // "This ... has not been saved": discarded or kept, either way.
    QCoreApplication::processEvents();
    if (QWidget *still = shownComposer())
        walkPress(walkButton(*still, random.chance(50) ? QStringLiteral("[ DISCARD ]") : QStringLiteral("[ KEEP EDITING ]")));
    QCoro::Task<void> closing = untilEndedOrQuiet();
    co_await std::move(closing);
}

void StoryWalkStore::judgeDocuments(WalkChecks &checks)
{
    // Once: no more documents made than the operator began (a call sheet
    // saved again after its draft is the same document).
    QSet<QString> made;
    for (const QJsonObject &result : std::as_const(m_documents->results))
        made.insert(result.value("document_id").toString().toLower());
    checks.expect(WalkRule::once, made.size() <= m_documentsBegun,
                  QStringLiteral("%1 documents made for %2 begun").arg(made.size()).arg(m_documentsBegun));
    for (const QString &wrong : m_documentsWrong)
        checks.fail(WalkRule::inputKept, wrong);
    m_documentsWrong.clear();
    const QString save = QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(StoryDocumentState::kSaveProcedure);
    for (const DocumentPress &press : m_documentPresses) {
        bool applied = false;
        for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger().answered.size(); ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            applied = applied || (a.path == save && a.status >= 200 && a.status < 300);
        }
        const bool held = !press.operation.isEmpty() && m_documents->results.contains(press.operation);
        const QString what = QStringLiteral("the document sent at step %1").arg(press.step);
        if (press.shown.kind == ShownOutcome::Kind::success)
            checks.expect(WalkRule::shownIsTrue, applied || held,
                          what + QStringLiteral(" shown saved, and the stand-in holds no such save"));
        else if (press.shown.kind == ShownOutcome::Kind::failure)
            checks.expect(WalkRule::shownIsTrue, !applied && !held,
                          what + QStringLiteral(" was saved, and shown not saved: ") + press.shown.text);
    }
    m_documentPresses.clear();
}

} // namespace orvo::test::story_walk
