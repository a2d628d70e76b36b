#include "events/views/invitations/EventStdSection.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/images/TovelImageCache.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "events/EventsState.h"
#include "events/preview/views/PreviewSpinner.h"
#include "events/views/CollapsibleEventFrame.h"
#include "events/views/EventsViewKit.h"
#include "events/views/invitations/EditStdHeroSheet.h"
#include "workspace/WorkspaceWrites.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

#include <QCoro/QCoroTask>

namespace orvo {

namespace ec = events_colors;

namespace std_section_view {

// Why a control of the band is off: the workspace's block first, then its
// own reason; none while it may act.
std::optional<QString> stdOffFor(const std::optional<QString> &blocked, bool off, const char *why)
{
    if (blocked)
        return blocked;
    return off ? std::optional(QString::fromUtf8(why)) : std::nullopt;
}

DynamicColor blue()
{
    return ec::accentBlue();
}

QLabel *stdText(const QString &text, qreal size, bool bold, DynamicColor color, QWidget *parent,
                const QString &name = {}, bool tracked = true)
{
    QFont font = monoFont(size, bold ? FontWeight::Bold : FontWeight::Regular);
    if (tracked)
        font = withTracking(font, 0.2);
    return themedLabel(text, font, std::move(color), parent, name);
}

QWidget *stdDotLine(DynamicColor dot, const QString &text, QWidget *parent, const QString &name)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new EventsDot(std::move(dot), line), 0, Qt::AlignVCenter);
    row->addWidget(stdText(text, 11, false, ec::ink(), line, name), 0, Qt::AlignVCenter);
    row->addStretch(1);
    return line;
}

QWidget *stdProgressRow(const QString &caption, QWidget *parent, const QString &name)
{
    auto *host = new QWidget(parent);
    auto *row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new PreviewSpinner(host));
    row->addWidget(stdText(caption, 9, false, ec::secondary(), host, name));
    return host;
}

// "// SIGNALS" over three counters.
QWidget *stdSignals(qint64 issued, qint64 saved, qint64 dismissed, QWidget *parent, const QString &prefix)
{
    auto *host = new QWidget(parent);
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(stdText(QStringLiteral("// SIGNALS"), 10, true, ec::secondary(), host));
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    auto counter = [&](qint64 value, const QString &label, DynamicColor color) {
        auto *cell = new QHBoxLayout;
        cell->setSpacing(4);
        cell->addWidget(stdText(QString::number(value), 11, true, std::move(color), host,
                                prefix + label.toLower(), false));
        cell->addWidget(stdText(label, 9, false, ec::tertiary(), host));
        row->addLayout(cell);
    };
    counter(issued, QStringLiteral("ISSUED"), blue());
    counter(saved, QStringLiteral("SAVED"), ec::green());
    counter(dismissed, QStringLiteral("DISMISSED"), ec::mutedGrey());
    row->addStretch(1);
    column->addLayout(row);
    return host;
}

// A heading: the symbol and the channel's caption.
QWidget *stdHeading(const QString &symbol, const QString &caption, QWidget *parent)
{
    auto *host = new QWidget(parent);
    auto *row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *icon = new QLabel(host);
    setTintedSymbol(icon, symbol, 11, blue());
    row->addWidget(icon);
    row->addWidget(stdText(caption, 10, true, blue(), host));
    row->addStretch(1);
    return host;
}

// A channel's block: its heading column (symbol and caption, the status
// line, an optional time line), its counters while lit, and an action column
// the caller fills.
struct StdBlock
{
    QWidget *block;
    QVBoxLayout *actions;
};

struct StdBlockHeading
{
    QString symbol;
    QString caption;
    bool lit;
    QString status;
    QString statusName;
    std::optional<QString> timeLine;
    QString counterPrefix;
};

StdBlock stdBlock(QWidget *parent, const StdBlockHeading &heading, const std::array<qint64, 3> &counters)
{
    auto *block = new QWidget(parent);
    auto *row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(32);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(stdHeading(heading.symbol, heading.caption, block));
    column->addWidget(stdDotLine(heading.lit ? blue() : ec::mutedGrey(), heading.status, block, heading.statusName));
    if (heading.timeLine)
        column->addWidget(stdText(*heading.timeLine, 9, false, ec::tertiary(), block, QStringLiteral("stdSentAt")));
    column->addStretch(1);
    row->addLayout(column);
    if (heading.lit)
        row->addWidget(stdSignals(counters[0], counters[1], counters[2], block, heading.counterPrefix), 0, Qt::AlignTop);
    row->addStretch(1);
    auto *actions = new QVBoxLayout;
    actions->setSpacing(8);
    row->addLayout(actions);
    return {block, actions};
}

// A confirmation of the section that follows its busy flag: while the call
// runs its controls give way to a progress row.
class StdConfirmationCard final : public QWidget, public SheetLock
{
public:
    struct Texts
    {
        QString title;
        DynamicColor titleColor;
        QString body;
        QString busyCaption;
        QString primary;
        int width = 420;
    };

    StdConfirmationCard(EventsState &state, Texts texts, std::function<bool()> busy, std::function<bool()> allowed,
                        std::function<void()> back, std::function<void()> confirm, QWidget *parent)
        : QWidget(parent)
        , m_state(&state)
        , m_busy(std::move(busy))
        , m_allowed(std::move(allowed))
    {
        setObjectName(QStringLiteral("stdConfirmation"));
        setThemedBackground(this, ec::background());
        setFixedWidth(texts.width);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(32, 32, 32, 32);
        column->setSpacing(24);
        auto *title = stdText(texts.title, 12, true, texts.titleColor, this, QStringLiteral("confirmTitle"));
        title->setAlignment(Qt::AlignCenter);
        column->addWidget(title);
        auto *body = themedLabel(texts.body, interFont(12), ec::secondary(), this, QStringLiteral("confirmBody"));
        body->setAlignment(Qt::AlignCenter);
        body->setWordWrap(true);
        column->addWidget(body);
        m_progress = new QWidget(this);
        auto *progressRow = new QHBoxLayout(m_progress);
        progressRow->setContentsMargins(0, 0, 0, 0);
        progressRow->setSpacing(8);
        progressRow->addStretch(1);
        progressRow->addWidget(new PreviewSpinner(m_progress));
        progressRow->addWidget(stdText(texts.busyCaption, 10, true, ec::secondary(), m_progress));
        progressRow->addStretch(1);
        column->addWidget(m_progress);
        m_controls = new QWidget(this);
        auto *buttons = new QHBoxLayout(m_controls);
        buttons->setContentsMargins(0, 0, 0, 0);
        auto *backButton = new OrvoSecondaryButton(QStringLiteral("[ BACK ]"), m_controls);
        backButton->setObjectName(QStringLiteral("confirmBack"));
        backButton->setShortcut(QKeySequence(Qt::Key_Escape));
        m_primary = new OrvoPrimaryButton(texts.primary, m_controls);
        m_primary->setObjectName(QStringLiteral("confirmAction"));
        m_primary->setShortcut(QKeySequence(Qt::Key_Return));
        buttons->addWidget(backButton);
        buttons->addStretch(1);
        buttons->addWidget(m_primary);
        column->addWidget(m_controls);
        connect(backButton, &QAbstractButton::clicked, this, [back = std::move(back)] { back(); });
        connect(m_primary, &QAbstractButton::clicked, this, [this, confirm = std::move(confirm)] {
            if (m_primary->isEnabled() && !m_busy())
                confirm();
        });
        connect(&state, &WorkspaceStore::changed, this, &StdConfirmationCard::sync);
        sync();
    }

    // While the call runs the sheet stays, whoever asks, and says why.
    bool refusesClose() const override { return m_busy && m_busy(); }

private:
    void sync()
    {
        const bool busy = m_busy();
        m_progress->setVisible(busy);
        m_controls->setVisible(!busy);
        m_primary->setEnabled(m_allowed());
    }

    QPointer<EventsState> m_state;
    std::function<bool()> m_busy;
    std::function<bool()> m_allowed;
    QWidget *m_progress = nullptr;
    QWidget *m_controls = nullptr;
    OrvoPrimaryButton *m_primary = nullptr;
};

// Runs a store operation, then closes its confirmation whatever the outcome.
QCoro::Task<void> stdRunThenClose(QCoro::Task<void> operation, QPointer<SheetHost> sheet,
                                  QPointer<EventStdSection> band)
{
    co_await std::move(operation);
    if (sheet)
        sheet->setRequested(false);
    if (band)
        emit band->sheetEnded();
}

} // namespace std_section_view

using namespace std_section_view;

EventStdSection::EventStdSection(EventsState &state, std::optional<TenantContext> context, TovelImageCache *images,
                                 EventRow event, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_context(std::move(context))
    , m_images(images)
    , m_event(std::move(event))
{
    setObjectName(QStringLiteral("stdSection"));
    setThemedBackground(this, ec::background());
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(24, 0, 24, 16);
    m_column->setSpacing(0);
    const auto ended = [self = QPointer<EventStdSection>(this)] {
        if (self)
            emit self->sheetEnded();
    };
    m_heroSheet = new SheetHost(
        this, state.appState(),
        [this](QDialog &dialog) -> QWidget * {
            if (!m_state)
                return nullptr;
            auto *sheet = new EditStdHeroSheet(*m_state, m_event, m_images, &dialog);
            connect(sheet, &EditStdHeroSheet::closeRequested, this, [this] {
                m_heroSheet->setRequested(false);
                emit sheetEnded();
            });
            return sheet;
        },
        ended);
    m_sendSheet = new SheetHost(
        this, state.appState(), [this](QDialog &dialog) { return confirmation(dialog, Confirm::send); }, ended);
    m_activateSheet = new SheetHost(
        this, state.appState(), [this](QDialog &dialog) { return confirmation(dialog, Confirm::activate); }, ended);
    m_deactivateSheet = new SheetHost(
        this, state.appState(), [this](QDialog &dialog) { return confirmation(dialog, Confirm::deactivate); }, ended);
    connect(&state, &WorkspaceStore::changed, this, &EventStdSection::sync);
    followWorkspaceWrites(state.appState(), this, [this] { rebuild(); });
    rebuild();
}

EventStdSection::~EventStdSection()
{
    if (m_state)
        disconnect(m_state.data(), nullptr, this, nullptr);
}

bool EventStdSection::hasOpenSheet() const
{
    for (const SheetHost *sheet : {m_heroSheet, m_sendSheet, m_activateSheet, m_deactivateSheet}) {
        if (sheet && (sheet->isRequested() || sheet->isShown()))
            return true;
    }
    return false;
}

std_section::Inputs EventStdSection::inputs() const
{
    std_section::Inputs in;
    in.eventStatus = m_event.status;
    if (!m_state)
        return in;
    in.state = m_state->stdState;
    in.memberGuestCount = m_state->guests.size();
    in.legacyGuestCount = m_state->legacyGuests.size();
    in.legacyGuestsWithEmail = m_state->legacyGuestsWithEmailCount();
    return in;
}

void EventStdSection::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    rebuild();
}

QString EventStdSection::textOf(const QString &objectName) const
{
    if (!m_body)
        return {};
    if (auto *label = m_body->findChild<QLabel *>(objectName))
        return label->text();
    if (auto *button = m_body->findChild<QAbstractButton *>(objectName))
        return button->text();
    return {};
}

QAbstractButton *EventStdSection::button(const QString &objectName) const
{
    return m_body ? m_body->findChild<QAbstractButton *>(objectName) : nullptr;
}

bool EventStdSection::readOnly() const
{
    const AppState *app = m_state ? m_state->appState() : nullptr;
    return (m_context && workspaceContextReadOnly(app, *m_context)) || workspaceWritesRefused(app);
}

void EventStdSection::sync()
{
    if (!m_state)
        return;
    if (m_state->selectedEvent && m_state->selectedEvent->id == m_event.id)
        m_event = *m_state->selectedEvent;
    rebuild();
}

void EventStdSection::rebuild()
{
    if (m_body) {
        // Deleted later: a click inside it may be running.
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    const std_section::Inputs in = inputs();
    m_body = std_section::isEnabled(in) ? buildStatusFrame(this) : buildDisabledCard(this);
    m_column->addWidget(m_body);
}

QWidget *EventStdSection::buildDisabledCard(QWidget *parent)
{
    // Half-strength card fill under a dashed rule.
    auto *card = new EventsPanel({ec::surface().atOpacity(0.5), ec::hairline().atOpacity(0.6), 4, true}, parent);
    card->setObjectName(QStringLiteral("stdDisabledCard"));
    auto *outer = new QVBoxLayout(card);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    auto *icon = new QLabel(card);
    setTintedSymbol(icon, QStringLiteral("calendar.badge.clock"), 12, ec::tertiary());
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(stdText(QStringLiteral("// SAVE_THE_DATE"), 10, true, ec::secondary(), card));
    texts->addWidget(stdText(QStringLiteral("Date-hold not enabled for this event."), 10, false, ec::tertiary(), card,
                             QStringLiteral("stdDisabledText")));
    row->addLayout(texts);
    row->addStretch(1);
    if (m_state->isUpdatingStdEnabled) {
        auto *spinner = new PreviewSpinner(card);
        spinner->setObjectName(QStringLiteral("stdEnableProgress"));
        row->addWidget(spinner, 0, Qt::AlignVCenter);
    } else {
        auto *enable = new OrvoSecondaryButton(QStringLiteral("[ ENABLE SAVE-THE-DATE ]"), card);
        enable->setObjectName(QStringLiteral("stdEnable"));
        setWriteControlState(*enable, true, writeRefusalIf(readOnly(), m_state->appState()));
        connect(enable, &QAbstractButton::clicked, this, [this] {
            if (m_state)
                QCoro::connect(m_state->setStdEnabled(m_event.id, true), m_state.data(), [] {});
        });
        row->addWidget(enable, 0, Qt::AlignVCenter);
    }
    outer->addLayout(row);
    // A failed enable says why where the operator pressed it.
    if (m_state->stdError) {
        auto *error = stdText(*m_state->stdError, 9, false, ec::alertRed(), card, QStringLiteral("stdError"));
        error->setWordWrap(true);
        outer->addWidget(error);
    }
    return card;
}

QWidget *EventStdSection::buildStatusFrame(QWidget *parent)
{
    const std_section::Inputs in = inputs();
    const bool lit = std_section::isLegacySent(in) || std_section::isMemberDateHoldLive(in);
    const QString summaryText = std_section::summaryText(in);
    QPointer<EventStdSection> self(this);
    auto summary = [lit, summaryText](QWidget *host) -> QWidget * {
        auto *line = new QWidget(host);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(new EventsDot(lit ? blue() : ec::mutedGrey(), line), 0, Qt::AlignVCenter);
        row->addWidget(stdText(summaryText, 10, false, ec::secondary(), line, QStringLiteral("stdSummary")), 0,
                       Qt::AlignVCenter);
        return line;
    };
    auto content = [self](QWidget *host) -> QWidget * {
        auto *body = new QWidget(host);
        if (!self)
            return body;
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        column->addWidget(self->buildLegacyBlock(body));
        auto *rule = themedPane(ec::hairline().atOpacity(0.4), body);
        rule->setFixedHeight(1);
        column->addWidget(rule);
        column->addWidget(self->buildMemberBlock(body));
        return body;
    };
    return new CollapsibleEventFrame(QStringLiteral("SAVE THE DATE STATUS"), blue(), blue().atOpacity(0.5), m_expanded,
                                     summary, content,
                                     [self](bool expanded) {
                                         if (self)
                                             self->setExpanded(expanded);
                                     },
                                     parent);
}

QWidget *EventStdSection::buildLegacyBlock(QWidget *parent)
{
    const std_section::Inputs in = inputs();
    const bool sent = std_section::isLegacySent(in);
    const bool cancelled = std_section::isCancelled(in);
    std::optional<QString> sentLine = std_section::sentTimeText(in);
    const StdBlock parts = stdBlock(parent, {QStringLiteral("envelope"), QStringLiteral("// LEGACY (EMAIL)"), sent,
                                             std_section::legacyStatusText(in), QStringLiteral("stdLegacyStatus"),
                                             std::move(sentLine), QStringLiteral("legacy:")},
                                    in.state ? std::array{in.state->legacySent, in.state->legacySaved,
                                                          in.state->legacyDismissed}
                                             : std::array<qint64, 3>{});
    QWidget *block = parts.block;
    QVBoxLayout *actions = parts.actions;
    if (m_state->isSendingStd()) {
        actions->addWidget(stdProgressRow(QStringLiteral("SENDING..."), block, QStringLiteral("stdSending")), 0,
                           Qt::AlignRight);
    } else if (!cancelled) {
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        auto *edit = new OrvoSecondaryButton(QStringLiteral("[ EDIT STD ]"), block);
        edit->setObjectName(QStringLiteral("stdEdit"));
        const std::optional<QString> blocked = writeRefusalIf(readOnly(), m_state->appState());
        setWriteControlState(*edit, true,
                             stdOffFor(blocked, m_state->isSavingStdHero(), "The save-the-date's picture is being saved."));
        connect(edit, &QAbstractButton::clicked, this, [this] { m_heroSheet->setRequested(true); });
        auto *send = new OrvoPrimaryButton(std_section::sendButtonText(in), block);
        send->setObjectName(QStringLiteral("stdSend"));
        setWriteControlState(*send, true,
                             stdOffFor(blocked, !std_section::hasLegacyRecipients(in),
                                       "No legacy guest with an e-mail address is waiting for it."));
        connect(send, &QAbstractButton::clicked, this, [this] { m_sendSheet->setRequested(true); });
        buttons->addWidget(edit);
        buttons->addWidget(send);
        actions->addLayout(buttons);
    }
    if (m_state->stdSendFeedback) {
        const QString text = *m_state->stdSendFeedback;
        actions->addWidget(stdText(text, 9, false, event_texts::outcomeColor(text), block,
                                   QStringLiteral("stdSendFeedback")),
                           0, Qt::AlignRight);
    }
    if (m_state->stdError) {
        auto *error = stdText(*m_state->stdError, 9, false, ec::alertRed(), block, QStringLiteral("stdError"));
        error->setWordWrap(true);
        error->setMaximumWidth(360);
        actions->addWidget(error, 0, Qt::AlignRight);
    }
    if (!sent && !std_section::isMemberDateHoldLive(in) && !m_state->isSendingStd()) {
        auto *disable = new QPushButton(QStringLiteral("[ DISABLE ]"), block);
        disable->setObjectName(QStringLiteral("stdDisable"));
        disable->setFlat(true);
        disable->setCursor(Qt::PointingHandCursor);
        disable->setFont(monoFont(9));
        setThemedInk(disable, ec::tertiary());
        // Not again while the switch runs: a second press would only repeat it.
        setWriteControlState(*disable, true,
                             stdOffFor(writeRefusalIf(readOnly(), m_state->appState()), m_state->isUpdatingStdEnabled,
                                       "The save-the-date is being switched."));
        connect(disable, &QAbstractButton::clicked, this, [this] {
            if (m_state)
                QCoro::connect(m_state->setStdEnabled(m_event.id, false), m_state.data(), [] {});
        });
        actions->addWidget(disable, 0, Qt::AlignRight);
    }
    actions->addStretch(1);
    return block;
}

QWidget *EventStdSection::buildMemberBlock(QWidget *parent)
{
    const std_section::Inputs in = inputs();
    const bool live = std_section::isMemberDateHoldLive(in);
    const bool cancelled = std_section::isCancelled(in);
    const StdBlock parts = stdBlock(parent, {QStringLiteral("iphone"), QStringLiteral("// ORVO_APP"), live,
                                             std_section::memberStatusText(in), QStringLiteral("stdMemberStatus"),
                                             std::nullopt, QStringLiteral("member:")},
                                    in.state ? std::array{in.state->memberSent, in.state->memberSaved,
                                                          in.state->memberDismissed}
                                             : std::array<qint64, 3>{});
    QWidget *block = parts.block;
    QVBoxLayout *actions = parts.actions;
    if (m_state->isActivatingStdMembers()) {
        actions->addWidget(stdProgressRow(live ? QStringLiteral("DEACTIVATING...") : QStringLiteral("ACTIVATING..."),
                                          block, QStringLiteral("stdActivating")),
                           0, Qt::AlignRight);
    } else if (!cancelled) {
        if (live) {
            auto *deactivate = new OrvoSecondaryButton(QStringLiteral("[ DEACTIVATE SAVE-THE-DATE ]"), block);
            deactivate->setObjectName(QStringLiteral("stdDeactivate"));
            setWriteControlState(*deactivate, true, writeRefusalIf(readOnly(), m_state->appState()));
            connect(deactivate, &QAbstractButton::clicked, this, [this] { m_deactivateSheet->setRequested(true); });
            actions->addWidget(deactivate, 0, Qt::AlignRight);
        } else {
            auto *activate = new OrvoPrimaryButton(QStringLiteral("[ ACTIVATE SAVE-THE-DATE ]"), block);
            activate->setObjectName(QStringLiteral("stdActivate"));
            setWriteControlState(*activate, true,
                                 stdOffFor(writeRefusalIf(readOnly(), m_state->appState()), std_section::memberCount(in) == 0,
                                           "No Orvo member is on the guest list yet."));
            connect(activate, &QAbstractButton::clicked, this, [this] { m_activateSheet->setRequested(true); });
            actions->addWidget(activate, 0, Qt::AlignRight);
        }
    }
    if (m_state->stdMemberFeedback) {
        const QString text = *m_state->stdMemberFeedback;
        actions->addWidget(stdText(text, 9, false, event_texts::outcomeColor(text), block,
                                   QStringLiteral("stdMemberFeedback")),
                           0, Qt::AlignRight);
    }
    actions->addStretch(1);
    return block;
}

QWidget *EventStdSection::confirmation(QDialog &dialog, Confirm kind)
{
    if (!m_state)
        return nullptr;
    const std_section::Inputs in = inputs();
    QPointer<EventStdSection> self(this);
    QPointer<EventsState> state(m_state);
    const QUuid eventId = m_event.id;
    StdConfirmationCard::Texts texts;
    std::function<bool()> busy;
    std::function<bool()> allowed = [] { return true; };
    SheetHost *sheet = nullptr;
    std::function<QCoro::Task<void>()> operation;
    switch (kind) {
    case Confirm::send:
        texts = {std_section::sendTitle(in), blue(), std_section::sendBody(in), QStringLiteral("SENDING..."),
                 std_section::sendButtonText(in), 420};
        busy = [state] { return state && state->isSendingStd(); };
        allowed = [self] { return self && std_section::pendingRecipientCount(self->inputs()) > 0; };
        sheet = m_sendSheet;
        operation = [state, eventId] { return state->sendStd(eventId); };
        break;
    case Confirm::activate:
        texts = {QStringLiteral("ACTIVATE SAVE-THE-DATE"), blue(), std_section::activateBody(in),
                 QStringLiteral("ACTIVATING..."), QStringLiteral("[ ACTIVATE SAVE-THE-DATE ]"), 440};
        busy = [state] { return state && state->isActivatingStdMembers(); };
        allowed = [self] { return self && std_section::memberCount(self->inputs()) > 0; };
        sheet = m_activateSheet;
        operation = [state, eventId] { return state->activateStdMembers(eventId); };
        break;
    case Confirm::deactivate:
        texts = {QStringLiteral("DEACTIVATE SAVE-THE-DATE"), ec::amber(), std_section::deactivateBody(),
                 QStringLiteral("DEACTIVATING..."), QStringLiteral("[ DEACTIVATE ]"), 440};
        busy = [state] { return state && state->isActivatingStdMembers(); };
        sheet = m_deactivateSheet;
        operation = [state, eventId] { return state->deactivateStdMembers(eventId); };
        break;
    }
    QPointer<SheetHost> weakSheet(sheet);
    return new StdConfirmationCard(
        *m_state, texts, busy, allowed,
        [self, weakSheet] {
            if (weakSheet)
                weakSheet->setRequested(false);
            if (self)
                emit self->sheetEnded();
        },
        [state, weakSheet, operation, self] {
            if (!state)
                return;
            QCoro::connect(stdRunThenClose(operation(), weakSheet, self), state.data(), [] {});
        },
        &dialog);
}

} // namespace orvo
