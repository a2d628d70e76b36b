/*
 * Lets the operator offer another unit for one requested line, with its two days, and sends the
 * offer through the desk. Input goes straight to the desk's draft, and the desk's changed signal
 * runs sync(), which writes the draft back into the widgets. pending() splits the sheet's life in
 * two: before it the choices are open and leaving drops the draft; during it the choices are
 * locked, Cancel is hidden and the confirm button sends again. unsaved(), locked(), sending() and
 * leave() are what the base class's close() works with.
 */
#include "samples/views/SamplesOfferSheet.h"

#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "platform/json/UuidText.h"
#include "samples/SamplesState.h"
#include "samples/records/SamplesLabels.h"
#include "samples/views/SamplesComponents.h"
#include "samples/views/SamplesSheetHeading.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace {

// Keeps the first ten characters, the length of YYYY-MM-DD: YYYY-MM-DDThh:mm is cut to YYYY-MM-DD.
// A missing text becomes an empty one, which equals an empty date field.
QString startDay(const std::optional<QString> &text)
{
    return text ? text->left(10) : QString();
}

} // namespace

SamplesOfferSheet::SamplesOfferSheet(SamplesState &desk, std::function<void()> dismiss, QWidget *parent)
    : SamplesGuardedSheet(parent)
    , m_desk(&desk)
    , m_dismiss(std::move(dismiss))
{
    setObjectName(QStringLiteral("samplesOfferSheet"));
    const SamplesSheetParts parts = buildSamplesSheet(this, desk, QSize(650, 560), QStringLiteral("Offer an alternative"),
                                                      std::nullopt, [this] { close(); });
    m_heading = parts.heading;
    // The base class's close() presents this question, so it must be set before the sheet can be
    // closed.
    m_question = parts.question;
    m_question->setTitle(QStringLiteral("Discard this offer?"));
    m_question->setConfirmLabel(QStringLiteral("Discard offer"));
    m_question->setCancelLabel(QStringLiteral("Keep editing"));
    connect(m_question, &OrvoConfirmation::confirmed, this, [this] {
        // The draft is dropped before m_dismiss runs, since that call ends the sheet and nothing
        // of it may be used afterwards.
        if (m_desk)
            m_desk->dropDecision();
        if (m_dismiss)
            m_dismiss();
    });

    auto *outer = new QWidget(parts.body);
    auto *outerColumn = new QVBoxLayout(outer);
    outerColumn->setContentsMargins(24, 24, 24, 24);
    auto *panel = themedPane(samplesColour(palette::Name::surface), outer);
    setThemedPlate(panel, ThemedPlate{samplesColour(palette::Name::surface), std::nullopt, 11});
    outerColumn->addWidget(panel);
    outerColumn->addStretch(1);
    parts.column->addWidget(outer, 1);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    const auto text = [&](const QFont &font, palette::Name colour, const QString &name) {
        // The request's texts are data: they wrap, a run too long for a line
        // breaks, and the sheet (its size fixed, not scrolled) shows two
        // lines of each, cut with "…".
        auto *shown = new WrappingLabel(QString(), font, samplesColour(colour), panel, name);
        shown->setMaximumLines(2);
        column->addWidget(shown);
        return shown;
    };
    text(interFont(14, FontWeight::Bold), palette::Name::textPrimary, QString())
        ->setText(QStringLiteral("Offer another unit"));
    m_piece = text(interFont(12), palette::Name::textPrimary, QStringLiteral("samplesOfferPiece"));
    m_days = text(interFont(12), palette::Name::textPrimary, QStringLiteral("samplesOfferDays"));
    m_delivery = text(interFont(12), palette::Name::textPrimary, QStringLiteral("samplesOfferDelivery"));
    m_revision = text(interFont(12), palette::Name::textMuted, QStringLiteral("samplesOfferRevision"));

    auto *unitRow = new QHBoxLayout;
    unitRow->addWidget(themedLabel(QStringLiteral("Unit"), interFont(12), samplesColour(palette::Name::textPrimary),
                                   panel));
    m_unit = new QComboBox(panel);
    m_unit->setObjectName(QStringLiteral("samplesOfferUnit"));
    m_unit->setAccessibleName(QStringLiteral("Unit"));
    unitRow->addWidget(m_unit, 1);
    column->addLayout(unitRow);
    // activated comes from the operator's choice only, so the setCurrentIndex() in sync() does not
    // write back to the desk.
    connect(m_unit, &QComboBox::activated, this, [this](int index) {
        if (!m_desk)
            return;
        // The first row is a prompt without data: its invalid value clears the desk's chosen unit.
        const QVariant id = m_unit->itemData(index);
        m_desk->setOfferUnit(id.isValid() ? std::optional<QUuid>(id.toUuid()) : std::nullopt);
    });
    m_partial = text(interFont(11), palette::Name::textMuted, QStringLiteral("samplesOfferPartial"));
    m_partial->setText(QStringLiteral("The unit list is only the loaded stock."));

    auto *collect = new SamplesField(QStringLiteral("Collect YYYY-MM-DD"), panel);
    auto *giveBack = new SamplesField(QStringLiteral("Return YYYY-MM-DD"), panel);
    m_collect = collect->edit();
    m_collect->setObjectName(QStringLiteral("samplesOfferCollect"));
    m_return = giveBack->edit();
    m_return->setObjectName(QStringLiteral("samplesOfferReturn"));
    column->addWidget(collect);
    column->addWidget(giveBack);
    // Each field writes only its own day; the other stays as the draft has it.
    connect(m_collect, &QLineEdit::textEdited, this, [this](const QString &day) {
        if (m_desk && m_desk->decision())
            m_desk->setDecisionDates(day, m_desk->decision()->returnOn);
    });
    // textEdited fires for typing and not for setText(), so sync() can fill both fields without
    // changing the draft.
    connect(m_return, &QLineEdit::textEdited, this, [this](const QString &day) {
        if (m_desk && m_desk->decision())
            m_desk->setDecisionDates(m_desk->decision()->collectOn, day);
    });

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    m_cancel = new OrvoSecondaryButton(QStringLiteral("[ CANCEL ]"), panel);
    m_cancel->setObjectName(QStringLiteral("samplesOfferCancel"));
    m_confirm = new OrvoPrimaryButton(QString(), panel);
    m_confirm->setObjectName(QStringLiteral("samplesOfferConfirm"));
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);
    // Cancel drops the draft at once, without the discard question that close() would ask about
    // unsaved changes.
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (!m_desk || pending())
            return;
        m_desk->dropDecision();
        if (m_dismiss)
            m_dismiss();
    });
    // The callback is empty because the sheet does nothing when the send ends: it redraws from the
    // desk's changed signal.
    connect(m_confirm, &QAbstractButton::clicked, this, [this] { QCoro::connect(confirm(), this, [] {}); });

    connect(&desk, &SamplesState::changed, this, &SamplesOfferSheet::sync);
    sync();
}

QCoro::Task<void> SamplesOfferSheet::confirm()
{
    if (!m_desk)
        co_return;
    // The desk's own checks decide (unit, days, revision); its notice says why.
    QPointer<SamplesState> desk = m_desk;
    // No member is touched after this wait, so the sheet may be gone by the time the send ends.
    co_await desk->sendDecision(false);
}

// Looks the offer up under a text key: the draft's kind, a colon and the line's id. The desk must
// file the operation under the same spelling, or the choices would stay open while the offer is
// unconfirmed.
bool SamplesOfferSheet::pending() const
{
    if (!m_desk || !m_desk->decision())
        return false;
    const SamplesDecisionDraft &draft = *m_desk->decision();
    return m_desk->isOperationPending(draft.kind + QLatin1Char(':') + uuidText(draft.lineId));
}

// Wider than sending(): requests still pending on the desk lock the sheet even when nothing is on
// its way.
bool SamplesOfferSheet::locked() const
{
    return m_desk && (m_desk->busy() || m_desk->requestsPending());
}

bool SamplesOfferSheet::sending() const
{
    return m_desk && m_desk->busy();
}

bool SamplesOfferSheet::unsaved() const
{
    // A sent offer is no longer the operator's to discard: the sheet stays locked.
    if (!m_desk || !m_desk->decision() || pending())
        return false;
    const SamplesDecisionDraft &draft = *m_desk->decision();
    const std::optional<SamplesRequestProgress> &progress = m_desk->progress().value();
    // A chosen unit alone counts as a change. The days are compared with the requested ones cut to
    // ten characters, so a time of day in the request does not make an untouched draft look
    // edited. Without loaded progress there is nothing to compare with and the draft counts as
    // unsaved; that test must stand before the two that read progress.
    return m_desk->offerUnit().has_value() || !progress || draft.collectOn != startDay(progress->requestedCollectOn)
        || draft.returnOn != startDay(progress->requestedReturnOn);
}

// close() calls this when there is nothing to ask about and no lock. The draft is dropped even if
// unchanged, so that it does not stay on the desk after the sheet.
void SamplesOfferSheet::leave()
{
    if (m_desk)
        m_desk->dropDecision();
    if (m_dismiss)
        m_dismiss();
}

void SamplesOfferSheet::sync()
{
    if (!m_desk)
        return;
    const SamplesState &desk = *m_desk;
    const std::optional<SamplesDecisionDraft> &draft = desk.decision();
    const std::optional<SamplesRequestProgress> &progress = desk.progress().value();
    // The widgets then keep what they last showed. A change signalled after dropDecision(), while
    // the sheet is being dismissed, ends here too.
    if (!draft || !progress)
        return;
    const bool held = pending();
    m_heading->setLocked(locked());
    m_piece->setText(draft->pieceName);
    m_days->setText(QStringLiteral("Collect ") + samplesDayLabel(progress->requestedCollectOn)
                    + QStringLiteral(" · Return ") + samplesDayLabel(progress->requestedReturnOn));
    m_delivery->setText(QStringLiteral("Delivery: ")
                        + progress->requestedDeliveryNote.value_or(QStringLiteral("No delivery note")));
    // The revision is the desk's to check, not the operator's to read.
    m_revision->setText(QStringLiteral("Other lines are not changed."));

    using Case = SamplesState::StockLoad::Case;
    QList<std::pair<QString, QUuid>> options;
    // Stock without a value leaves the options empty, so the picker shows the prompt alone.
    if (const std::optional<QList<SamplesStockUnit>> &stock = desk.stock().value()) {
        options.reserve(stock->size());
        // Only a unit in stock can go instead: one away on a loan, reserved
        // for one or held after inspection cannot.
        for (const SamplesStockUnit &unit : *stock) {
            if (unit.custody == u"in_stock")
                options.append({unit.pieceName + QStringLiteral(" · ") + unit.size.value_or(QStringLiteral("No size")),
                                unit.unitId});
        }
    }
    // The count is tested for the first pass: with no unit to offer, the new list equals the empty
    // m_options, and the prompt row would never be added. Labels are compared too, so a renamed
    // piece rebuilds the list.
    if (options != m_options || m_unit->count() == 0) {
        m_options = options;
        m_unit->clear();
        m_unit->addItem(QStringLiteral("Choose a loaded unit"));
        for (const auto &[label, id] : std::as_const(m_options))
            m_unit->addItem(label, id);
    }
    const std::optional<QUuid> &chosen = desk.offerUnit();
    // findData() answers -1 for a unit no longer listed, and max(0, -1) selects row 0, the prompt.
    // The first real option is found at 1.
    m_unit->setCurrentIndex(chosen ? std::max(0, m_unit->findData(*chosen)) : 0);
    const Case stockKind = desk.stock().kind();
    // An empty stock leaves the picker on with only its prompt; any other state than loaded or
    // empty turns it off.
    m_unit->setEnabled(!held && (stockKind == Case::loaded || stockKind == Case::empty));
    m_partial->setVisible(desk.stockMore().has_value());

    // Typing comes back here through the desk. Setting an equal text again would move the cursor
    // to the end in the middle of an edit.
    if (m_collect->text() != draft->collectOn)
        m_collect->setText(draft->collectOn);
    if (m_return->text() != draft->returnOn)
        m_return->setText(draft->returnOn);
    m_collect->setEnabled(!held);
    m_return->setEnabled(!held);

    m_cancel->setVisible(!held);
    holdSheetOpenWhileSending({m_cancel}, locked());
    m_confirm->setText(samplesBracketed(held ? QStringLiteral("Retry the same decision") : QStringLiteral("Confirm")));
    const std::optional<QString> refusal = m_writeGate.refusal(desk);
    // An unconfirmed offer can be sent again even when the request itself may not be edited. A
    // refusal from the write gate blocks both cases, and its text becomes the tooltip.
    m_confirm->setEnabled((held || desk.canEditRequest()) && !refusal);
    m_confirm->setToolTip(refusal.value_or(QString()));
}

} // namespace orvo
