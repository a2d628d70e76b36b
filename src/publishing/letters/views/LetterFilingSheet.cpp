/*
 * Asks the operator to confirm withdrawing, archiving or deleting the selected letter. The kind
 * given at construction settles the wording, the extra row, the button style and which store call
 * the confirm button starts. The reason typed and the running flags live in the store; the sheet
 * rereads them in refresh, which runs once at the end of construction, on each store change and
 * through the workspace writes hook. The sheet never closes itself: cancelling asks the store to
 * dismiss it.
 */
#include "publishing/letters/views/LetterFilingSheet.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialPlainField.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "publishing/letters/PublishingState.h"
#include "workspace/WorkspaceWrites.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace {

// The wording for one kind; confirm and busy are two captions of the same button, swapped by
// refresh.
struct FilingTexts
{
    QString title;
    QString explanation;
    QString confirm;
    QString busy;
};

FilingTexts filingTexts(LetterFilingSheet::Kind kind)
{
    switch (kind) {
    case LetterFilingSheet::Kind::withdraw:
        return {QStringLiteral("WITHDRAW LETTER"),
                QStringLiteral("Withdrawing is permanent. Anyone checking the link will be told the letter was "
                               "withdrawn, and it cannot be sent again or amended. The reason stays internal."),
                QStringLiteral("[ WITHDRAW ]"), QStringLiteral("[ WITHDRAWING\u2026 ]")};
    case LetterFilingSheet::Kind::archive:
        return {QStringLiteral("ARCHIVE LETTER"),
                QStringLiteral("The letter moves to the archive and leaves the live list. It can be restored. A "
                               "showroom that scans the QR still sees that it is expired or withdrawn."),
                QStringLiteral("[ ARCHIVE ]"), QStringLiteral("[ ARCHIVING\u2026 ]")};
    // Leaves the switch for the delete wording below, so every path returns a full set of texts.
    case LetterFilingSheet::Kind::remove:
        break;
    }
    return {QStringLiteral("DELETE LETTER"),
            QStringLiteral("This letter disappears from your lists and from Orvo ID. Anyone scanning the QR sees the "
                           "same Not Found page as a bad link. This cannot be undone."),
            QStringLiteral("[ DELETE ]"), QStringLiteral("[ DELETING\u2026 ]")};
}

} // namespace

LetterFilingSheet::LetterFilingSheet(Kind kind, PublishingState &state, TenantContext context, AppState *app,
                                     QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_state(state)
    , m_context(std::move(context))
    , m_app(app)
{
    setObjectName(QStringLiteral("LetterFilingSheet"));
    setFixedWidth(420);
    setThemedBackground(this, palette::entry(palette::Name::canvas));
    const FilingTexts texts = filingTexts(kind);
    const DynamicColor red = palette::entry(palette::Name::danger);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);
    m_title = themedLabel(texts.title, withTracking(monoFont(11, FontWeight::Bold), 0.5),
                          kind == Kind::remove ? red : palette::entry(palette::Name::textSecondary), this);
    column->addWidget(m_title);
    QLabel *explanation = themedLabel(texts.explanation, interFont(13), palette::entry(palette::Name::textPrimary), this);
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    // The reason field is made for a withdrawal only, which is why refresh tests m_reason before
    // using it.
    if (kind == Kind::withdraw) {
        auto *reason = new QVBoxLayout;
        reason->setSpacing(2);
        reason->addWidget(themedLabel(QStringLiteral("INTERNAL REASON"), withTracking(monoFont(10, FontWeight::Bold), 0.5),
                                      palette::entry(palette::Name::textSecondary), this));
        m_reason = new QLineEdit(this);
        m_reason->setPlaceholderText(QStringLiteral("Optional \u2014 never shown publicly"));
        applyEditorialPlainFieldStyle(m_reason);
        m_reason->setText(m_state.filing().revokeReason);
        // textEdited fires for typing but not for setText, so the text refresh writes into the
        // field is not sent back to the store.
        connect(m_reason, &QLineEdit::textEdited, this, [this](const QString &text) { m_state.setRevokeReason(text); });
        reason->addWidget(m_reason);
        column->addLayout(reason);
    } else if (kind == Kind::remove) {
        column->addWidget(themedLabel(QStringLiteral("THIS ACTION CANNOT BE UNDONE"),
                                      withTracking(monoFont(10, FontWeight::Bold), 0.5), red, this));
    }
    const SheetButtonRow buttons = sheetButtonRow(this, SheetButtonsPlacement::trailing, {});
    m_cancel = buttons.cancel;
    // Archiving gets the ordinary button because it can be restored; withdrawing and deleting,
    // both permanent, get the destructive one.
    if (kind == Kind::archive)
        m_confirm = new OrvoPrimaryButton(texts.confirm, this);
    else
        m_confirm = new OrvoDestructiveButton(texts.confirm, this);
    buttons.row->addWidget(m_confirm);
    column->addLayout(buttons.row);

    // Cancel does nothing while the action is running, so the confirmation stays up until the
    // store has finished.
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (!busy())
            m_state.dismissConfirmations();
    });
    connect(m_confirm, &QAbstractButton::clicked, this, [this] {
        // A second click during a run, or a click with no letter selected, starts nothing.
        if (busy() || !m_state.selectedCredentialId)
            return;
        QPointer<PublishingState> store(&m_state);
        // Only the chosen branch is evaluated, so exactly one action starts. Each acts on the
        // store's current selection, not on a letter kept by the sheet.
        QCoro::Task<void> running = m_kind == Kind::withdraw  ? m_state.withdrawSelected(m_context)
                                    : m_kind == Kind::archive ? m_state.setSelectedArchived(true, m_context)
                                                              : m_state.deleteSelected(m_context);
        // The task is tied to the store rather than to the sheet, and its callback is empty:
        // progress reaches the sheet through the store's changed signal and refresh.
        QCoro::connect(std::move(running), store.data(), [] {});
    });
    connect(&m_state, &PublishingState::changed, this, &LetterFilingSheet::refresh);
    followWorkspaceWrites(m_app, this, [this] { refresh(); });
    // Must come after both buttons exist, since refresh uses them. It also sets the confirm
    // button's first enabled state and tooltip.
    refresh();
}

bool LetterFilingSheet::busy() const
{
    // Withdrawing has its own flag, while archiving and deleting share one, so either of those two
    // running makes a sheet of either kind busy.
    return m_kind == Kind::withdraw ? m_state.filing().revoking : m_state.filing().filing;
}

void LetterFilingSheet::refresh()
{
    const bool running = busy();
    const FilingTexts texts = filingTexts(m_kind);
    m_confirm->setText(running ? texts.busy : texts.confirm);
    // The session's access now, not the flag the sheet was opened with.
    const std::optional<QString> refusal = workspaceWritesRefused(m_app, m_context)
                                               ? std::optional(workspaceWriteRefusalSentence(m_app, m_context).value_or(
                                                     workspaceWriteRefusalText(WorkspaceWriteRefusal::readOnly)))
                                               : std::nullopt;
    // A refusal always carries a text, falling back to the read-only wording when no sentence is
    // given, so testing the optional is enough. Once writes are allowed again the tooltip is
    // emptied.
    m_confirm->setEnabled(!running && !refusal);
    m_confirm->setToolTip(refusal.value_or(QString()));
    holdSheetOpenWhileSending({m_cancel}, running);
    // Written only when the texts differ, because setText moves the cursor to the end. While the
    // operator types and the store holds the same text, the field is left alone; a reason changed
    // elsewhere still shows up here.
    if (m_reason && m_reason->text() != m_state.filing().revokeReason)
        m_reason->setText(m_state.filing().revokeReason);
}

QString LetterFilingSheet::titleText() const
{
    return m_title->text();
}

} // namespace orvo
