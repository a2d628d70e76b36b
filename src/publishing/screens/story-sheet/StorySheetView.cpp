#include "publishing/screens/story-sheet/StorySheetView.h"

#include "publishing/references/views/EditorialMoodboardView.h"

#include "appstate/AppState.h"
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

const StorySheetItem kStorySheetItems[] = {StorySheetItem::commission, StorySheetItem::booking,
                                           StorySheetItem::contact,    StorySheetItem::candidate,
                                           StorySheetItem::scope,      StorySheetItem::output,
                                           StorySheetItem::assignment, StorySheetItem::outputRole};

QString storySheetItemTitle(StorySheetItem item)
{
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
    m_makeLetter = storyLetterComposerMaker(gate, [&desk = sheet.desk()] { return desk.documentContext; });
    m_makeSheet = storySheetComposerMaker(gate, [&desk = sheet.desk()] { return desk.documentContext; });
    // One collection view for the sheet's life, moved into each new body: its
    // folder editor and viewer, with what was typed, outlive a rebuild.
    m_creative = [this](EditorialStorySheet &story, QWidget *body) -> QWidget * {
        if (!story.references())
            return nullptr;
        if (!m_moodboard) {
            m_moodboard = new EditorialMoodboardView(*story.references(), body);
            m_moodboard->recheck = [held = QPointer<EditorialStorySheet>(&story)] {
                if (held)
                    held->recheckReferences();
            };
        }
        m_moodboard->setParent(body);
        m_moodboard->show();
        return m_moodboard;
    };
    setObjectName(QStringLiteral("storySheet"));
    setFocusPolicy(Qt::StrongFocus);
    m_stripPadding = new OrvoTransition(0.0, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_confirm = new OrvoConfirmation(this);
    outer->addWidget(m_confirm);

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
    bar->addWidget(m_writing);
    m_close = new QToolButton(header);
    m_close->setObjectName(QStringLiteral("closeStory"));
    m_close->setAccessibleName(QStringLiteral("Close Story"));
    m_close->setIcon(tintedIcon(symbolIcon(QStringLiteral("xmark")), palette::entry(palette::Name::textPrimary)));
    m_close->setAutoRaise(true);
    m_close->setFixedSize(28, 28);
    connect(m_close, &QToolButton::clicked, this, [this] { m_sheet.requestClose(); });
    bar->addWidget(m_close);
    column->addWidget(header);
    column->addWidget(themedDivider(content));
    m_bodyHolder = new QVBoxLayout;
    m_bodyHolder->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_bodyHolder, 1);
    // The document page takes the sheet's place while a composer is open.
    m_pages = new QStackedWidget;
    m_pages->addWidget(content);
    m_sheetPage = content;
    m_confirm->setContent(m_pages);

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
        const auto close = [this, item] { storySheetCloseItem(m_sheet, item); };
        SheetHost::Content itemContent = [this, item, close](QDialog &dialog) {
            QWidget *made = m_items ? m_items(item, m_sheet, close, &dialog) : nullptr;
            return made ? made : storySheetItemPlaceholder(storySheetItemTitle(item), close, &dialog);
        };
        // Item sheets hold typed input too: nothing of them over a recovering session.
        auto *host = gate ? new SheetHost(this, gate, std::move(itemContent), close)
                          : new SheetHost(this, nullptr, std::move(itemContent), close);
        host->setObjectName(QStringLiteral("storySheetItem%1").arg(int(item)));
        m_itemSheets.append(host);
        m_itemIds.append(QString());
    }

    // The sheet announces every desk change too (it follows the desk first).
    connect(&sheet, &EditorialStorySheet::changed, this, &EditorialStorySheetView::follow);
    follow();
}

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

void EditorialStorySheetView::takeDataDigests()
{
    // Hashed once per desk change, not on every change of the sheet (a keystroke of an edit).
    if (m_digestAt == m_sheet.deskChanges() && !m_digest.isEmpty())
        return;
    const EditorialDeskState &desk = m_sheet.desk();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QCryptographicHash rest(QCryptographicHash::Sha1);
    const auto add = [&hash, &rest](const QJsonObject &record) {
        const QByteArray bytes = QJsonDocument(record).toJson(QJsonDocument::Compact);
        hash.addData(bytes);
        rest.addData(bytes);
    };
    // Only what this sheet shows: another Story's change leaves the body as it is.
    if (const std::optional<EditorialStoryWorkspace> &data = desk.storyData()) {
        const QUuid story = m_sheet.id();
        for (const EditorialStory &row : data->stories) {
            if (row.id != story)
                continue;
            // The head shows the title and brief; the parts below read the
            // revision as they act and follow the history in place.
            QJsonObject record = row.toJson();
            hash.addData(QJsonDocument(record).toJson(QJsonDocument::Compact));
            for (const char *headOnly : {"title", "concept", "revision"})
                record.remove(QLatin1String(headOnly));
            rest.addData(QJsonDocument(record).toJson(QJsonDocument::Compact));
        }
        for (const EditorialCandidate &row : data->candidates) {
            if (row.storyId == story)
                add(row.toJson());
        }
        for (const EditorialOutput &row : data->outputs) {
            if (row.storyId == story)
                add(row.toJson());
        }
        for (const EditorialStoryHistory &row : EditorialStorySheet::storyHistory(data, story))
            hash.addData(QJsonDocument(row.toJson()).toJson(QJsonDocument::Compact));
        for (const EditorialChoice &row : data->owners)
            add(row.toJson());
        for (const EditorialFormat &row : data->formats)
            add(row.toJson());
        hash.addData("|");
        rest.addData("|");
    }
    if (desk.workspace()) {
        for (const EditorialIssue &issue : desk.workspace()->issues) {
            const QByteArray bytes = (issue.id.toString() + issue.name + (issue.archived ? u'a' : u'-')).toUtf8();
            hash.addData(bytes);
            rest.addData(bytes);
        }
    }
    m_digest = QString::fromLatin1(hash.result().toHex());
    m_restDigest = QString::fromLatin1(rest.result().toHex());
    m_digestAt = m_sheet.deskChanges();
}

QString EditorialStorySheetView::signature()
{
    const EditorialDeskState &desk = m_sheet.desk();
    QStringList parts{m_sheet.tab(),
                      m_sheet.panel().value_or(QString()),
                      m_sheet.editing().value_or(QString()),
                      m_sheet.commissionHint().value_or(QString()),
                      desk.filters().storyStage};
    for (const bool flag : {m_sheet.showRemoved(), m_sheet.showOutputs(), desk.bookingReview().has_value(),
                            m_sheet.coverPreviewIsThisStory(), m_sheet.property("storyHistoryExpanded").toBool()})
        parts.append(flag ? QStringLiteral("1") : QStringLiteral("0"));
    parts.append(QString::number(int(desk.storyPhase())));
    return parts.join(QChar(0x1f));
}

QString EditorialStorySheetView::flagSignature() const
{
    const EditorialDeskState &desk = m_sheet.desk();
    // The desk's notice comes and goes with its saves ("Saving…").
    QString flags = desk.notice().value_or(QString()) + QChar(0x1f);
    for (const bool flag : {m_sheet.canEdit(), m_sheet.isIdle(), desk.canWrite(), desk.writing(),
                            desk.pending().has_value(), m_sheet.candidateInFlight().has_value(), m_sheet.storyWritable()})
        flags.append(flag ? u'1' : u'0');
    return flags;
}

void EditorialStorySheetView::follow()
{
    const EditorialDeskState &desk = m_sheet.desk();
    m_needsChecking->setVisible(desk.pending() && !desk.writing());
    m_writing->setText(desk.writing() && !m_sheet.candidateInFlight() ? QStringLiteral("\u2026") : QString());
    const QString now = signature();
    const QString flags = flagSignature();
    takeDataDigests();
    if (now != m_built || m_restDigest != m_builtRest) {
        m_built = now;
        m_builtDigest = m_digest;
        m_builtRest = m_restDigest;
        m_builtFlags = flags;
        rebuild();
    } else {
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
    if (auto *done = findChild<QAbstractButton *>(QStringLiteral("finishEdit")))
        done->setEnabled(m_sheet.canFinishEdit());
    // The format entry opens the format choices where the format is shown.
    if (m_sheet.choosingFormat()) {
        m_sheet.setChoosingFormat(false);
        if (auto *format = findChild<OrvoFilterMenu *>(QStringLiteral("storyFormatMenu")); format && format->isEnabled())
            QTimer::singleShot(0, format, &OrvoFilterMenu::showMenu);
    }
    // Shortly after the sheet is shown the close button takes the focus, once.
    if (m_sheet.closeFocused()) {
        m_close->setFocus(Qt::OtherFocusReason);
        m_sheet.setCloseFocused(false);
    }
    if (m_sheet.fieldFocus() && !m_confirm->isPresented()) {
        if (auto *field = findChild<QWidget *>(QStringLiteral("storyEditField")); field && !field->hasFocus())
            field->setFocus();
    }
    showQuestion();
    syncItemSheets();
    syncDocumentHost();
    if (m_sheet.pendingScroll())
        QTimer::singleShot(0, this, &EditorialStorySheetView::bringTargetIntoView);
}

void EditorialStorySheetView::syncDocumentHost()
{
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

void EditorialStorySheetView::bringTargetIntoView()
{
    const std::optional<ProductionActionTarget> target = m_sheet.pendingScroll();
    auto *scroll = findChild<QScrollArea *>(QStringLiteral("storyScroll"));
    if (!target || !scroll)
        return;
    QWidget *shown = nullptr;
    switch (target->kind) {
    case ProductionActionTarget::Kind::team:
        for (QWidget *row : scroll->findChildren<QWidget *>(QStringLiteral("candidateRow"))) {
            if (target->id && row->property("candidate").toUuid() == *target->id)
                shown = row;
        }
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
    scroll->ensureWidgetVisible(shown, 0, scroll->viewport()->height() / 2);
    m_sheet.clearPendingScroll();
}

void EditorialStorySheetView::addHeaderAction(QWidget *action)
{
    if (!action)
        return;
    auto *bar = static_cast<QHBoxLayout *>(m_header->layout());
    bar->insertWidget(bar->indexOf(m_close), action);
}

namespace {

// A new body scrolls to where the old one was once its page is laid out
// (its range grows as it is), until the operator scrolls it first.
void keepScrolled(QScrollBar &bar, int scrolled)
{
    auto reached = std::make_shared<QMetaObject::Connection>();
    auto moved = std::make_shared<QMetaObject::Connection>();
    *reached = QObject::connect(&bar, &QScrollBar::rangeChanged, &bar, [&bar, scrolled, reached, moved](int, int max) {
        bar.setValue(std::min(scrolled, max));
        if (max >= scrolled) {
            QObject::disconnect(*reached);
            QObject::disconnect(*moved);
        }
    });
    *moved = QObject::connect(&bar, &QScrollBar::actionTriggered, &bar, [reached, moved] {
        QObject::disconnect(*reached);
        QObject::disconnect(*moved);
    });
}

// An inline edit open across a rebuild: it goes over into the new head as it
// is; its caret, selection and focus go with the old head's hiding, so they
// are put back once it shows again.
struct CarriedEdit
{
    QPointer<QWidget> field;
    bool focused = false;
    int caret = -1;
    int anchor = -1;
    std::optional<QTextCursor> cursor;

    static CarriedEdit from(QWidget *under)
    {
        CarriedEdit carried;
        carried.field = under ? under->findChild<QWidget *>(QStringLiteral("storyEditField")) : nullptr;
        carried.focused = carried.field && carried.field->hasFocus();
        if (auto *line = qobject_cast<QLineEdit *>(carried.field.data())) {
            carried.caret = line->cursorPosition();
            carried.anchor = line->hasSelectedText() ? (line->selectionStart() == carried.caret ? line->selectionEnd()
                                                                                                : line->selectionStart())
                                                     : carried.caret;
        } else if (auto *brief = qobject_cast<QPlainTextEdit *>(carried.field.data())) {
            carried.cursor = brief->textCursor();
        }
        return carried;
    }

    void restore() const
    {
        field->show();
        if (focused)
            field->setFocus(Qt::OtherFocusReason);
        if (auto *line = qobject_cast<QLineEdit *>(field.data())) {
            line->setCursorPosition(anchor);
            line->cursorForward(true, caret - anchor);
        } else if (auto *brief = qobject_cast<QPlainTextEdit *>(field.data()); brief && cursor) {
            brief->setTextCursor(*cursor);
        }
    }
};

} // namespace

void EditorialStorySheetView::rebuildHead()
{
    auto *page = m_head ? m_head->parentWidget() : nullptr;
    auto *column = page ? qobject_cast<QVBoxLayout *>(page->layout()) : nullptr;
    if (!column || column->indexOf(m_head) < 0 || !m_sheet.currentStory()) {
        rebuild();
        return;
    }
    const CarriedEdit carried = m_sheet.editing() ? CarriedEdit::from(m_head) : CarriedEdit();
    QWidget *old = m_head;
    // The new head takes the carried edit out of the old one first.
    QWidget *fresh = story_sheet_parts::head(m_sheet, page, carried.field);
    column->insertWidget(column->indexOf(old), fresh);
    column->removeWidget(old);
    // A button of the old head may be what asked for this: it goes later.
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
    m_head = fresh;
    fresh->show();
    if (carried.field && carried.field->window() == window())
        carried.restore();
}

void EditorialStorySheetView::rebuild()
{
    const CarriedEdit carried = m_body && m_sheet.editing() ? CarriedEdit::from(m_body) : CarriedEdit();
    auto *oldScroll = qobject_cast<QScrollArea *>(m_body.data());
    const int scrolled = oldScroll ? oldScroll->verticalScrollBar()->value() : 0;
    // The collection outlives a body that does not show it (the Story not
    // read yet after signing in again, another page): its folder editor and
    // viewer keep what was typed until a body takes it back.
    if (m_moodboard && m_body && m_body->isAncestorOf(m_moodboard)) {
        m_moodboard->hide();
        m_moodboard->setParent(this);
    }
    // The old body may be what asked for this (a button in it): it goes later,
    // out of the view at once.
    if (m_body) {
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_head = nullptr;
    m_body = buildBody(nullptr, carried.field);
    m_bodyHolder->addWidget(m_body);
    if (auto *scroll = qobject_cast<QScrollArea *>(m_body.data()); scroll && scrolled > 0)
        keepScrolled(*scroll->verticalScrollBar(), scrolled);
    if (!carried.field || carried.field->window() != window())
        return;
    m_body->show();
    carried.restore();
}

QWidget *EditorialStorySheetView::buildBody(QWidget *parent, QWidget *carriedEdit)
{
    if (!m_sheet.currentStory()) {
        const bool failed = m_sheet.desk().storyPhase() == EditorialLoad::failed;
        auto *retry = new OrvoSecondaryButton(QStringLiteral("[ TRY AGAIN ]"));
        retry->setObjectName(QStringLiteral("retryStory"));
        EditorialDeskState *desk = &m_sheet.desk();
        connect(retry, &QAbstractButton::clicked, this,
                [this, desk] { story_sheet_parts::start(this, desk->load(true, false, false)); });
        QWidget *state = centredStack(
            parent,
            {themedLabel(failed ? QStringLiteral("Story could not be refreshed") : QStringLiteral("Story unavailable"),
                         interFont(16, FontWeight::Bold), palette::entry(palette::Name::textPrimary), nullptr,
                         QStringLiteral("storyUnavailable")),
             retry},
            16);
        return state;
    }
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("storyScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    setThemedBackground(scroll->viewport(), palette::entry(palette::Name::canvas));
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(32, 20, 32, 24);
    column->setSpacing(0);
    m_head = story_sheet_parts::head(m_sheet, page, carriedEdit);
    column->addWidget(m_head);
    column->addSpacing(16);
    const qreal padding = m_sheet.isCommissioned() ? 12.0 : 5.0;
    if (m_stripPaddingSet && !m_previewReduceMotion) {
        m_stripPadding->animateTo(padding, 240, orvoEaseOut());
    } else {
        m_stripPadding->jumpTo(padding);
        m_stripPaddingSet = true;
    }
    column->addWidget(story_sheet_parts::commissionBlock(m_sheet, *m_stripPadding, page));
    if (QWidget *panel = story_sheet_parts::panelDisclosure(m_sheet, page))
        column->addWidget(panel);
    column->addSpacing(20);
    const QString &tab = m_sheet.tab();
    if (m_sheet.currentStory()->archived)
        column->addWidget(story_sheet_parts::archivedPage(m_sheet, page, m_creative));
    else if (tab == QLatin1String("Team"))
        column->addWidget(story_sheet_parts::teamPage(m_sheet, page));
    else if (tab == QLatin1String("Files"))
        column->addWidget(story_sheet_parts::filesPage(m_sheet, page, m_creative));
    else
        column->addWidget(story_sheet_parts::workingSections(m_sheet, page, m_opportunities, m_creative));
    const EditorialDeskState &desk = m_sheet.desk();
    QLabel *notice = themedLabel(QString(), interFont(12), palette::entry(palette::Name::textSecondary), page,
                                 QStringLiteral("storyNotice"));
    notice->setContentsMargins(0, 16, 0, 0);
    // While a change is held its review below says it.
    story_sheet_parts::followFlags(*notice, [held = &desk](QWidget &shown) {
        static_cast<QLabel &>(shown).setText(held->notice().value_or(QString()));
        shown.setVisible(!held->pending() && held->notice());
    });
    column->addWidget(notice);
    auto *pending = new EditorialPendingActionsView(m_sheet.desk(), !m_sheet.candidateInFlight(), page);
    story_sheet_parts::followFlags(*pending, [&sheet = m_sheet](QWidget &shown) {
        static_cast<EditorialPendingActionsView &>(shown).setShowsSaving(!sheet.candidateInFlight());
    });
    connect(pending, &EditorialPendingActionsView::completed, &m_sheet, &EditorialStorySheet::clearEditing);
    column->addWidget(pending);
    column->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

void EditorialStorySheetView::showQuestion()
{
    QString wanted;
    if (m_sheet.discard())
        wanted = QStringLiteral("discard");
    else if (m_sheet.closeWithPendingShoot())
        wanted = QStringLiteral("shoot");
    else if (m_sheet.closeWithPendingFile())
        wanted = QStringLiteral("file");
    else if (m_sheet.adoptDefaults())
        wanted = QStringLiteral("defaults");
    if (wanted == m_asked && (wanted.isEmpty() || m_confirm->isPresented()))
        return;
    if (wanted.isEmpty()) {
        m_asked.clear();
        m_confirm->setPresented(false);
        return;
    }
    m_asked = wanted;
    const QString keep = QStringLiteral("Keep and close Story");
    if (wanted == QLatin1String("discard")) {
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
    m_confirm->setSecondaryLabel(std::nullopt);
    m_confirm->setPresented(false);
    m_confirm->setPresented(true);
}

void EditorialStorySheetView::syncItemSheets()
{
    for (qsizetype i = 0; i < m_itemSheets.size(); ++i) {
        const QString request = storySheetItemRequest(m_sheet, kStorySheetItems[i]);
        // A new request replaces the one shown: the old sheet goes first.
        if (request != m_itemIds[i] && m_itemSheets[i]->isRequested())
            m_itemSheets[i]->setRequested(false);
        m_itemIds[i] = request;
        m_itemSheets[i]->setRequested(!request.isEmpty());
    }
}

} // namespace orvo
