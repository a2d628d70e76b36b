/*
 * Builds the panel that confirms cancelling a call sheet and keeps it in step with CallSheetState.
 * The reason, the error and the running flag live in that state, while the panel itself remembers
 * whether confirm was pressed. Confirming starts the cancellation and does not wait for it here;
 * its progress comes back through the state's changed signal, which runs refresh. Keeping the
 * sheet just clears a flag in the state and announces it.
 */
#include "publishing/callsheets/views/CallSheetCancelSheet.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "publishing/callsheets/CallSheetState.h"
#include "workspace/WorkspaceWrites.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

CallSheetCancelSheet::CallSheetCancelSheet(CallSheetState &state, TenantContext context, AppState *app, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_context(std::move(context))
    , m_app(app)
{
    setObjectName(QStringLiteral("CallSheetCancelSheet"));
    setMinimumWidth(420);
    resize(480, sizeHint().height());
    setThemedBackground(this, palette::entry(palette::Name::canvas));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);
    column->addWidget(themedLabel(QStringLiteral("CANCEL SHEET"), withTracking(monoFont(11, FontWeight::Bold), 0.5),
                                  palette::entry(palette::Name::textSecondary), this));
    QLabel *explanation =
        themedLabel(QStringLiteral("Cancelling revises the sheet and marks everyone behind. The public page will say so "
                                   "in words. You can email the crew next."),
                    interFont(13), palette::entry(palette::Name::textPrimary), this);
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    auto *reason = new LORLabeledField(QStringLiteral("Reason, for your records"),
                                       QStringLiteral("Optional. Never shown as a banner."), false, this);
    m_reason = reason->field();
    // The reason is read from the state and written back on each edit, so a panel built again on
    // the same state starts with what was typed.
    reason->setText(m_state.cancelReason);
    connect(reason, &LORLabeledField::textEdited, this, [this](const QString &text) { m_state.cancelReason = text; });
    column->addWidget(reason);
    m_error = themedLabel({}, interFont(12), palette::entry(palette::Name::warning), this);
    m_error->setWordWrap(true);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_error);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_keep = new OrvoSecondaryButton(QStringLiteral("[ KEEP SHEET ]"), this);
    m_confirm = new OrvoPrimaryButton(QStringLiteral("[ CANCEL SHEET ]"), this);
    buttons->addWidget(m_keep);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);
    connect(m_keep, &QAbstractButton::clicked, this, [this] {
        // Checked in the handler as well as through the button's look, so a click during a running
        // cancellation changes nothing.
        if (m_state.cancelling)
            return;
        m_state.showCancel = false;
        emit m_state.changed();
    });
    connect(m_confirm, &QAbstractButton::clicked, this, [this] {
        if (m_state.cancelling)
            return;
        // Lets refresh show errors from now on; one that was already in the state when the panel
        // opened stays hidden.
        m_pressed = true;
        // Drops the last attempt's error, so a retry does not show it again.
        m_state.error.reset();
        // The continuation is tied to the state, not to this panel, and does nothing: the result
        // is read from the state in refresh.
        QPointer<CallSheetState> store(&m_state);
        QCoro::connect(m_state.cancel(m_context.tenantId), store.data(), [] {});
    });
    connect(&m_state, &CallSheetState::changed, this, &CallSheetCancelSheet::refresh);
    followWorkspaceWrites(m_app, this, [this] { refresh(); });
    // Sets button text, enabled state and error visibility once, before any signal has arrived.
    refresh();
}

void CallSheetCancelSheet::refresh()
{
    const bool running = m_state.cancelling;
    // Off saying why while the cancellation is out, as every sheet's way out is.
    holdSheetOpenWhileSending({m_keep}, running);
    m_confirm->setText(running ? QStringLiteral("[ CANCELLING\u2026 ]") : QStringLiteral("[ CANCEL SHEET ]"));
    const std::optional<QString> refusal = m_state.authorRefusal();
    // A refusal to author blocks confirm even when nothing is running, and its sentence becomes
    // the tooltip; without one the tooltip is cleared.
    m_confirm->setEnabled(!running && !refusal);
    m_confirm->setToolTip(refusal ? plainToolTip(*refusal) : QString());
    // All three must hold: confirm was pressed here, the run is over, and it left an error. While
    // a retry runs the label is emptied and hidden.
    const bool failed = m_pressed && !running && m_state.error.has_value();
    m_error->setText(failed ? *m_state.error : QString());
    m_error->setVisible(failed);
}

QString CallSheetCancelSheet::errorText() const
{
    // isHidden() reports the label's own flag, so the text is returned even while the panel around
    // it is not on screen.
    return m_error->isHidden() ? QString() : m_error->text();
}

bool CallSheetCancelSheet::refusesClose() const
{
    // True from the start of the cancellation until the state clears the flag, the same flag that
    // locks both buttons.
    return m_state.cancelling;
}

} // namespace orvo
