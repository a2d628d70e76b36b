/*
 * Lays out one loan movement for a last look and hands the send to SamplesState. The constructor
 * builds the page once from its own copies of the draft and loan, so the unit lists and
 * explanatory lines never change afterwards. What can change lives in the state: typing a note or
 * picking a hold kind writes there, and sync reads busy, pending and hold kind back from there. An
 * owner can ask shows whether the page still fits, and build another if not. The same pending test
 * that turns the confirm into a retry also makes the sheet refuse to close.
 */
#include "samples/views/loans/SamplesMovementReview.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "platform/json/UuidText.h"
#include "samples/SamplesState.h"
#include "samples/records/SamplesLabels.h"
#include "samples/views/areas/SamplesAreaParts.h"
#include "samples/views/areas/SamplesAreaWidgets.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

using samples_area::label;

namespace {

// The hold kinds, in the picker's order: value, label.
const QList<std::pair<QString, QString>> &holdKinds()
{
    // Built on the first call and kept for the program's life, which is why a reference can be
    // returned. The first entry doubles as the fallback: an unknown or empty value shows as
    // Damage.
    static const QList<std::pair<QString, QString>> kinds{{QStringLiteral("damage"), QStringLiteral("Damage")},
                                                          {QStringLiteral("discrepancy"), QStringLiteral("Discrepancy")},
                                                          {QStringLiteral("loss"), QStringLiteral("Loss")}};
    return kinds;
}

// Kinds for which the page may say that it continues an open manifest. The agency kind is left out
// because it has a paragraph of its own.
bool manifestKind(const QString &kind)
{
    return kind == QLatin1String("dispatch") || kind == QLatin1String("return");
}

// Collects the ids into a set so that the constructor can test each unit of the loan with one
// lookup; a repeated id counts once.
QSet<QUuid> movingIds(const SamplesMovementDraft &draft)
{
    QSet<QUuid> ids;
    for (const SamplesMovementUnit &unit : draft.units)
        ids.insert(unit.id);
    return ids;
}

} // namespace

// The note field and the hold picker are created for some kinds only and otherwise stay null, so
// code that touches m_note or m_holdKind has to test them first.
SamplesMovementReview::SamplesMovementReview(SamplesState &state, SamplesMovementDraft draft, SamplesLoan loan,
                                             QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_draft(std::move(draft))
    , m_loan(std::move(loan))
{
    setObjectName(QStringLiteral("movementReview"));
    setThemedBackground(this, palette::entry(palette::Name::canvas));
    // As wide as the console's other sheets, and tall enough for a short
    // review without scrolling.
    setMinimumSize(560, 480);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    const QString kind = m_draft.kind;
    const QString named = samplesMovementKindLabel(kind).toLower();
    const SheetHeader header = sheetHeader(QStringLiteral("SAMPLES \u00b7 LOANS"), QStringLiteral("Review ") + named, this);
    header.widget->setContentsMargins(24, 20, 20, 12);
    m_close = header.close;
    connect(m_close, &QToolButton::clicked, this, [this] {
        if (!m_state)
            return;
        // The lock is asked before the draft is cancelled. In the other order a movement that is
        // out or unconfirmed could be dropped by the close symbol. A window that is not a dialog
        // with a sheet host skips this test and cancels directly.
        if (QDialog *dialog = qobject_cast<QDialog *>(window()); dialog && SheetHost::of(*dialog)
            && SheetHost::of(*dialog)->refuseCloseIfLocked())
            return;
        m_state->cancelMovement();
    });
    outer->addWidget(header.widget);
    outer->addWidget(themedDivider(this));
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("movementReviewScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    setThemedBackground(scroll->viewport(), palette::entry(palette::Name::canvas));
    outer->addWidget(scroll, 1);
    auto *page = new QWidget(scroll);
    scroll->setWidget(page);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 16, 24, 20);
    column->setSpacing(16);

    column->addWidget(label(QStringLiteral("These physical units will move. The server records you as the operator "
                                           "when you confirm."),
                            interFont(12), palette::Name::textPrimary, page));
    // Chosen once, at construction. A draft that gains an observed time later no longer matches in
    // shows, which lets the owner replace the page with one that states the time.
    column->addWidget(label(m_draft.observedAt ? QStringLiteral("Observed ") + samplesTimeLabel(m_draft.observedAt)
                                                     + QStringLiteral(". A retry uses this same time.")
                                               : QStringLiteral("The observed time is taken from this desk when you "
                                                                "confirm."),
                            interFont(12), palette::Name::textPrimary, page, QStringLiteral("movementObserved")));
    // Both conditions count: a dispatch without a manifest id gets no such line, and neither does
    // a hold that has one.
    if (m_draft.manifestId && manifestKind(kind))
        column->addWidget(label(QStringLiteral("This continues the open ") + named + QStringLiteral(" manifest."),
                                interFont(12), palette::Name::textPrimary, page, QStringLiteral("movementContinues")));
    if (kind == QLatin1String("agency"))
        column->addWidget(label(QStringLiteral("The return manifest is already confirmed. This records the supplier "
                                               "receiving these units. It does not open another return."),
                                interFont(12), palette::Name::textPrimary, page, QStringLiteral("movementAgency")));

    for (const SamplesMovementUnit &unit : m_draft.units) {
        auto *entry = new QWidget(page);
        entry->setObjectName(QStringLiteral("movingUnit"));
        auto *lines = new QVBoxLayout(entry);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        lines->addWidget(label(unit.pieceName + QStringLiteral(" · ") + unit.size.value_or(QStringLiteral("No size")),
                               interFont(13, FontWeight::Bold), palette::Name::textPrimary, entry));
        lines->addWidget(label(samplesStatusLabel(unit.phase) + QStringLiteral(" · ") + samplesDayLabel(unit.collectOn)
                                   + QStringLiteral(" – ") + samplesDayLabel(unit.returnOn),
                               interFont(12), palette::Name::textPrimary, entry));
        column->addWidget(entry);
    }
    // Splits the loan by unit id. With units A, B and C on the loan and only B in the draft, A and
    // C are listed as staying, in the loan's own order.
    const QSet<QUuid> moving = movingIds(m_draft);
    QList<SamplesLoanUnit> staying;
    for (const SamplesLoanUnit &unit : m_loan.units) {
        if (!moving.contains(unit.unitId))
            staying.append(unit);
    }
    if (staying.isEmpty()) {
        column->addWidget(label(QStringLiteral("Every unit on this loan is in this review."), interFont(12),
                                palette::Name::textPrimary, page, QStringLiteral("movementAllUnits")));
    } else {
        column->addWidget(label(QStringLiteral("These stay on the loan:"), interFont(12, FontWeight::Bold),
                                palette::Name::textPrimary, page));
        // Each with its size, as the moving units have: two units of one
        // piece are otherwise the same line.
        for (const SamplesLoanUnit &unit : staying)
            column->addWidget(label(unit.pieceName.value_or(QStringLiteral("Piece")) + QStringLiteral(" · ")
                                        + unit.size.value_or(QStringLiteral("No size")) + QStringLiteral(" · ")
                                        + samplesStatusLabel(unit.phase),
                                    interFont(12), palette::Name::textPrimary, page, QStringLiteral("stayingUnit")));
    }

    // Captures the constructor's locals by reference, which works because it is called only within
    // the constructor. The slot connected inside outlives that call and therefore captures just
    // this.
    const auto noteField = [&] {
        auto *box = new QWidget(page);
        auto *lines = new QVBoxLayout(box);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(6);
        lines->addWidget(label(QStringLiteral("NOTE"), withTracking(monoFont(9), 0.8), palette::Name::textSecondary, box));
        m_note = new QLineEdit(m_draft.note, box);
        m_note->setObjectName(QStringLiteral("movementNote"));
        m_note->setAccessibleName(QStringLiteral("Note"));
        m_note->setMaximumWidth(480);
        lines->addWidget(m_note);
        // textEdited fires for the user's typing, not for setText. The text goes to the state's
        // draft; m_draft.note keeps the value the page was built with.
        connect(m_note, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (m_state)
                m_state->setMovementNote(text);
        });
        column->addWidget(box);
    };
    if (kind == QLatin1String("hold")) {
        auto *picker = new QHBoxLayout;
        picker->setSpacing(10);
        picker->addWidget(label(QStringLiteral("Exception"), interFont(12), palette::Name::textPrimary, page));
        m_holdKind = new QComboBox(page);
        m_holdKind->setObjectName(QStringLiteral("holdKind"));
        m_holdKind->setAccessibleName(QStringLiteral("Exception"));
        for (const auto &[value, text] : holdKinds())
            m_holdKind->addItem(text, value);
        // findData gives -1 for a value not in the list, and max turns that into 0. A draft
        // holding "loss" selects index 2, an unknown value index 0.
        m_holdKind->setCurrentIndex(std::max(0, m_holdKind->findData(m_draft.holdKind)));
        // activated is emitted for a user's choice only, so sync can set the index without writing
        // it back into the draft.
        connect(m_holdKind, &QComboBox::activated, this, [this](int index) {
            if (m_state)
                m_state->setMovementHoldKind(m_holdKind->itemData(index).toString());
        });
        picker->addWidget(m_holdKind);
        picker->addStretch(1);
        column->addLayout(picker);
        noteField();
    } else if (kind == QLatin1String("loss")) {
        noteField();
        column->addWidget(label(QStringLiteral("A loss while the unit is still away is not a return and does not put "
                                               "it back in stock."),
                                interFont(12), palette::Name::textPrimary, page, QStringLiteral("movementLoss")));
    }

    auto *buttons = new QWidget(page);
    // Across the sheet: the confirm at its trailing edge.
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    m_cancel = new OrvoSecondaryButton(QStringLiteral("[ CANCEL ]"), buttons);
    m_cancel->setObjectName(QStringLiteral("cancelMovement"));
    const bool destructive = kind == QLatin1String("hold") || kind == QLatin1String("loss");
    // The two button classes are unrelated pointer types to the conditional operator, so both are
    // cast to their common base. The text is left empty here because sync sets it.
    m_confirm = destructive ? static_cast<DeskButtonChrome *>(new OrvoDestructiveButton({}, buttons))
                            : static_cast<DeskButtonChrome *>(new OrvoPrimaryButton({}, buttons));
    m_confirm->setObjectName(QStringLiteral("confirmMovement"));
    row->addWidget(m_cancel);
    row->addStretch(1);
    row->addWidget(m_confirm);
    column->addWidget(buttons);
    column->addStretch(1);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (m_state)
            m_state->cancelMovement();
    });
    // The click starts the coroutine and returns at once. Progress shows through later sync calls,
    // not through the empty callback.
    connect(m_confirm, &QAbstractButton::clicked, this, [this] { QCoro::connect(confirm(), this, [] {}); });
    // Has to come last, as it needs the buttons and any picker or note field to exist. No refusal
    // is known yet; one arrives with a later sync call.
    sync(std::nullopt);
}

// Compares what the constructor turned into fixed text. Note and hold kind are left out on
// purpose: the page writes them itself, and comparing them would make it look outdated after the
// first typed letter. The sent flag is left out too, since sync follows it in place.
bool SamplesMovementReview::shows(const SamplesMovementDraft &draft, const SamplesLoan &loan) const
{
    return draft.loanId == m_draft.loanId && draft.kind == m_draft.kind && draft.units == m_draft.units
        && draft.observedAt == m_draft.observedAt && draft.manifestId == m_draft.manifestId && loan == m_loan;
}

// Without a state nothing can be in progress, so the sheet may close. The null test also has to
// come first because pending dereferences m_state.
bool SamplesMovementReview::refusesClose() const
{
    return m_state && (m_state->busy() || pending());
}

// Meaningful while refusesClose is true. Busy is tested first, so a running send reads as still
// working and the retry text appears only once the desk is idle again.
QString SamplesMovementReview::closeRefusal() const
{
    if (m_state && m_state->busy())
        return QString::fromUtf8(kStillWorkingText);
    return QStringLiteral("This movement was sent and is not confirmed yet. Retry the same movement; the review "
                          "closes once it is recorded.");
}

// The caller must have checked m_state. Reads the state's draft rather than m_draft, whose sent
// flag is as old as the page. Unconfirmed loan work counts even when no draft is held.
bool SamplesMovementReview::pending() const
{
    const std::optional<SamplesMovementDraft> &draft = m_state->movement();
    return m_state->loansPending() || (draft && draft->sent);
}

// Can be called any number of times: it sets each control from the current state and the given
// refusal, and keeps nothing between calls. A refusal disables the confirm or retry but leaves
// cancel, note and hold kind as they are.
void SamplesMovementReview::sync(const std::optional<QString> &refusal)
{
    if (!m_state)
        return;
    // Pending and busy differ. After a failed send the desk may be idle with the movement still
    // unconfirmed: cancel is then hidden and the inputs are frozen, yet the button stays enabled
    // as the retry.
    const bool held = pending();
    m_cancel->setVisible(!held);
    holdSheetOpenWhileSending({m_cancel}, m_state->busy());
    m_confirm->setText(samples_area::bracketed(held ? QStringLiteral("Retry the same movement")
                                                    : QStringLiteral("Confirm")));
    // One send at a time, and none the console would refuse.
    m_confirm->setEnabled(!m_state->busy() && !refusal);
    m_confirm->setToolTip(refusal ? plainToolTip(*refusal) : QString());
    if (m_holdKind) {
        // Taken from the live draft, because a choice made in the picker is stored there. If the
        // draft is gone, the last shown choice stays.
        const std::optional<SamplesMovementDraft> &draft = m_state->movement();
        if (draft)
            m_holdKind->setCurrentIndex(std::max(0, m_holdKind->findData(draft->holdKind)));
        m_holdKind->setEnabled(!held);
    }
    if (m_note)
        m_note->setEnabled(!held);
}

// First send and retry both run through here; the state decides what is left to do. The state
// pointer is copied into the coroutine, and no member is touched after the await, as the sheet may
// be gone by then.
QCoro::Task<void> SamplesMovementReview::confirm()
{
    if (!m_state)
        co_return;
    QPointer<SamplesState> state = m_state;
    co_await state->sendMovement();
}

} // namespace orvo
