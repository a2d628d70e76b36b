// The open request's lines in its review pane: a row per requested unit
// with its picture and, while pending, its decision picker; and the
// requester's line in the pane's header.

#include "samples/views/requests/SamplesRequestsView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "platform/json/UuidText.h"
#include "samples/SamplesState.h"
#include "samples/records/SamplesLabels.h"
#include "samples/views/areas/SamplesAreaParts.h"
#include "samples/views/areas/SamplesAreaWidgets.h"
#include "samples/views/areas/SamplesRowPainting.h"
#include "samples/views/requests/SamplesReviewParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <algorithm>

namespace orvo {

using namespace samples_painting;
using samples_area::label;
using samples_area::replaceIn;

// Which requester line the request shows: the name, the offer to read it
// again, or its loading.
QString SamplesRequestsView::requesterKey(const SamplesRequestProgress &progress) const
{
    const SamplesState &state = *m_state;
    const std::optional<SamplesRequester> &requester = state.requester().value();
    using RCase = SamplesState::RequesterLoad::Case;
    const RCase rkind = state.requester().kind();
    const bool own = requester && requester->requestId == progress.requestId;
    if (own && requester->name && !requester->name->isEmpty())
        return QStringLiteral("name|") + *requester->name;
    // Our own requester without a name, or no requester: nothing more will
    // arrive by itself, so the operator is offered the read.
    if (rkind == RCase::failed || rkind == RCase::stale || (own && rkind != RCase::loading) || rkind == RCase::empty)
        return QStringLiteral("retry|") + uuidText(progress.requestId);
    return QStringLiteral("loading");
}

QWidget *SamplesRequestsView::requesterLine(const SamplesRequestProgress &progress, const QString &key)
{
    if (key.isEmpty()) {
        auto *none = new QWidget(m_pane);
        none->hide();
        return none;
    }
    if (key.startsWith(QLatin1String("name|")))
        return label(key.mid(5), interFont(15, FontWeight::Medium), palette::Name::textPrimary, m_pane,
                     QStringLiteral("requesterName"));
    if (key.startsWith(QLatin1String("retry|"))) {
        auto *retry = new OrvoCompactButton(QStringLiteral("Requester details unavailable · Retry"),
                                            OrvoCompactButton::Kind::secondary, m_pane);
        retry->setObjectName(QStringLiteral("requesterRetry"));
        const QUuid requestId = progress.requestId;
        connect(retry, &QAbstractButton::clicked, this, [this, requestId] {
            if (m_state)
                QCoro::connect(m_state->loadRequester(requestId), m_state.data(), [] {});
        });
        return retry;
    }
    return label(QStringLiteral("Loading stylist…"), interFont(12), palette::Name::textSecondary, m_pane,
                 QStringLiteral("requesterLoading"));
}

void SamplesRequestsView::updateLines(const SamplesRequestProgress &progress, bool editable,
                                      const std::optional<QString> &refusal)
{
    const SamplesState &state = *m_state;
    PaneParts &parts = m_parts;
    const auto sameLine = [](const PaneLine &shown, const SamplesRequestLine &line) {
        return shown.line.lineId == line.lineId;
    };
    // Other lines, or the same in another order: all of them anew.
    if (!std::equal(parts.rows.cbegin(), parts.rows.cend(), progress.lines.cbegin(), progress.lines.cend(), sameLine)) {
        for (const PaneLine &shown : std::as_const(parts.rows)) {
            delete shown.row;
            delete shown.divider;
        }
        parts.rows.clear();
        for (const SamplesRequestLine &line : progress.lines) {
            PaneLine made = buildLine(line);
            parts.lines->addWidget(made.row);
            made.divider = themedDivider(parts.linesBox);
            parts.lines->addWidget(made.divider);
            parts.rows.append(made);
        }
    }
    parts.linesBox->setVisible(!parts.rows.isEmpty());
    const std::optional<QList<SamplesStockUnit>> &stock = state.stock().value();
    for (qsizetype at = 0; at < parts.rows.size(); ++at) {
        PaneLine &shown = parts.rows[at];
        const SamplesRequestLine &line = progress.lines.at(at);
        if (shown.line != line) {
            PaneLine made = buildLine(line);
            made.divider = shown.divider;
            replaceIn(parts.lines, shown.row, made.row);
            shown = made;
        }
        if (const std::optional<SamplesStockUnit> unit = samples_review::lineUnit(line, m_paneShare, stock))
            shown.thumbnail->setPicture(state.thumbnailPicture(unit->pieceId),
                                        imageMessage(state.thumbnails().value(unit->pieceId,
                                                                              SamplesImageState::missing())));
        else
            shown.thumbnail->setPicture({}, imageMessage(SamplesImageState::missing()));
        if (!shown.picker)
            continue;
        // Set when the staged choice changes: an offer stages none and its
        // picker goes on saying so while its sheet is open.
        const QString choice = m_choices.value(line.lineId);
        if (!shown.choice || *shown.choice != choice) {
            shown.choice = choice;
            shown.picker->setCurrentIndex(std::max(0, shown.picker->findData(choice)));
        }
        shown.picker->setEnabled(editable);
        shown.picker->setToolTip(refusal ? plainToolTip(*refusal) : QString());
    }
}

// One requested unit's row: its picture, texts and, while it is pending,
// the picker; the picture and the picker's state follow in `updateLines`.
SamplesRequestsView::PaneLine SamplesRequestsView::buildLine(const SamplesRequestLine &line)
{
    PaneLine made;
    made.line = line;
    auto *row = new QWidget(m_parts.linesBox);
    made.row = row;
    row->setObjectName(QStringLiteral("line:") + uuidText(line.lineId));
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 18, 0, 18);
    rowLayout->setSpacing(16);
    made.thumbnail = new samples_area::PictureWell(85, 85, row);
    made.thumbnail->setObjectName(QStringLiteral("lineThumbnail"));
    rowLayout->addWidget(made.thumbnail, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(7);
    texts->addWidget(label(line.requestedPieceName.value_or(QStringLiteral("Piece unavailable")),
                           interFont(14, FontWeight::Bold), palette::Name::textPrimary, row));
    texts->addWidget(label(line.requestedBrandName.value_or(QStringLiteral("Brand unavailable")) + QStringLiteral(" · ")
                               + line.requestedCollectionName.value_or(QStringLiteral("Collection unavailable"))
                               + QStringLiteral(" · ") + line.requestedSize.value_or(QStringLiteral("No size")),
                           interFont(12), palette::Name::textSecondary, row));
    if (line.decision != QLatin1String("pending"))
        texts->addWidget(label(samplesStatusLabel(line.decision), monoFont(10), palette::Name::textSecondary, row,
                               QStringLiteral("decision")));
    if (line.requestedCatalogue == QStringLiteral("unavailable"))
        texts->addWidget(label(QStringLiteral("The requested catalogue details are not available."), interFont(12),
                               palette::Name::textPrimary, row));
    const auto agreement = [&](const QString &lead, const std::optional<QString> &piece,
                               const std::optional<QString> &size, const std::optional<QString> &from,
                               const std::optional<QString> &to) {
        if (piece)
            texts->addWidget(label(lead + *piece + QLatin1Char(' ') + size.value_or(QString()) + QStringLiteral(" · ")
                                       + samplesDayLabel(from) + QStringLiteral(" → ") + samplesDayLabel(to),
                                   interFont(12), palette::Name::textPrimary, row));
    };
    agreement(QStringLiteral("Agreed "), line.agreedPieceName, line.agreedSize, line.agreedCollectOn,
              line.agreedReturnOn);
    agreement(QStringLiteral("Offered "), line.alternativePieceName, line.alternativeSize, line.alternativeCollectOn,
              line.alternativeReturnOn);
    if (line.phase)
        texts->addWidget(label(samplesStatusLabel(line.phase), interFont(12, FontWeight::Bold),
                               palette::Name::textPrimary, row));
    // The texts stand at the top, beside the thumbnail's height.
    texts->addStretch(1);
    rowLayout->addLayout(texts, 1);
    if (line.decision == QLatin1String("pending")) {
        auto *picker = new QComboBox(row);
        made.picker = picker;
        picker->setObjectName(QStringLiteral("decisionPicker"));
        // Two lines of one piece are told apart by the size asked for, in the name itself.
        picker->setAccessibleName(QStringLiteral("Decision for ")
                                  + line.requestedPieceName.value_or(QStringLiteral("item"))
                                  + (line.requestedSize && !line.requestedSize->isEmpty()
                                         ? QStringLiteral(", size ") + *line.requestedSize
                                         : QString()));
        // Two lines of one piece are told apart by the size asked for.
        picker->setAccessibleDescription(line.requestedSize.value_or(QStringLiteral("No size")));
        picker->setFixedWidth(155);
        const QList<std::pair<QString, QString>> options{{QStringLiteral("Choose decision"), QString()},
                                                         {QStringLiteral("Approve"), QStringLiteral("approve")},
                                                         {QStringLiteral("Decline"), QStringLiteral("decline")},
                                                         {QStringLiteral("Offer alternative…"),
                                                          QStringLiteral("offer")}};
        for (const auto &[text, value] : options)
            picker->addItem(text, value);
        connect(picker, &QComboBox::activated, this, [this, picker, line](int index) {
            const QString value = picker->itemData(index).toString();
            QMetaObject::invokeMethod(this, [this, line, value] { choose(line, value); }, Qt::QueuedConnection);
        });
        rowLayout->addWidget(picker, 0, Qt::AlignTop);
    }
    return made;
}

} // namespace orvo
