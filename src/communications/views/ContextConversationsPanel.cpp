/*
 * Shows the conversations store as a frameless tool window: a list of rows or one open
 * conversation, with the mark-all-read controls above them. Clicks, Escape and presses elsewhere
 * call the store; its changed signal runs sync, which sets the widgets from the store's state,
 * including whether the window is shown. sync hands the list to syncRows and the open conversation
 * to syncConversation. Both compare with what they last showed and keep the widgets that still
 * fit, since polling repeats them while the operator reads or types.
 */
#include "communications/views/ContextConversationsPanel.h"

#include "design/surfaces/FocusRing.h"
#include "communications/ContextSignalBus.h"
#include "communications/views/PanelWindow.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/kit/ActionText.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "workspace/WorkspaceWrites.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

// Compares the fields a row displays and the thread it opens. A field that a row starts to draw
// has to be added here, or syncRows would take a changed item for the old one and skip the
// repaint.
bool sameRow(const ContextInboxItem &a, const ContextInboxItem &b)
{
    return a.threadId == b.threadId && a.title == b.title && a.subjectType == b.subjectType && a.kind == b.kind
        && a.audience == b.audience && a.unread == b.unread;
}

// The four-iterator form also compares lengths, so a page of 40 against one of 39 is unequal and
// neither list is read past its end.
bool sameRows(const QList<ContextInboxItem> &a, const QList<ContextInboxItem> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameRow);
}

constexpr int kRowPadding = 12;

// A plain text button of the header, in the given colour.
QToolButton *textButton(const QString &text, const QFont &font, DynamicColor ink, QWidget *parent, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setText(text);
    button->setFont(font);
    setThemedInk(button, ink);
    return button;
}

} // namespace

// --- rows ---

ContextConversationRow::ContextConversationRow(ContextInboxItem item, QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // The row fills the list's width: its ring runs inside it.
    attachFocusRing(this, {4, -2});
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    repaintOnThemeChange(this);
    setItem(std::move(item));
}

// Also gives an existing row another item: syncRows reuses rows, so everything derived from the
// item is refreshed here. With 3 unread the accessible description ends in ", 3 unread"; with 0
// the count is left out, as it is in the painting.
void ContextConversationRow::setItem(ContextInboxItem item)
{
    m_item = std::move(item);
    setAccessibleName(m_item.title);
    setAccessibleDescription(m_item.unread > 0 ? subtitle(m_item) + QStringLiteral(", %1 unread").arg(m_item.unread)
                                               : subtitle(m_item));
    update();
}

// A subject type of operator_pair gives PRIVATE CONVERSATION whatever the kind and audience.
// Otherwise a kind of "post" with the audience "private" gives POST · PRIVATE HISTORY, and an
// audience other than "private" reads INTERNAL TEAM.
QString ContextConversationRow::subtitle(const ContextInboxItem &item)
{
    if (item.subjectType == QLatin1String("operator_pair"))
        return QStringLiteral("Private conversation").toUpper();
    const QString audience = item.audience == QLatin1String("private") ? QStringLiteral("Private history")
                                                                       : QStringLiteral("Internal team");
    return (item.kind + QStringLiteral(" \u00B7 ") + audience).toUpper();
}

// The height is two paddings, the title line, a gap of 5 and the subtitle line: with fonts 16 and
// 10 pixels high, 24 + 16 + 5 + 10 = 55. Fonts and gap must match those in paintEvent, or the text
// no longer fits the row.
QSize ContextConversationRow::sizeHint() const
{
    const int title = QFontMetrics(interFont(13, FontWeight::Semibold)).height();
    const int sub = QFontMetrics(monoFont(8)).height();
    return {200, kRowPadding * 2 + title + 5 + sub};
}

void ContextConversationRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, so the 1 px outline centred on the path falls on whole pixels and
    // stays within the widget.
    const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(plate, 9, 9);
    painter.fillPath(path, palette::entry(palette::Name::surface).current());
    if (underMouse() || hasFocus())
        painter.fillPath(path, kc::textPrimaryWash().current());
    painter.setPen(QPen(kc::strokeStrong().current(), 1));
    painter.drawPath(path);

    const QRect inner = rect().adjusted(kRowPadding, kRowPadding, -kRowPadding, -kRowPadding);
    int right = inner.right();
    // The count comes first because its width decides where the title must end. In a row 200 wide
    // inner.right() is 187; a count 14 wide moves right to 187 - 14 - 8 = 165, which leaves the
    // title 165 - 12 = 153 before it is elided.
    if (m_item.unread > 0) {
        const QFont countFont = monoFont(10, FontWeight::Bold);
        const QString count = QString::number(m_item.unread);
        const int w = QFontMetrics(countFont).horizontalAdvance(count);
        painter.setFont(countFont);
        painter.setPen(kc::green().current());
        painter.drawText(QRect(inner.right() - w, inner.top(), w, QFontMetrics(countFont).height()), Qt::AlignRight, count);
        right -= w + 8;
    }
    const QFont titleFont = interFont(13, FontWeight::Semibold);
    const QFontMetrics titleMetrics(titleFont);
    painter.setFont(titleFont);
    painter.setPen(kc::textPrimary().current());
    const QRect titleRect(inner.left(), inner.top(), right - inner.left(), titleMetrics.height());
    painter.drawText(titleRect, Qt::AlignLeft | Qt::TextSingleLine,
                     titleMetrics.elidedText(m_item.title, Qt::ElideRight, titleRect.width()));
    const QFont subFont = monoFont(8);
    painter.setFont(subFont);
    painter.setPen(kc::textSecondary().current());
    // QRect::bottom() is the last pixel row inside the rectangle, so 1 is added before the gap of
    // 5 that sizeHint counts.
    painter.drawText(QRect(inner.left(), titleRect.bottom() + 1 + 5, right - inner.left(), QFontMetrics(subFont).height()),
                     Qt::AlignLeft | Qt::TextSingleLine, subtitle(m_item));
}

// --- the panel ---

ContextConversationsPanel::ContextConversationsPanel(std::unique_ptr<ContextConversations> store,
                                                     ConversationThreadMaker makeThread,
                                                     std::function<void(const ContextDestination &)> openSource,
                                                     QWidget *anchor)
    : ContextConversationsPanel(*store, std::move(makeThread), std::move(openSource), anchor)
{
    // Taken over once the delegated constructor has finished with the reference; until then the
    // parameter keeps the store alive.
    m_ownedStore = std::move(store);
}

// Builds the widgets once, connects them to the store and lets sync give them their first state.
// The anchor's window becomes the parent, so as a Qt::Tool window the panel stays above it and is
// destroyed with it. The caller keeps `store` alive while the panel is in use, since sync reads it
// through m_store.
ContextConversationsPanel::ContextConversationsPanel(ContextConversations &store, ConversationThreadMaker makeThread,
                                                     std::function<void(const ContextDestination &)> openSource,
                                                     QWidget *anchor)
    : QWidget(anchor ? anchor->window() : nullptr, Qt::Tool | Qt::FramelessWindowHint)
    , m_store(&store)
    , m_makeThread(std::move(makeThread))
    , m_openSource(std::move(openSource))
    , m_anchor(anchor)
{
    setObjectName(QStringLiteral("conversations-panel"));
    resize(kSize);
    auto *column = new QVBoxLayout(this);
    // Inside the panel's outline.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    QWidget *header = themedPane(kc::surfaceRaised(), this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 8, 16, 8);
    headerRow->setSpacing(8);
    m_title = themedLabel(QStringLiteral("// CONVERSATIONS"), monoFont(10, FontWeight::Bold), kc::textPrimary(), header,
                          QStringLiteral("conversations-title"));
    headerRow->addWidget(m_title);
    m_back = textButton(QStringLiteral("\u2190 CONVERSATIONS"), monoFont(10, FontWeight::Bold), kc::textPrimary(), header,
                        QStringLiteral("conversations-back"));
    connect(m_back, &QToolButton::clicked, this, [this] { m_store->goBack(); });
    headerRow->addWidget(m_back);
    headerRow->addStretch(1);
    m_markAll = textButton(QString(), monoFont(9, FontWeight::Medium), kc::blue(), header,
                           QStringLiteral("conversations-mark-all-read"));
    connect(m_markAll, &QToolButton::clicked, this, [this] { QCoro::connect(m_store->markAllRead(), this, [] {}); });
    headerRow->addWidget(m_markAll);
    auto *close = new QToolButton(header);
    close->setObjectName(QStringLiteral("conversations-close"));
    close->setAutoRaise(true);
    close->setIcon(tintedSymbolIcon(QStringLiteral("xmark"), kc::textSecondary()));
    close->setFixedSize(24, 24);
    close->setAccessibleName(QStringLiteral("Close conversations"));
    connect(close, &QToolButton::clicked, this, [this] { m_store->setVisible(false); });
    headerRow->addWidget(close);
    column->addWidget(header);
    column->addWidget(themedDivider(this));

    m_notice = themedLabel(QString(), interFont(11), kc::textSecondary(), this, QStringLiteral("conversations-notice"));
    m_notice->setWordWrap(true);
    m_notice->setContentsMargins(12, 12, 12, 12);
    column->addWidget(m_notice);
    // A saved read action no version of the console wrote goes only once the
    // operator says so.
    m_discardSaved = new OrvoCompactButton(QStringLiteral("Discard saved read action"), OrvoCompactButton::Kind::secondary,
                                           this);
    m_discardSaved->setObjectName(QStringLiteral("conversations-discard-saved"));
    // A keychain that gave no answer is asked again only when the operator
    // says so (each ask may put an unlock prompt in front of them).
    m_readSavedAgain = new OrvoCompactButton(QStringLiteral("[ TRY AGAIN ]"), OrvoCompactButton::Kind::secondary, this);
    m_readSavedAgain->setObjectName(QStringLiteral("conversations-read-saved-again"));
    connect(m_readSavedAgain, &QAbstractButton::clicked, this,
            [this] { QCoro::connect(m_store->attention().readAgain(), this, [] {}); });
    auto *discardBox = new QHBoxLayout;
    discardBox->setContentsMargins(12, 0, 12, 12);
    discardBox->addWidget(m_discardSaved, 0, Qt::AlignLeft);
    discardBox->addWidget(m_readSavedAgain, 0, Qt::AlignLeft);
    discardBox->addStretch(1);
    column->addLayout(discardBox);
    m_discardQuestion = new OrvoWindowConfirmation(
        this, QStringLiteral("Discard saved read action"),
        QStringLiteral("The saved read action of these conversations cannot be read.\nDiscard it to mark them read again?"),
        QStringLiteral("Discard"), QStringLiteral("Cancel"), true);
    connect(m_discardSaved, &QAbstractButton::clicked, this, [this] { m_discardQuestion->setPresented(true); });
    connect(m_discardQuestion, &OrvoWindowConfirmation::confirmed, this,
            [this] { QCoro::connect(m_store->attention().discardUnreadable(), this, [] {}); });

    m_kindRow = new QWidget(this);
    auto *kindLayout = new QHBoxLayout(m_kindRow);
    kindLayout->setContentsMargins(20, 10, 20, 10);
    m_kinds = new OrvoSegmentedControl(m_kindRow);
    m_kinds->setObjectName(QStringLiteral("conversations-kind"));
    // The item values are the store's own kind strings, so a selection goes straight to setKind
    // and sync can compare it with kind().
    m_kinds->setItems({{QString::fromLatin1(ContextConversations::kDiscussions), QStringLiteral("Discussions"), {}},
                       {QString::fromLatin1(ContextConversations::kPrivate), QStringLiteral("Private"), {}}});
    // Selected before the connection below is made, so this first value does not go back to
    // setKind.
    m_kinds->setSelection(m_store->kind());
    connect(m_kinds, &OrvoSegmentedControl::selectionChanged, this,
            [this](const QVariant &kind) { m_store->setKind(kind.toString()); });
    kindLayout->addWidget(m_kinds);
    kindLayout->addStretch(1);
    column->addWidget(m_kindRow);

    m_latest = textButton(QStringLiteral("Latest discussions"), interFont(11), kc::textPrimary(), this,
                          QStringLiteral("conversations-latest"));
    m_latest->setContentsMargins(10, 10, 10, 10);
    connect(m_latest, &QToolButton::clicked, this, [this] { m_store->showLatest(); });
    column->addWidget(m_latest, 0, Qt::AlignLeft);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("conversations-scroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    setThemedBackground(m_scroll->viewport(), kc::ground());
    auto *content = new QWidget;
    setThemedBackground(content, kc::ground());
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    m_loadingText = themedLabel(QStringLiteral("Opening discussions\u2026"), interFont(13), kc::textSecondary(), content,
                                QStringLiteral("conversations-loading"));
    m_loadingText->setContentsMargins(24, 24, 24, 24);
    contentColumn->addWidget(m_loadingText);
    m_rowsBox = new QWidget(content);
    m_rowsLayout = new QVBoxLayout(m_rowsBox);
    m_rowsLayout->setContentsMargins(20, 10, 20, 10);
    m_rowsLayout->setSpacing(9);
    m_emptyText = themedLabel(QString(), interFont(13), kc::textSecondary(), m_rowsBox,
                              QStringLiteral("conversations-empty"));
    m_rowsLayout->addWidget(m_emptyText);
    contentColumn->addWidget(m_rowsBox);
    m_conversationBox = new QWidget(content);
    m_conversationLayout = new QVBoxLayout(m_conversationBox);
    m_conversationLayout->setContentsMargins(20, 20, 20, 20);
    m_conversationLayout->setSpacing(12);
    // The open conversation takes the height the list leaves.
    contentColumn->addWidget(m_conversationBox, 100);
    m_more = new OrvoCompactButton(QStringLiteral("More followed discussions"), OrvoCompactButton::Kind::secondary, content);
    m_more->setObjectName(QStringLiteral("conversations-more"));
    // The last item of the page is the cursor for the next one. The page may be gone or empty by
    // the time of the click, and last() must not be called on an empty list.
    connect(m_more, &QAbstractButton::clicked, this, [this] {
        if (m_store->inbox() && !m_store->inbox()->items.isEmpty())
            m_store->showOlder(m_store->inbox()->items.last());
    });
    auto *moreBox = new QHBoxLayout;
    moreBox->setContentsMargins(12, 12, 12, 12);
    moreBox->addWidget(m_more, 0, Qt::AlignLeft);
    contentColumn->addLayout(moreBox);
    m_failure = themedLabel(QString(), interFont(12), kc::textSecondary(), content, QStringLiteral("conversations-failure"));
    m_failure->setWordWrap(true);
    m_failure->setContentsMargins(20, 20, 20, 0);
    contentColumn->addWidget(m_failure);
    m_tryAgain = new OrvoCompactButton(QStringLiteral("[ TRY AGAIN ]"), OrvoCompactButton::Kind::secondary, content);
    m_tryAgain->setObjectName(QStringLiteral("conversations-try-again"));
    connect(m_tryAgain, &QAbstractButton::clicked, this, [this] { QCoro::connect(m_store->loadInbox(), this, [] {}); });
    auto *tryBox = new QHBoxLayout;
    tryBox->setContentsMargins(20, 8, 20, 20);
    tryBox->addWidget(m_tryAgain, 0, Qt::AlignLeft);
    contentColumn->addLayout(tryBox);
    // With the conversation box hidden this stretch takes the spare height and holds the list at
    // the top; when the box is shown, its factor of 100 against 1 gives it nearly all of that
    // height.
    contentColumn->addStretch(1);
    m_scroll->setWidget(content);
    column->addWidget(m_scroll, 1);

    connect(m_store, &ContextConversations::changed, this, &ContextConversationsPanel::sync);
    // The pause that sync checks comes from the application state rather than the store, so it has
    // its own trigger. appState() is read once here, so the attention has to be attached before
    // the panel is made.
    followWorkspaceWrites(m_store->attention().appState(), this, [this] { sync(); });
    connect(&ContextSignalBus::shared(), &ContextSignalBus::contextOpen, this,
            [this](const ContextPointer &pointer) { m_store->open(pointer); });
    // Installed after m_discardQuestion exists, because eventFilter reads it.
    qApp->installEventFilter(this);
    repaintOnThemeChange(this);
    sync();
}

// The filter goes before the members that eventFilter reads are destroyed.
ContextConversationsPanel::~ContextConversationsPanel()
{
    qApp->removeEventFilter(this);
}

// In layout order, which syncRows relies on to pair row i with item i. A removed row leaves the
// layout before its deferred deletion, so it is no longer counted.
QList<ContextConversationRow *> ContextConversationsPanel::rows() const
{
    return panel_window::rowsOf<ContextConversationRow>(*m_rowsLayout);
}

// isHidden() reports the button's own flag, so the caption can be read even while the panel itself
// is closed; isVisible() would then be false.
QString ContextConversationsPanel::markAllReadCaption() const
{
    return m_markAll->isHidden() ? QString() : m_markAll->text();
}

// Works from the store's whole current state, not from what changed, so running it again without a
// change alters nothing. The window is shown or hidden last, when its contents are already up to
// date.
void ContextConversationsPanel::sync()
{
    const ContextConversations &s = *m_store;
    const bool conversation = s.destination().has_value();
    const ContextInboxAttention &attention = s.attention();
    m_title->setVisible(!conversation);
    m_back->setVisible(conversation);
    // A pending operation keeps the button on offer even at 0 unread, since the saved action still
    // waits for its confirmation.
    const bool offerMarkAll = !conversation && (attention.pending() || s.unread() > 0);
    // Busy is tested first because an operation being sent is pending as well; the other order
    // would offer a retry during the first attempt.
    m_markAll->setText(attention.busy()      ? QStringLiteral("MARKING\u2026")
                       : attention.pending() ? QStringLiteral("RETRY MARK ALL READ")
                                             : QStringLiteral("MARK ALL READ"));
    // A read-only workspace may still mark its conversations read; a paused
    // session sends nothing, and the button says so before it is pressed.
    const bool paused = workspaceWriteRefusal(attention.appState()) == WorkspaceWriteRefusal::sessionPaused;
    m_markAll->setEnabled(!attention.busy() && attention.ready() && !paused);
    m_markAll->setToolTip(paused ? workspaceGuardRefusalText(WorkspaceWriteRefusal::sessionPaused)
                                 : QStringLiteral("Mark accessible followed discussions and private conversations read. "
                                                  "Messages and bell notifications stay intact."));
    m_markAll->setVisible(offerMarkAll);
    m_notice->setText(attention.notice().value_or(QString()));
    m_notice->setVisible(attention.notice().has_value());
    m_discardSaved->setVisible(!conversation && attention.unreadable());
    m_readSavedAgain->setVisible(!conversation && attention.unopened());
    // The copy can stop being unreadable while the question is open, for example through the
    // attention's reset(), and a confirmation would then have nothing to discard.
    if (!attention.unreadable() && m_discardQuestion->isPresented())
        m_discardQuestion->setPresented(false);
    m_kindRow->setVisible(!conversation);
    if (m_kinds->selection().toString() != s.kind())
        m_kinds->setSelection(s.kind());
    m_latest->setVisible(!conversation && s.before().has_value());
    // Shown only while no page is held. A later read keeps the page, and then its rows stay on
    // screen instead of this text.
    m_loadingText->setVisible(!conversation && !s.inbox() && s.isLoading());
    syncRows();
    syncConversation();
    m_more->setVisible(s.offersOlder());
    m_failure->setText(s.failure().value_or(QString()));
    m_failure->setVisible(s.failure().has_value());
    m_tryAgain->setVisible(s.failure().has_value());

    // Acts only on a difference between the store and the window, so a sync while the panel is
    // open neither moves it nor raises it again.
    if (s.isVisible() && !isVisible()) {
        if (m_anchor)
            panel_window::placeUnder(*this, *m_anchor, size());
        show();
        raise();
    } else if (!s.isVisible() && isVisible()) {
        hide();
    }
}

// Changes the row widgets only if the list's visibility or a compared field differs. Rows are kept
// up to date even while a conversation covers the list, so going back finds them in place.
void ContextConversationsPanel::syncRows()
{
    const ContextConversations &s = *m_store;
    const bool shown = !s.destination() && s.inbox();
    m_rowsBox->setVisible(shown);
    const QList<ContextInboxItem> items = s.inbox() ? s.inbox()->items : QList<ContextInboxItem>{};
    if (shown == m_rowsShown && sameRows(items, m_rowItems))
        return;
    m_rowsShown = shown;
    m_rowItems = items;
    m_emptyText->setText(QString::fromLatin1(s.kind() == QLatin1String(ContextConversations::kPrivate)
                                                 ? kEmptyPrivateText
                                                 : kEmptyDiscussionsText));
    m_emptyText->setVisible(items.isEmpty());
    // The rows there show the new page in place, so a focused row or the
    // scroll position stays where the operator left it.
    QList<ContextConversationRow *> shownRows = rows();
    // Going from 40 items to 12 removes the last 28 rows and gives the first 12 their new items;
    // going back to 40 appends 28.
    while (shownRows.size() > items.size()) {
        ContextConversationRow *row = shownRows.takeLast();
        m_rowsLayout->removeWidget(row);
        row->hide();
        // Later: it may be the row whose click asked for this change.
        row->deleteLater();
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i < shownRows.size()) {
            shownRows[i]->setItem(items[i]);
            continue;
        }
        auto *row = new ContextConversationRow(items[i], m_rowsBox);
        // The click reads the item from the row at that moment. Capturing items[i] instead would
        // open the wrong thread once the row has been reused for another item.
        connect(row, &QAbstractButton::clicked, this,
                [this, row] { m_store->open(ContextPointer{row->item().threadId, std::nullopt}); });
        m_rowsLayout->addWidget(row);
    }
}

// Header and thread are tracked apart: the header follows the whole destination, the thread view
// just its thread and message. A changed title thus replaces the header while the thread view
// stays, with whatever the operator has typed in it.
void ContextConversationsPanel::syncConversation()
{
    const std::optional<ContextDestination> &destination = m_store->destination();
    m_conversationBox->setVisible(destination.has_value());
    const std::optional<ContextPointer> key =
        destination && destination->threadId ? std::optional(ContextPointer{*destination->threadId, m_store->message()})
                                             : std::nullopt;
    if (destination != m_headerFor) {
        m_headerFor = destination;
        if (m_conversationHeader) {
            // Hidden at once but deleted later, because this can run inside the title's own click
            // handler, through setVisible(false).
            m_conversationHeader->hide();
            m_conversationHeader->deleteLater();
            m_conversationHeader = nullptr;
        }
        if (destination) {
            // The title is a button when there is a handler to open its source; a private
            // conversation gets a plain label.
            const bool routes = m_openSource && destination->subjectType != QLatin1String("operator_pair");
            if (routes) {
                QToolButton *title = textButton(plainActionText(destination->title), interFont(20, FontWeight::Bold), kc::textPrimary(),
                                                m_conversationBox, QStringLiteral("conversation-title"));
                title->setToolTip(plainToolTip(QStringLiteral("Open %1 in Editorial Desk").arg(destination->title)));
                title->setAccessibleDescription(QStringLiteral("Opens the related record in Editorial Desk"));
                // `shown` is a copy, because hiding the panel makes the store forget its
                // destination before m_openSource is called.
                connect(title, &QToolButton::clicked, this, [this, shown = *destination] {
                    m_store->setVisible(false);
                    m_openSource(shown);
                });
                m_conversationHeader = title;
            } else {
                m_conversationHeader = themedLabel(destination->title, interFont(20, FontWeight::Bold), kc::textPrimary(),
                                                   m_conversationBox, QStringLiteral("conversation-title"));
            }
            m_conversationLayout->insertWidget(0, m_conversationHeader, 0, Qt::AlignLeft);
        }
    }
    if (key == m_threadKey)
        return;
    m_threadKey = key;
    if (m_thread) {
        m_thread->hide();
        m_thread->deleteLater();
        m_thread = nullptr;
    }
    // A thread view needs an actor, a tenant and a maker; if one is missing the header stands
    // alone.
    if (!destination || !key || !destination->actor || !destination->tenant || !m_makeThread)
        return;
    ContextDiscussionView::Inputs inputs{{destination->subjectType, destination->subjectId},
                                         *destination->actor,
                                         *destination->tenant,
                                         destination->threadId,
                                         m_store->message(),
                                         ContextDiscussionPresentation::conversation};
    m_thread = m_makeThread(std::move(inputs), m_conversationBox);
    if (m_thread)
        m_conversationLayout->addWidget(m_thread, 1);
}

// Sees the events of the whole application. The base result is returned whether or not the panel
// closes, so the press still reaches what was pressed.
bool ContextConversationsPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A press in another window of the application closes the panel (its
    // own menus and the entry's toggle do not; nor anything while its
    // thread asks the operator a question).
    const bool asks = (m_thread && m_thread->asksOperator()) || m_discardQuestion->isPresented();
    if (!asks && panel_window::pressedElsewhere(*this, m_anchor, watched, event))
        m_store->setVisible(false);
    return QWidget::eventFilter(watched, event);
}

// Reached when the focused child has not used the key itself, so a child that handles Escape keeps
// it from closing the panel.
void ContextConversationsPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_store->setVisible(false);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ContextConversationsPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The ground also fills the 1 px margin left by the layout, and the half-pixel inset below
    // puts the outline exactly there.
    painter.fillRect(rect(), kc::ground().current());
    painter.setPen(kc::strokeStrong().current());
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace orvo
