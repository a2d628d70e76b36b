/*
 * Shows the exchange between showroom and member for one request and sends replies to it.
 * SamplesState owns the loaded thread and the posting; its changed signal drives refresh, which
 * sets the controls and rebuilds the rows only when the thread differs from the copy last drawn.
 * setRequest and setHighlightedMessage force a rebuild by clearing m_threadBuilt, since neither
 * change is visible in that comparison. Whether the field holds unsent text is reported back to
 * the state through publishDraft.
 */
#include "samples/views/requests/SamplesFulfilmentReplies.h"

#include "design/composer/TovelMessageComposer.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ShownNow.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "platform/json/IsoDateTime.h"
#include "samples/SamplesState.h"
#include "samples/views/areas/SamplesAreaParts.h"
#include "samples/views/areas/SamplesRowPainting.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

using samples_painting::tone;

namespace {

// Key that refresh passes to hasOperation; a match is treated as a reply sent but not confirmed.
const QString kContextPrefix = QStringLiteral("request:context:");

// Local time in the user's short format. Text that does not parse is cut to 16 characters, the
// length of yyyy-MM-ddTHH:mm, which drops seconds and zone from an ISO-like string.
QString replyDate(const QString &createdAt)
{
    const std::optional<QDateTime> at = parseIsoDateTime(createdAt);
    if (!at)
        return createdAt.left(16);
    return QLocale().toString(at->toLocalTime(), QLocale::ShortFormat);
}

} // namespace

SamplesFulfilmentReplies::SamplesFulfilmentReplies(SamplesState &state, SamplesRequestProgress request,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_request(std::move(request))
{
    setObjectName(QStringLiteral("replyThread"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(themedDivider(this));
    column->addWidget(samples_area::label(QStringLiteral("SHOWROOM EXCHANGE"), monoFont(10), palette::Name::textSecondary, this));
    m_replies = new QVBoxLayout;
    m_replies->setSpacing(6);
    column->addLayout(m_replies);
    m_notLoaded = samples_area::label(QStringLiteral("Replies have not loaded."), interFont(12), palette::Name::warning, this,
                             QStringLiteral("repliesNotLoaded"));
    m_retryReplies = new OrvoCompactButton(QStringLiteral("[ RETRY REPLIES ]"), OrvoCompactButton::Kind::secondary,
                                           this);
    m_retryReplies->setObjectName(QStringLiteral("retryReplies"));
    auto *notLoadedRow = new QHBoxLayout;
    notLoadedRow->addWidget(m_notLoaded);
    notLoadedRow->addWidget(m_retryReplies);
    notLoadedRow->addStretch(1);
    column->addLayout(notLoadedRow);
    // Reads m_request at the time of the click, so it follows a later setRequest. The state, not
    // this widget, is the context object, so the load is not tied to the thread staying open.
    connect(m_retryReplies, &QAbstractButton::clicked, this, [this] {
        if (m_state)
            QCoro::connect(m_state->loadContext(m_request.requestId), m_state.data(), [] {});
    });

    auto *about = new QHBoxLayout;
    about->addWidget(samples_area::label(QStringLiteral("About"), interFont(12), palette::Name::textSecondary, this));
    m_item = new QComboBox(this);
    m_item->setObjectName(QStringLiteral("replyItem"));
    m_item->setAccessibleName(QStringLiteral("About"));
    // A long piece name is cut in the box, not widening the thread.
    m_item->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_item->setMinimumContentsLength(24);
    about->addWidget(m_item);
    about->addStretch(1);
    column->addLayout(about);

    m_composer = new TovelMessageComposer(QStringLiteral("Reply to the member…"), QStringLiteral("Send reply"), this);
    m_composer->setObjectName(QStringLiteral("replyComposer"));
    column->addWidget(m_composer);
    connect(m_composer, &TovelMessageComposer::sendRequested, this, [this] { QCoro::connect(send(), this, [] {}); });
    connect(m_composer, &TovelMessageComposer::textEdited, this, &SamplesFulfilmentReplies::publishDraft);

    auto *note = new QHBoxLayout;
    note->addWidget(samples_area::label(QStringLiteral("Visible only to this showroom and the requesting member. Decisions use "
                                              "the item actions above."),
                               interFont(11), palette::Name::textSecondary, this),
                    1);
    m_retryReply = new OrvoCompactButton(QStringLiteral("[ RETRY REPLY ]"), OrvoCompactButton::Kind::secondary, this);
    m_retryReply->setObjectName(QStringLiteral("retryReply"));
    note->addWidget(m_retryReply, 0, Qt::AlignTop);
    column->addLayout(note);
    connect(m_retryReply, &QAbstractButton::clicked, this, [this] { QCoro::connect(send(), this, [] {}); });

    // setRequest ends in refresh, which touches the picker, the composer and both retry buttons,
    // so all of them must exist before this line.
    setRequest(m_request);
    connect(m_state.data(), &SamplesState::changed, this, &SamplesFulfilmentReplies::refresh);
    refresh();
}

// Disconnects before the last call into the state: if that call emits changed, refresh must not
// run on a half-destroyed widget. The draft flag is then cleared, because the unsent text goes
// away with the field.
SamplesFulfilmentReplies::~SamplesFulfilmentReplies()
{
    if (!m_state)
        return;
    disconnect(m_state.data(), nullptr, this, nullptr);
    m_state->setContextDraftOpen(false);
}

// An unchanged refusal returns early, so a caller may pass it repeatedly without causing a
// refresh.
void SamplesFulfilmentReplies::setWriteRefusal(std::optional<QString> refusal)
{
    if (refusal == m_refusal)
        return;
    m_refusal = std::move(refusal);
    refresh();
}

// Any character counts as a draft, a single space included. send calls this again after emptying
// the field.
void SamplesFulfilmentReplies::publishDraft()
{
    if (m_state)
        m_state->setContextDraftOpen(!m_composer->text().isEmpty());
}

// Keeps the chosen item across the refill by its line id, not its position. If the chosen line
// moves from index 2 to 1, the choice moves with it; if the line is gone, findData gives -1 and
// max falls back to 0, the whole selection.
void SamplesFulfilmentReplies::setRequest(SamplesRequestProgress request)
{
    const std::optional<QUuid> chosen = m_item->currentData().isValid()
        ? std::optional<QUuid>(m_item->currentData().toUuid())
        : std::nullopt;
    m_request = std::move(request);
    m_item->clear();
    // Added without data, so its currentData is invalid. That is how setRequest and send recognise
    // a reply about no single item.
    m_item->addItem(QStringLiteral("Whole selection"));
    for (const SamplesRequestLine &line : m_request.lines)
        m_item->addItem(line.requestedPieceName.value_or(QStringLiteral("Piece")), line.lineId);
    if (chosen)
        m_item->setCurrentIndex(std::max(0, m_item->findData(*chosen)));
    // Message rows print piece names taken from the request's lines. An unchanged thread would
    // compare equal and keep the old names, so the rebuild is forced.
    m_threadBuilt = false;
    refresh();
}

// The highlight is drawn into the row when it is made and is not part of the thread, so a change
// needs a forced rebuild. Passing no message removes it.
void SamplesFulfilmentReplies::setHighlightedMessage(std::optional<QUuid> message)
{
    if (message == m_highlighted)
        return;
    m_highlighted = message;
    m_threadBuilt = false;
    refresh();
}

// Serves both the composer and the retry button. A failed post leaves text and item in place, and
// refresh locks both while the reply is unconfirmed, so the retry posts what was sent before.
QCoro::Task<void> SamplesFulfilmentReplies::send()
{
    if (!m_state)
        co_return;
    // The widget can be destroyed while the post is awaited, so self is tested before any member
    // is used again. Item and text are read beforehand for the same reason: they belong to the
    // moment of sending.
    QPointer<SamplesFulfilmentReplies> self(this);
    const std::optional<QUuid> item = m_item->currentData().isValid()
        ? std::optional<QUuid>(m_item->currentData().toUuid())
        : std::nullopt;
    const QString text = m_composer->text();
    const bool confirmed = co_await m_state->postReply(m_request.requestId, item, text);
    // The text leaves the field only once the desk confirmed it.
    if (!self || !confirmed)
        co_return;
    m_composer->setText(QString());
    m_item->setCurrentIndex(0);
    publishDraft();
}

// May run on every change of the state, including those that have nothing to do with this thread,
// so it has to be cheap when nothing differs.
void SamplesFulfilmentReplies::refresh()
{
    if (!m_state)
        return;
    const SamplesState &state = *m_state;
    const std::optional<SamplesContext> &thread = state.context().value();
    // The state holds one thread at a time, and it may belong to another request. Such a thread
    // counts as not loaded here, which shows the notice and its retry button.
    const bool shown = thread && thread->requestId == m_request.requestId;
    const bool unconfirmed = state.hasOperation(kContextPrefix);
    m_notLoaded->setVisible(!shown);
    m_retryReplies->setVisible(!shown);
    // Rebuilds if forced, if the thread shown differs from the copy, or if a drawn thread is no
    // longer available and its rows must go. Otherwise the rows stay, which also keeps any text
    // the user has selected in them.
    if (!m_threadBuilt || (shown ? !m_shownThread || *m_shownThread != *thread : m_shownThread.has_value())) {
        rebuildReplies(shown ? &*thread : nullptr);
        // A copy, because thread refers into the state and would otherwise be compared with itself
        // next time.
        m_shownThread = shown ? thread : std::nullopt;
        m_threadBuilt = true;
    }
    // The desk refuses a reply in a read-only workspace; the console's guard
    // while the session is paused.
    const bool refused = m_refusal || state.workspaceReadOnly() || state.refusedByServer();
    m_item->setEnabled(!state.busy() && !unconfirmed && !refused);
    // Stricter than the item picker: the loaded thread must also be current, so nobody answers an
    // exchange that may have moved on.
    m_composer->setComposerDisabled(state.busy() || unconfirmed || !state.context().isCurrent() || refused);
    m_composer->setToolTip(m_refusal ? plainToolTip(*m_refusal) : QString());
    // Composer and retry exclude each other: an unconfirmed reply disables the composer and shows
    // this button, so a second reply cannot be started before the first is settled.
    m_retryReply->setVisible(unconfirmed);
    m_retryReply->setEnabled(!state.busy() && state.context().isCurrent() && !refused);
    // Off for the console's refusal, it says so itself.
    m_retryReply->setToolTip(m_refusal ? plainToolTip(*m_refusal) : QString());
}

void SamplesFulfilmentReplies::rebuildReplies(const SamplesContext *thread)
{
    // takeAt hands over the layout item but not its widget, so both are deleted. Index 0 is right
    // each time because the remaining items move up. A null thread stops after this clearing.
    while (QLayoutItem *old = m_replies->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    if (!thread)
        return;
    // A loaded thread without messages gets its own line, to tell it apart from one that has not
    // loaded.
    if (thread->messages.isEmpty())
        m_replies->addWidget(samples_area::label(QStringLiteral("No replies yet."), interFont(12), palette::Name::textSecondary,
                                        this, QStringLiteral("noReplies")));
    const std::optional<SamplesRequester> &requester = m_state->requester().value();
    for (const SamplesContextMessage &message : thread->messages) {
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("reply:") + message.id.toString(QUuid::WithoutBraces).toUpper());
        // With no highlight set, the empty optional equals no id and no row is marked.
        if (m_highlighted == message.id) {
            row->setProperty("highlighted", true);
            setThemedPlate(row, ThemedPlate{tone(palette::Name::accent).atOpacity(0.12), std::nullopt, 8});
        }
        auto *rowColumn = new QVBoxLayout(row);
        rowColumn->setContentsMargins(10, 10, 10, 10);
        rowColumn->setSpacing(5);
        // A member without a known or non-empty name appears as "Requesting member". Any actor
        // kind other than "member" is shown as the showroom team.
        const QString author = message.actorKind == QLatin1String("member")
            ? (requester && requester->name && !requester->name->isEmpty() ? *requester->name
                                                                           : QStringLiteral("Requesting member"))
            : QStringLiteral("Showroom team");
        auto *top = new QHBoxLayout;
        top->setSpacing(8);
        top->addWidget(samples_area::label(author, interFont(12, FontWeight::Semibold), palette::Name::textPrimary, row,
                                  QStringLiteral("author")));
        QLabel *date = samples_area::label(replyDate(message.createdAt), monoFont(9), palette::Name::textSecondary, row,
                                  QStringLiteral("date"));
        date->setToolTip(plainToolTip(message.createdAt));
        top->addWidget(date);
        top->addStretch(1);
        rowColumn->addLayout(top);
        // The id is looked up in the current request's lines. If the line is no longer there, the
        // message appears without a piece name.
        if (message.itemId) {
            for (const SamplesRequestLine &line : m_request.lines) {
                if (line.lineId == *message.itemId) {
                    rowColumn->addWidget(samples_area::label(line.requestedPieceName.value_or(QStringLiteral("Piece")),
                                                    interFont(11, FontWeight::Semibold), palette::Name::textPrimary,
                                                    row));
                    break;
                }
            }
        }
        // Selectable, so a plain wrapping label: it takes the column's width
        // and never widens the thread, however long a run it holds.
        QLabel *body = themedLabel(message.body, interFont(13), palette::entry(palette::Name::textPrimary), row,
                                   QStringLiteral("body"));
        body->setWordWrap(true);
        // Message text is typed by people. Without this, QLabel guesses the format and could
        // render a body containing <b> as markup instead of showing the characters.
        body->setTextFormat(Qt::PlainText);
        body->setTextInteractionFlags(Qt::TextSelectableByMouse);
        body->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        rowColumn->addWidget(body);
        m_replies->addWidget(row);
    }
    // Only hasEarlier decides this; the number is fixed text and is not counted from the messages.
    if (thread->hasEarlier)
        m_replies->addWidget(samples_area::label(QStringLiteral("Showing the latest 100 replies."), interFont(11),
                                        palette::Name::textSecondary, this));
    showMadeNowIn(*m_replies);
}

} // namespace orvo
