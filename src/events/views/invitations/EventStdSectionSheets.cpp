// The save-the-date band's confirmations (send, activate, deactivate): a
// card that follows its call's busy flag and closes once the call ends.
#include "events/views/invitations/EventStdSection.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/WriteControl.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "events/EventsState.h"
#include "events/preview/views/PreviewSpinner.h"
#include "events/views/EventsViewKit.h"
#include "events/views/invitations/StdSectionKit.h"
#include "workspace/WorkspaceWrites.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace std_section_view {

namespace ec = events_colors;

// A confirmation of the section that follows its busy flag: while the call
// runs its controls give way to a progress row.
class StdConfirmationCard final : public QWidget, public SheetLock
{
public:
    // The fixed part of a card: its wording, title colour and width are read once while it is
    // built. Whatever can change while it is open comes through the functions passed beside it.
    struct Texts
    {
        QString title;
        DynamicColor titleColor;
        QString body;
        QString busyCaption;
        QString primary;
        int width = 420;
    };

    // `offWhy` names why its call cannot be made now (the workspace's block,
    // nobody to send to); none: it may.
    StdConfirmationCard(EventsState &state, Texts texts, std::function<bool()> busy,
                        std::function<std::optional<QString>()> offWhy, std::function<void()> back,
                        std::function<void()> confirm, QWidget *parent)
        : QWidget(parent)
        , m_state(&state)
        , m_busy(std::move(busy))
        , m_offWhy(std::move(offWhy))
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
        // The progress row and the button row are both built now and stay for the card's life;
        // sync() shows one and hides the other. Keeping them avoids deleting a button from within
        // its own click.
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
        // Qt does not fire the shortcuts of a hidden widget, so Escape and Return do nothing here
        // while the progress row has taken the buttons' place.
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
            // The busy flag is asked again at the click, because the buttons leave the screen only
            // at the next sync(). A second press in between therefore starts no second call.
            if (m_primary->isEnabled() && !m_busy())
                confirm();
        });
        connect(&state, &WorkspaceStore::changed, this, &StdConfirmationCard::sync);
        followWorkspaceWrites(state.appState(), this, [this] { sync(); });
        // Needed before the card is first shown: without it both rows would be visible and the
        // primary button would ignore a reason that already holds.
        sync();
    }

    // While the call runs the sheet stays, whoever asks, and says why.
    bool refusesClose() const override { return m_busy && m_busy(); }

private:
    void sync()
    {
        // Both functions are asked anew on each change and nothing is remembered, so a call that
        // was started elsewhere also switches this card to its progress row.
        const bool busy = m_busy();
        m_progress->setVisible(busy);
        m_controls->setVisible(!busy);
        // No reason means the action is allowed; a reason both turns the button off and travels
        // with it as the explanation.
        const std::optional<QString> why = m_offWhy();
        setWriteControlState(*m_primary, !why, why);
    }

    QPointer<EventsState> m_state;
    // These two are called for as long as the card lives, perhaps after the section or store they
    // ask about has gone, so confirmation() builds them on QPointers.
    std::function<bool()> m_busy;
    std::function<std::optional<QString>()> m_offWhy;
    QWidget *m_progress = nullptr;
    QWidget *m_controls = nullptr;
    OrvoPrimaryButton *m_primary = nullptr;
};

// Runs a store operation, then closes its confirmation whatever the outcome.
QCoro::Task<void> stdRunThenClose(QCoro::Task<void> operation, QPointer<SheetHost> sheet,
                                  QPointer<EventStdSection> band)
{
    // The sheet and the band can both be destroyed while the operation is suspended, so they are
    // tested only after it resumes. The parameters are taken by value for the same reason:
    // references could dangle by then.
    co_await std::move(operation);
    if (sheet)
        sheet->setRequested(false);
    if (band)
        emit band->sheetEnded();
}

} // namespace std_section_view

using namespace std_section_view;

QWidget *EventStdSection::confirmation(QDialog &dialog, Confirm kind)
{
    if (!m_state)
        return nullptr;
    // This snapshot fixes the wording for the card's life. Whether the action is allowed is worked
    // out from a fresh inputs() each time, so the button follows the guest list while the text
    // stays as it was opened.
    const std_section::Inputs in = inputs();
    QPointer<EventStdSection> self(this);
    QPointer<EventsState> state(m_state);
    // Copied so that the operation needs only the store and this id, not a section that is still
    // alive.
    const QUuid eventId = m_event.id;
    StdConfirmationCard::Texts texts;
    std::function<bool()> busy;
    // Off while the workspace refuses changes, then for the call's own reason.
    const auto offFor = [self, state](std::function<std::optional<QString>()> own) {
        // Reasons are tried in order: the workspace's refusal first, then the call's own. With the
        // section or store gone there is none to give. The test of self also protects the own
        // reasons, which use it unchecked.
        return [self, state, own = std::move(own)]() -> std::optional<QString> {
            if (!self || !state)
                return std::nullopt;
            if (std::optional<QString> blocked = writeRefusalIf(self->readOnly(), state->appState()))
                return blocked;
            return own ? own() : std::nullopt;
        };
    };
    // Deactivation keeps this default, so only the workspace can hold it back; the empty function
    // passed here is what the test of own above caters for. The other two kinds replace it in the
    // switch.
    std::function<std::optional<QString>()> offWhy = offFor({});
    SheetHost *sheet = nullptr;
    std::function<QCoro::Task<void>()> operation;
    switch (kind) {
    case Confirm::send:
        texts = {std_section::sendTitle(in), blue(), std_section::sendBody(in), QStringLiteral("SENDING..."),
                 std_section::sendButtonText(in), 420};
        // A store that is gone counts as not busy, so the card's refusal to close cannot outlast
        // it.
        busy = [state] { return state && state->isSendingStd(); };
        // With 3 recipients pending there is no reason and the button works. Once the count is 0
        // the text comes back and turns it off, even if the card was opened earlier.
        offWhy = offFor([self]() -> std::optional<QString> {
            if (std_section::pendingRecipientCount(self->inputs()) > 0)
                return std::nullopt;
            return QStringLiteral("Every legacy guest on the list has been e-mailed it.");
        });
        sheet = m_sendSheet;
        operation = [state, eventId] { return state->sendStd(eventId); };
        break;
    case Confirm::activate:
        texts = {QStringLiteral("ACTIVATE SAVE-THE-DATE"), blue(), std_section::activateBody(in),
                 QStringLiteral("ACTIVATING..."), QStringLiteral("[ ACTIVATE SAVE-THE-DATE ]"), 440};
        busy = [state] { return state && state->isActivatingStdMembers(); };
        offWhy = offFor([self]() -> std::optional<QString> {
            if (std_section::memberCount(self->inputs()) > 0)
                return std::nullopt;
            return QStringLiteral("No member is on the guest list.");
        });
        sheet = m_activateSheet;
        // Only stored here: the task is created when the operator confirms, so opening the card
        // and going back makes no call.
        operation = [state, eventId] { return state->activateStdMembers(eventId); };
        break;
    case Confirm::deactivate:
        texts = {QStringLiteral("DEACTIVATE SAVE-THE-DATE"), ec::amber(), std_section::deactivateBody(),
                 QStringLiteral("DEACTIVATING..."), QStringLiteral("[ DEACTIVATE ]"), 440};
        // The same flag as for activation, since the store reports both directions of the member
        // switch through it.
        busy = [state] { return state && state->isActivatingStdMembers(); };
        sheet = m_deactivateSheet;
        operation = [state, eventId] { return state->deactivateStdMembers(eventId); };
        break;
    }
    QPointer<SheetHost> weakSheet(sheet);
    return new StdConfirmationCard(
        *m_state, texts, busy, offWhy,
        [self, weakSheet] {
            if (weakSheet)
                weakSheet->setRequested(false);
            if (self)
                emit self->sheetEnded();
        },
        [state, weakSheet, operation, self] {
            if (!state)
                return;
            // The task hangs on the store, not on the card, and captures nothing of the card.
            // stdRunThenClose() withdraws the sheet at the end, which by then no longer refuses to
            // close if the busy flag has dropped.
            QCoro::connect(stdRunThenClose(operation(), weakSheet, self), state.data(), [] {});
        },
        &dialog);
}

} // namespace orvo
