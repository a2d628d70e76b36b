/*
 * Draws one Story from the state held in EditorialStorySheet and sends the operator's clicks, keys
 * and answers back to it. The state's changed signal runs follow(), which compares fresh
 * signatures and digests with those of the last build and then rebuilds the body, rebuilds the
 * head, or switches flags in place. After that it brings the question, the item sheets and the
 * document page in line with the state. Requests live in the state, not here: closing an item
 * clears its request there, and a later follow() takes its window down. The sheet and its desk are
 * held by reference and must outlive the view.
 */
#include "publishing/screens/story-sheet/StorySheetView.h"

#include "publishing/references/views/EditorialMoodboardView.h"

#include "appstate/AppState.h"
#include "design/access/ConsoleKeys.h"
#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/panel/EditorialEmptyState.h"
#include "design/sheet/UnavailableFormPage.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoTransition.h"
#include "design/theme/Palette.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/production/views/EditorialConnectedProgress.h"
#include "publishing/shared/views/EditorialPendingActionsView.h"
#include "publishing/stories/StorySheetState.h"
#include "publishing/screens/story-sheet/StoryDocumentComposers.h"
#include "publishing/screens/story-sheet/StorySheetViewParts.h"
#include "publishing/story-documents/StoryDocumentState.h"
#include "publishing/story-documents/views/StoryDocumentsSectionView.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace orvo {

namespace {

// Must stay in the order of the StorySheetItem enumerators. The constructor appends one host per
// entry, itemSheet() looks a host up by int(item), and syncItemSheets() uses one index for this
// array, the hosts and their ids. A new enumerator needs its entry here at the same position, or
// later items would answer with another item's host.
const StorySheetItem kStorySheetItems[] = {StorySheetItem::commission, StorySheetItem::booking,
                                           StorySheetItem::contact,    StorySheetItem::candidate,
                                           StorySheetItem::scope,      StorySheetItem::output,
                                           StorySheetItem::assignment, StorySheetItem::outputRole};

// Titles the placeholder, which stands in when no maker is set or the maker returns null.
QString storySheetItemTitle(StorySheetItem item)
{
    // There is no default case, so a compiler that checks enum switches can point out an item
    // added without a title. The return after the switch covers a value outside the enumerators.
    switch (item) {
    case StorySheetItem::commission:
        return QStringLiteral("Commission review");
    case StorySheetItem::booking:
        return QStringLiteral("Booking review");
    case StorySheetItem::contact:
        return QStringLiteral("Contact details");
    case StorySheetItem::candidate:
        return QStringLiteral("Add a person");
    case StorySheetItem::scope:
        return QStringLiteral("Requirements");
    case StorySheetItem::output:
        return QStringLiteral("Output");
    case StorySheetItem::assignment:
        return QStringLiteral("Reassign this Story?");
    case StorySheetItem::outputRole:
        return QStringLiteral("Output appearance");
    }
    return {};
}

// The request's id while it stands; empty otherwise.
QString storySheetItemRequest(const EditorialStorySheet &sheet, StorySheetItem item)
{
    // The intents can be of different types, hence the generic lambda: it needs no more than a
    // test for presence and an id.
    const auto text = [](const auto &intent) { return intent ? intent->id.toString() : QString(); };
    switch (item) {
    case StorySheetItem::commission:
        return text(sheet.commissionIntent());
    case StorySheetItem::booking:
        return text(sheet.bookingIntent());
    case StorySheetItem::contact:
        return text(sheet.contactIntent());
    case StorySheetItem::candidate:
        return text(sheet.candidateIntent());
    case StorySheetItem::scope:
        return text(sheet.scopeIntent());
    case StorySheetItem::output:
        return text(sheet.outputIntent());
    case StorySheetItem::assignment:
        return text(sheet.assignmentIntent());
    case StorySheetItem::outputRole:
        return text(sheet.outputRoleIntent());
    }
    return {};
}

// Clears the item's request in the state and touches no widget. The host goes down when
// syncItemSheets() next finds the request empty.
void storySheetCloseItem(EditorialStorySheet &sheet, StorySheetItem item)
{
    switch (item) {
    case StorySheetItem::commission:
        return sheet.closeCommission();
    case StorySheetItem::booking:
        return sheet.closeBooking();
    case StorySheetItem::contact:
        return sheet.closeContact();
    case StorySheetItem::candidate:
        return sheet.closeCandidate();
    case StorySheetItem::scope:
        return sheet.closeScope();
    case StorySheetItem::output:
        return sheet.closeOutput();
    case StorySheetItem::assignment:
        return sheet.closeAssignment();
    case StorySheetItem::outputRole:
        return sheet.closeOutputRole();
    }
}

QWidget *storySheetItemPlaceholder(const QString &title, std::function<void()> close, QWidget *parent)
{
    return unavailableFormPage(title, std::move(close), QSize(480, 280), QStringLiteral("storySheetItemPlaceholder"),
                               parent);
}

} // namespace

EditorialStorySheetView::EditorialStorySheetView(EditorialStorySheet &sheet, StorySheetItemMaker items, QWidget *parent,
                                                 AppState *gate, StorySheetSectionMaker opportunities)
    : QWidget(parent), m_sheet(sheet), m_items(std::move(items)), m_opportunities(std::move(opportunities))
{
    // Both composer makers get a function that reads documentContext from the desk when called, so
    // they see the context of that moment and not the one at construction. The desk is captured by
    // reference.
    m_makeLetter = storyLetterComposerMaker(gate, [&desk = sheet.desk()] { return desk.documentContext; });
    m_makeSheet = storySheetComposerMaker(gate, [&desk = sheet.desk()] { return desk.documentContext; });
    // One collection view for the sheet's life, moved into each new body: its
    // folder editor and viewer, with what was typed, outlive a rebuild.
    m_creative = [this](EditorialStorySheet &story, QWidget *body) -> QWidget * {
        // Without a references store there is no collection view, and nothing is made until a body
        // asks for one with the store present.
        if (!story.references())
            return nullptr;
        // m_moodboard is a QPointer, so if the view was deleted along with a body it reads as null
        // here and a new one is made.
        if (!m_moodboard) {
            m_moodboard = new EditorialMoodboardView(*story.references(), body);
            // The callback may be called long after this body was built, so it holds the sheet
            // through a QPointer and does nothing once the sheet is gone.
            m_moodboard->recheck = [held = QPointer<EditorialStorySheet>(&story)] {
                if (held)
                    held->recheckReferences();
            };
        }
        // Qt hides a widget when its parent changes, so show() has to follow each move or the
        // collection would be missing from the new body.
        m_moodboard->setParent(body);
        m_moodboard->show();
        return m_moodboard;
    };
    setObjectName(QStringLiteral("storySheet"));
    // A click on the sheet's ground takes the focus (Escape then reaches it),
    // a click on one of its buttons leaves it where it was; Tab goes to its
    // controls, not to the sheet itself.
    takeFocusFromGround(*this);
    m_stripPadding = new OrvoTransition(0.0, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The confirmation wraps the stack of pages set as its content below, so one question can
    // cover the sheet page and the document page alike.
    m_confirm = new OrvoConfirmation(this);
    outer->addWidget(m_confirm);

    // Has no parent yet; the stacked widget takes ownership when the page is added further down.
    auto *content = themedPane(palette::entry(palette::Name::canvas), nullptr);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = themedPane(palette::entry(palette::Name::surfaceRaised), content);
    header->setObjectName(QStringLiteral("storySheetHeader"));
    m_header = header;
    auto *bar = new QHBoxLayout(header);
    bar->setContentsMargins(32, 10, 32, 10);
    bar->setSpacing(12);
    const DynamicColor muted = palette::entry(palette::Name::textSecondary);
    bar->addWidget(themedLabel(QStringLiteral("PUBLISHING / STORY"), monoFont(9), muted, header));
    bar->addStretch(1);
    m_needsChecking = themedLabel(QStringLiteral("CHANGE NEEDS CHECKING"), monoFont(9), muted, header,
                                  QStringLiteral("changeNeedsChecking"));
    bar->addWidget(m_needsChecking);
    m_writing = themedLabel(QStringLiteral("\u2026"), monoFont(9), muted, header, QStringLiteral("storyWriting"));
    m_writing->setFixedSize(14, 14);
    // Shown only while a write runs; its place stays.
    QSizePolicy writingPolicy = m_writing->sizePolicy();
    writingPolicy.setRetainSizeWhenHidden(true);
    m_writing->setSizePolicy(writingPolicy);
    m_writing->setAccessibleName(QStringLiteral("Saving"));
    bar->addWidget(m_writing);
    m_close = new QToolButton(header);
    m_close->setObjectName(QStringLiteral("closeStory"));
    m_close->setAccessibleName(QStringLiteral("Close Story"));
    m_close->setIcon(tintedIcon(symbolIcon(QStringLiteral("xmark")), palette::entry(palette::Name::textPrimary)));
    m_close->setAutoRaise(true);
    m_close->setFixedSize(28, 28);
    // Asks the state instead of closing the widget: unsaved input or a pending change can first
    // raise a question, which showQuestion() presents.
    connect(m_close, &QToolButton::clicked, this, [this] { m_sheet.requestClose(); });
    bar->addWidget(m_close);
    column->addWidget(header);
    column->addWidget(themedDivider(content));
    // An empty slot that stays for the view's life. Bodies come and go in it while the header
    // above is kept.
    m_bodyHolder = new QVBoxLayout;
    m_bodyHolder->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_bodyHolder, 1);
    // The document page takes the sheet's place while a composer is open.
    m_pages = new QStackedWidget;
    m_pages->addWidget(content);
    m_sheetPage = content;
    m_confirm->setContent(m_pages);

    // m_asked is emptied before the answer is passed on. If the answer makes the sheet send
    // changed at once, showQuestion() then sees no question as asked and can present the next one;
    // with the old name still set, the same question could be taken for one already shown.
    connect(m_confirm, &OrvoConfirmation::confirmed, this, [this] {
        const QString asked = std::exchange(m_asked, QString());
        if (asked == QLatin1String("discard"))
            m_sheet.answerDiscard(true);
        else if (asked == QLatin1String("shoot"))
            m_sheet.answerPendingShoot(true);
        else if (asked == QLatin1String("file"))
            m_sheet.answerPendingFile(true);
        else if (asked == QLatin1String("defaults"))
            story_sheet_parts::start(&m_sheet, m_sheet.answerAdoptDefaults(true));
    });
    // Cancelling is an answer too and must reach the state, or the question would still be wanted
    // at the next follow() and come up again.
    connect(m_confirm, &OrvoConfirmation::cancelled, this, [this] {
        const QString asked = std::exchange(m_asked, QString());
        if (asked == QLatin1String("discard"))
            m_sheet.answerDiscard(false);
        else if (asked == QLatin1String("shoot"))
            m_sheet.answerPendingShoot(false);
        else if (asked == QLatin1String("file"))
            m_sheet.answerPendingFile(false);
        else if (asked == QLatin1String("defaults"))
            story_sheet_parts::start(&m_sheet, m_sheet.answerAdoptDefaults(false));
    });

    for (const StorySheetItem item : kStorySheetItems) {
        // Captures the item by value, as the loop variable is gone by the time this runs. The same
        // function serves the made content, the placeholder and the host's own closing.
        const auto close = [this, item] { storySheetCloseItem(m_sheet, item); };
        SheetHost::Content itemContent = [this, item, close](QDialog &dialog) {
            QWidget *made = m_items ? m_items(item, m_sheet, close, &dialog) : nullptr;
            return made ? made : storySheetItemPlaceholder(storySheetItemTitle(item), close, &dialog);
        };
        // Item sheets hold typed input too: nothing of them over a recovering session.
        auto *host = gate ? new SheetHost(this, gate, std::move(itemContent), close)
                          : new SheetHost(this, nullptr, std::move(itemContent), close);
        host->setObjectName(QStringLiteral("storySheetItem%1").arg(int(item)));
        // Hosts and ids grow together; an empty id means that no request has been seen for the
        // item.
        m_itemSheets.append(host);
        m_itemIds.append(QString());
    }

    // The sheet announces every desk change too (it follows the desk first).
    connect(&sheet, &EditorialStorySheet::changed, this, &EditorialStorySheetView::follow);
    // The signal reports later changes only, so the present state is taken over here. It comes
    // last because follow() uses the header labels, the confirmation, the pages and the item hosts
    // made above.
    follow();
}

// Members such as m_body are destroyed before QWidget's destructor deletes the child widgets. A
// changed signal sent during that time would run follow() on members that no longer exist, so the
// connection is cut first.
EditorialStorySheetView::~EditorialStorySheetView()
{
    // The sheet and the documents store go after the view's own parts.
    disconnect(&m_sheet, nullptr, this, nullptr);
}

void EditorialStorySheetView::discardDocumentInput()
{
    if (StoryDocumentState *documents = m_sheet.documents())
        documents->discardInput();
}

SheetHost *EditorialStorySheetView::itemSheet(StorySheetItem item) const
{
    // value() answers null for an index outside the list instead of asserting.
    return m_itemSheets.value(int(item));
}

bool EditorialStorySheetView::holdsInput() const
{
    // A composer filled back from its journal (after signing in again, say)
    // holds input its fields no longer show as typed.
    return m_sheet.hasUnsavedEdit() || m_sheet.documentsShowRestoredInput();
}

bool EditorialStorySheetView::refusesClose() const
{
    // The platform's own ways out stay shut while a write runs or a store
    // of the Story is busy; typed text gets the host's discard question, and
    // a pending desk change stays in the desk's journal. A document page
    // merely shown protects its input as it goes.
    const EditorialDeskState &desk = m_sheet.desk();
    return desk.writing() || m_sheet.files().busyOrPending() || m_sheet.shoots().busyOrPending()
           || m_sheet.documentsUnsettled();
}

QSize EditorialStorySheetView::sizeHint() const
{
    return m_sheet.size();
}

void EditorialStorySheetView::keyPressEvent(QKeyEvent *event)
{
    // Escape with a modifier falls through to QWidget like other keys. Accepting the plain key
    // keeps it from travelling on to a parent, where a QDialog would close itself without asking
    // the state.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The document page covering the sheet takes Escape: its composer
        // closes first, then the sheet.
        if (m_sheet.documentsVisible())
            closeStoryDocumentComposer(m_documentHost);
        else
            m_sheet.handleExit();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Runs on every change the sheet announces, so each step must be cheap and harmless when nothing
// differs. The order matters: the body is settled first, because the later steps look widgets up
// by object name and would otherwise find ones about to be replaced.
void EditorialStorySheetView::follow()
{
    const EditorialDeskState &desk = m_sheet.desk();
    // A pending change that is being written shows the writing sign; the checking label is for one
    // that is pending with no write running.
    m_needsChecking->setVisible(desk.pending() && !desk.writing());
    m_writing->setVisible(desk.writing() && !m_sheet.candidateInFlight());
    const QString now = signature();
    const QString flags = flagSignature();
    // Refreshes m_digest and m_restDigest, so it must come before the comparisons below.
    takeDataDigests();
    // A saved title alters m_digest but not m_restDigest, so the head alone is rebuilt. A change
    // in data outside the head alters m_restDigest as well and rebuilds the whole body. If just
    // the flags differ, neither is rebuilt.
    if (now != m_built || m_restDigest != m_builtRest) {
        // The new values are stored before rebuild(), so a follow() set off while building
        // compares equal and does not start a second build inside the first.
        m_built = now;
        m_builtDigest = m_digest;
        m_builtRest = m_restDigest;
        m_builtFlags = flags;
        rebuild();
    } else {
        // Not exclusive with the flag step below: a save coming back can change the head's data
        // and end the write in the same call, and then both run.
        if (m_digest != m_builtDigest) {
            m_builtDigest = m_digest;
            rebuildHead();
        }
        // A save starting or ending changes what its flags turn on and off,
        // in place: an open menu, the caret and the scroll stay.
        if (flags != m_builtFlags) {
            m_builtFlags = flags;
            if (m_body)
                story_sheet_parts::applyFlags(*m_body);
        }
    }
    // The strip's explanation opens and closes in place: building the page
    // again would take the pressed symbol (and its popup) away.
    if (auto *strip = findChild<EditorialConnectedProgress *>(QStringLiteral("storyProgress")))
        strip->setCommissionHint(m_sheet.commissionHint());
    if (auto *done = findChild<QAbstractButton *>(QStringLiteral("finishEdit")))
        done->setEnabled(m_sheet.canFinishEdit());
    // The format entry opens the format choices where the format is shown.
    if (m_sheet.choosingFormat()) {
        // The wish is taken back whether or not the menu can open, so a missing or disabled menu
        // does not open by surprise at a later change.
        m_sheet.setChoosingFormat(false);
        // The menu is opened from the event loop, after this pass is over. It is also the timer's
        // context, so if it is deleted before then, nothing runs.
        if (auto *format = findChild<OrvoFilterMenu *>(QStringLiteral("storyFormatMenu")); format && format->isEnabled())
            QTimer::singleShot(0, format, &OrvoFilterMenu::showMenu);
    }
    // Shortly after the sheet is shown the close button takes the focus, once.
    if (m_sheet.closeFocused()) {
        m_close->setFocus(Qt::OtherFocusReason);
        m_sheet.setCloseFocused(false);
    }
    // While a question is up it keeps the focus; the field gets it at the first change after the
    // question has gone, if the state still asks for it.
    if (m_sheet.fieldFocus() && !m_confirm->isPresented()) {
        if (auto *field = findChild<QWidget *>(QStringLiteral("storyEditField")); field && !field->hasFocus())
            field->setFocus();
    }
    showQuestion();
    syncItemSheets();
    syncDocumentHost();
    // Deferred so that a body built in this pass can be laid out before positions in it are used.
    if (m_sheet.pendingScroll())
        QTimer::singleShot(0, this, &EditorialStorySheetView::bringTargetIntoView);
}

void EditorialStorySheetView::syncDocumentHost()
{
    // A host belongs to the store it was made for. When the store changes from one to another, the
    // old host is deleted, which nulls the QPointer, and the next condition makes a new host. When
    // the store becomes null, the host is deleted and the sheet page shows. m_hostStore is
    // compared only while a host exists, so an old pointer left in it does no harm.
    StoryDocumentState *documents = m_sheet.documents();
    if (m_documentHost && m_hostStore != documents)
        delete m_documentHost;
    if (documents && !m_documentHost) {
        m_documentHost = makeStoryDocumentHost(*documents, m_pages, m_makeLetter, m_makeSheet);
        m_documentHost->setObjectName(QStringLiteral("storyDocumentHost"));
        m_pages->addWidget(m_documentHost);
        m_hostStore = documents;
    }
    m_pages->setCurrentWidget(m_documentHost && m_sheet.documentsVisible() ? m_documentHost.data() : m_sheetPage);
}

// The target stays pending until its widget is found: each early return leaves it in the state,
// and the next follow() tries again. Nothing is scrolled if the target was cleared before the
// timer fired.
void EditorialStorySheetView::bringTargetIntoView()
{
    const std::optional<ProductionActionTarget> target = m_sheet.pendingScroll();
    auto *scroll = findChild<QScrollArea *>(QStringLiteral("storyScroll"));
    if (!target || !scroll)
        return;
    QWidget *shown = nullptr;
    switch (target->kind) {
    case ProductionActionTarget::Kind::team:
        // Rows share one object name and are told apart by their candidate property, which holds
        // the person's id.
        for (QWidget *row : scroll->findChildren<QWidget *>(QStringLiteral("candidateRow"))) {
            if (target->id && row->property("candidate").toUuid() == *target->id)
                shown = row;
        }
        // With no id, or none that matches, the team page as a whole is the target.
        if (!shown)
            shown = scroll->findChild<QWidget *>(QStringLiteral("storyTeamPage"));
        break;
    case ProductionActionTarget::Kind::shoot:
        return; // waits for the shoot to be there
    case ProductionActionTarget::Kind::format:
        shown = scroll->findChild<QWidget *>(QStringLiteral("storyFormatMenu"));
        break;
    case ProductionActionTarget::Kind::requirements:
        shown = scroll->findChild<QWidget *>(QStringLiteral("storyRequirements"));
        break;
    case ProductionActionTarget::Kind::commitment:
        shown = scroll->findChild<QWidget *>(QStringLiteral("storyStatusMenu"));
        break;
    }
    if (!shown)
        return;
    // A margin of half the viewport above and below makes the wanted area taller than the
    // viewport, and Qt then centres it. With a viewport of 600 and a row 40 high at 1000, the area
    // runs from 700 to 1340 and the scroll goes to 720, which puts the row's middle at 300, as far
    // as the scroll range allows.
    scroll->ensureWidgetVisible(shown, 0, scroll->viewport()->height() / 2);
    m_sheet.clearPendingScroll();
}

void EditorialStorySheetView::addHeaderAction(QWidget *action)
{
    if (!action)
        return;
    auto *bar = static_cast<QHBoxLayout *>(m_header->layout());
    // Inserting at the close button's index pushes that button right, so it stays last. Adding A
    // and then B gives A, B, close.
    bar->insertWidget(bar->indexOf(m_close), action);
    // Tab goes from the close button, where the sheet opens, to the header's
    // action, then to the page: not to it last, after pages built earlier.
    QWidget::setTabOrder(m_close, action);
}

void EditorialStorySheetView::showQuestion()
{
    // One question is shown at a time, and the order of these tests is its priority: if a discard
    // and a pending shoot both wait, the discard is asked first and the shoot after its answer.
    QString wanted;
    if (m_sheet.discard())
        wanted = QStringLiteral("discard");
    else if (m_sheet.closeWithPendingShoot())
        wanted = QStringLiteral("shoot");
    else if (m_sheet.closeWithPendingFile())
        wanted = QStringLiteral("file");
    else if (m_sheet.adoptDefaults())
        wanted = QStringLiteral("defaults");
    // Nothing to do if no question is wanted or asked, or if the wanted one is already up. A
    // wanted question that is no longer presented goes on and is shown again.
    if (wanted == m_asked && (wanted.isEmpty() || m_confirm->isPresented()))
        return;
    if (wanted.isEmpty()) {
        // The state withdrew the question. The name is cleared before hiding, so a cancelled
        // signal sent by the hiding would match no branch and answer nothing.
        m_asked.clear();
        m_confirm->setPresented(false);
        return;
    }
    m_asked = wanted;
    const QString keep = QStringLiteral("Keep and close Story");
    if (wanted == QLatin1String("discard")) {
        // One confirmation serves all the questions, so each branch sets every text and the
        // destructive mark; one left out would keep the value of the question before.
        m_confirm->setTitle(m_sheet.discardClose() ? QStringLiteral("Discard this edit and close Story?")
                                                   : QStringLiteral("Discard this edit?"));
        m_confirm->setMessage(QString());
        m_confirm->setConfirmLabel(QStringLiteral("Discard edit"));
        m_confirm->setCancelLabel(QStringLiteral("Keep editing"));
        m_confirm->setDestructive(true);
    } else if (wanted == QLatin1String("shoot")) {
        m_confirm->setTitle(QStringLiteral("Keep this unfinished shoot change?"));
        m_confirm->setMessage(QStringLiteral("The saved input will be checked when you return."));
        m_confirm->setConfirmLabel(keep);
        m_confirm->setCancelLabel(QStringLiteral("Continue here"));
        m_confirm->setDestructive(false);
    } else if (wanted == QLatin1String("file")) {
        m_confirm->setTitle(QStringLiteral("Keep this unfinished attachment for later?"));
        m_confirm->setMessage(QStringLiteral("Your unfinished attachment remains available when you return."));
        m_confirm->setConfirmLabel(keep);
        m_confirm->setCancelLabel(QStringLiteral("Continue here"));
        m_confirm->setDestructive(false);
    } else {
        m_confirm->setTitle(QStringLiteral("Use current format defaults?"));
        m_confirm->setMessage(QStringLiteral("This replaces the Story\u2019s current requirements with its format defaults."));
        m_confirm->setConfirmLabel(QStringLiteral("Use defaults"));
        m_confirm->setCancelLabel(QStringLiteral("Keep requirements"));
        m_confirm->setDestructive(false);
    }
    // Clears any second choice, as these questions have just two answers.
    m_confirm->setSecondaryLabel(std::nullopt);
    // The question may replace another that is still up; taking it down first presents the new one
    // from the start.
    m_confirm->setPresented(false);
    m_confirm->setPresented(true);
}

void EditorialStorySheetView::syncItemSheets()
{
    // Compares each item's request id with the one last seen. If A is shown and the state now
    // holds B, the host goes down, B is recorded and the host comes up for B. If the id is
    // unchanged, the request is just repeated; if it is empty, the host ends up closed.
    for (qsizetype i = 0; i < m_itemSheets.size(); ++i) {
        const QString request = storySheetItemRequest(m_sheet, kStorySheetItems[i]);
        // A new request replaces the one shown: the old sheet goes first.
        if (request != m_itemIds[i] && m_itemSheets[i]->isRequested())
            m_itemSheets[i]->setRequested(false);
        // Recorded before the host is asked to show, so a nested call from there finds the ids
        // equal and does not take the new sheet down.
        m_itemIds[i] = request;
        m_itemSheets[i]->setRequested(!request.isEmpty());
    }
}

} // namespace orvo
