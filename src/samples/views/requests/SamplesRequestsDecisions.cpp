// The decision review: the staged choice of each pending line, read back
// in the review and sent line after line on a fresh read of the request.

#include "samples/views/requests/SamplesRequestsView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "platform/json/UuidText.h"
#include "samples/SamplesState.h"
#include "samples/records/SamplesLabels.h"
#include "samples/views/areas/SamplesAreaParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <algorithm>

namespace orvo {

using samples_area::label;

namespace {

const QString kUnchanged = QStringLiteral(
    "The request changed or could not refresh. Close this review and check the remaining items again.");


} // namespace

void SamplesRequestsView::setChoices(QHash<QUuid, QString> choices)
{
    m_choices = std::move(choices);
    publishStaged();
    refresh();
}

void SamplesRequestsView::publishStaged()
{
    if (m_state)
        m_state->setStagedRequestChoices(!m_choices.isEmpty() || m_reviewing);
}

void SamplesRequestsView::choose(const SamplesRequestLine &line, const QString &value)
{
    if (!m_state || line.decision != QLatin1String("pending") || !m_state->canEditRequest() || m_sending)
        return;
    QHash<QUuid, QString> choices = m_choices;
    choices.remove(line.lineId);
    if (value == QLatin1String("approve") || value == QLatin1String("decline"))
        choices.insert(line.lineId, value);
    setChoices(std::move(choices));
    if (value == QLatin1String("offer"))
        m_state->prepareDecision(QStringLiteral("offer"), line);
}

void SamplesRequestsView::openReview()
{
    if (!m_state || m_choices.isEmpty() || !m_state->canEditRequest() || !m_state->progress().value())
        return;
    m_reviewed = *m_state->progress().value();
    // Lines decided meanwhile lose their choices: the review sends only pending ones.
    QHash<QUuid, QString> kept;
    for (const SamplesRequestLine &line : m_reviewed->lines) {
        if (line.decision == QLatin1String("pending") && m_choices.contains(line.lineId))
            kept.insert(line.lineId, m_choices.value(line.lineId));
    }
    m_choices = kept;
    m_confirmed.clear();
    m_decisionIssue.reset();
    m_reviewing = true;
    publishStaged();
    refresh();
}

void SamplesRequestsView::closeReview()
{
    if (m_sending || (m_state && m_state->decision()))
        return;
    m_reviewing = false;
    publishStaged();
    refresh();
}

void SamplesRequestsView::stop(QString issue)
{
    m_decisionIssue = std::move(issue);
    setSending(false);
    refresh();
}

void SamplesRequestsView::setSending(bool sending)
{
    m_sending = sending;
    if (m_state)
        m_state->setDecisionBatchActive(sending);
}

QCoro::Task<void> SamplesRequestsView::sendDecisions()
{
    if (m_sending || !m_reviewed || !m_state)
        co_return;
    QPointer<SamplesRequestsView> self(this);
    QPointer<SamplesState> state = m_state;
    const SamplesRequestProgress reviewed = *m_reviewed;
    setSending(true);
    m_decisionIssue.reset();
    refresh();
    for (const SamplesRequestLine &line : reviewed.lines) {
        if (!m_choices.contains(line.lineId) || m_confirmed.contains(line.lineId))
            continue;
        const QString choice = m_choices.value(line.lineId);
        if (const std::optional<SamplesDecisionDraft> &draft = state->decision()) {
            // Only the same decision, still unconfirmed, is sent again.
            const QString key = draft->kind + QLatin1Char(':') + uuidText(draft->lineId);
            if (draft->requestId != reviewed.requestId || draft->lineId != line.lineId || draft->kind != choice
                || !state->isOperationPending(key)) {
                stop(QStringLiteral("Finish the pending decision before sending another item."));
                co_return;
            }
        } else {
            // The request as the server holds it now, not as the review found it.
            const bool reread = co_await state->reloadRequestsAndReopen(reviewed.requestId);
            if (!self || !state)
                co_return;
            if (!reread) {
                // The read's own refusal (a paused session, say) says more than a guess.
                stop(state->notice() && !state->notice()->detail.isEmpty() ? state->notice()->detail : kUnchanged);
                co_return;
            }
            const std::optional<SamplesRequestProgress> &now = state->progress().value();
            if (state->progress().kind() != SamplesState::ProgressLoad::Case::loaded || !now
                || now->requestId != reviewed.requestId || now->brief != reviewed.brief
                || now->requestedCollectOn != reviewed.requestedCollectOn
                || now->requestedReturnOn != reviewed.requestedReturnOn
                || now->requestedDeliveryNote != reviewed.requestedDeliveryNote) {
                stop(kUnchanged);
                co_return;
            }
            const auto current = std::find_if(now->lines.cbegin(), now->lines.cend(),
                                              [&](const SamplesRequestLine &l) { return l.lineId == line.lineId; });
            if (current == now->lines.cend() || current->decision != QLatin1String("pending")
                || current->requestedPieceName != line.requestedPieceName || current->requestedSize != line.requestedSize
                || current->requestedBrandName != line.requestedBrandName
                || current->requestedCollectionName != line.requestedCollectionName) {
                stop(kUnchanged);
                co_return;
            }
            if (m_confirmed.isEmpty() && now->revision != reviewed.revision) {
                stop(QStringLiteral("The request has changed since this review opened. Close it and review the latest "
                                    "version."));
                co_return;
            }
            state->prepareDecision(choice, *current);
            if (!state->decision()) {
                stop(kUnchanged);
                co_return;
            }
        }
        co_await state->sendDecision(true);
        if (!self || !state)
            co_return;
        if (state->lastDecisionReceipt() != line.lineId) {
            stop(state->notice() ? state->notice()->detail
                                 : QStringLiteral("This decision has not been confirmed. Nothing else was sent."));
            co_return;
        }
        m_confirmed.insert(line.lineId);
        if (!state->progress().isCurrent()) {
            stop(QStringLiteral("This piece was sent. Reconnect before sending the remaining decisions."));
            co_return;
        }
        refresh();
    }
    const bool reloaded = co_await state->reloadRequestsAndReopen(reviewed.requestId);
    if (!self)
        co_return;
    if (reloaded) {
        m_choices.clear();
        m_confirmed.clear();
        m_reviewing = false;
        m_reviewed.reset();
    } else {
        m_decisionIssue = QStringLiteral("Decisions were sent. The latest request could not load yet.");
    }
    setSending(false);
    publishStaged();
    refresh();
}

void SamplesRequestsView::rebuildReview()
{
    const SamplesRequestProgress &reviewed = *m_reviewed;
    m_reviewTitle->setText(reviewed.brief.value_or(QString()));
    m_reviewDays->setText(QStringLiteral("Collect ") + samplesDayLabel(reviewed.requestedCollectOn)
                          + QStringLiteral(" · return ") + samplesDayLabel(reviewed.requestedReturnOn));
    // The rows are made again only for other lines; a refresh sets their pills.
    QList<ReviewRow> shown;
    for (const SamplesRequestLine &line : reviewed.lines) {
        if (!m_choices.contains(line.lineId) && !m_confirmed.contains(line.lineId))
            continue;
        shown.append(ReviewRow{line.lineId, line.requestedPieceName.value_or(QStringLiteral("Requested unit"))});
    }
    if (shown != m_reviewShown) {
        while (QLayoutItem *item = m_reviewRows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        m_reviewPills.clear();
        for (const ReviewRow &line : std::as_const(shown)) {
            auto *row = new QWidget(m_review);
            row->setObjectName(QStringLiteral("review:") + uuidText(line.lineId));
            auto *rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->addWidget(label(line.name, interFont(14, FontWeight::Bold), palette::Name::textPrimary, row), 1);
            QLabel *pill = label({}, monoFont(10), palette::Name::textSecondary, row, QStringLiteral("pill"));
            rowLayout->addWidget(pill);
            m_reviewPills.append(pill);
            m_reviewRows->addWidget(row);
        }
        m_reviewShown = shown;
    }
    for (qsizetype at = 0; at < shown.size(); ++at) {
        const QUuid &lineId = shown.at(at).lineId;
        const QString choice = m_choices.value(lineId);
        QString pill = samplesStatusLabel(choice);
        if (!m_sending && m_confirmed.contains(lineId))
            pill = choice == QLatin1String("approve") ? QStringLiteral("Approved") : QStringLiteral("Declined");
        m_reviewPills.at(at)->setText(pill);
    }
    m_reviewIssue->setText(m_decisionIssue.value_or(QString()));
    m_reviewIssue->setVisible(m_decisionIssue.has_value());
    const bool held = m_sending || (m_state && m_state->decision());
    m_reviewClose->setText(m_choices.isEmpty() ? QStringLiteral("[ CLOSE ]") : QStringLiteral("[ CANCEL ]"));
    holdSheetOpenWhileSending({m_reviewClose}, held);
    m_reviewSend->setVisible(!m_choices.isEmpty());
    const std::optional<QString> refusal = writeRefusal();
    m_reviewSend->setEnabled(!m_sending && m_state && !m_state->busy() && !refusal);
    m_reviewSend->setToolTip(refusal ? plainToolTip(*refusal) : QString());
    QString word = m_sending ? QStringLiteral("Sending…")
        : (m_state && m_state->decision()) ? QStringLiteral("Continue sending")
                                           : QStringLiteral("Send decisions");
    m_reviewSend->setText(QStringLiteral("[ ") + word.toUpper() + QStringLiteral(" ]"));
}

} // namespace orvo
