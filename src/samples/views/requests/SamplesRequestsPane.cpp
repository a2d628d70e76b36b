// The open request's review pane: its lines with their pickers, the
// submitted project, the reply thread and the reveal of a reply.

#include "samples/views/requests/SamplesRequestsView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/DeskSearchToolbar.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/kit/ThemedWidgets.h"
#include "design/table/PaintedTable.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "platform/json/UuidText.h"
#include "samples/SamplesState.h"
#include "samples/records/SamplesLabels.h"
#include "samples/views/areas/SamplesAreaParts.h"
#include "samples/views/areas/SamplesAreaWidgets.h"
#include "samples/views/areas/SamplesRowPainting.h"
#include "samples/views/requests/SamplesFulfilmentReplies.h"
#include "samples/views/requests/SamplesReviewParts.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <algorithm>

namespace orvo {

using namespace samples_painting;
using samples_area::label;

void SamplesRequestsView::refreshDetail()
{
    const SamplesState &state = *m_state;
    if (m_reviewing && m_reviewed) {
        rebuildReview();
        m_detail->setCurrentWidget(m_review);
        return;
    }
    using Case = SamplesState::ProgressLoad::Case;
    const auto placeholder = [this](const QString &title, const QString &detail) {
        m_detailTitle->setText(title);
        m_detailText->setText(detail);
        m_detailText->setVisible(!detail.isEmpty());
        m_detail->setCurrentIndex(0);
        m_paneKey.clear();
    };
    switch (state.progress().kind()) {
    case Case::idle:
        placeholder(QStringLiteral("Select a request"), {});
        return;
    case Case::loading:
        placeholder(QStringLiteral("Loading this request"), {});
        return;
    case Case::empty:
        placeholder(QStringLiteral("This request has no readable progress"), {});
        return;
    case Case::failed:
        placeholder(samplesFailureText(state.progress().failureCode()).title,
                    QStringLiteral("This request did not load. It is not empty."));
        return;
    case Case::loaded:
    case Case::stale:
        break;
    }
    if (m_projectRequest != state.progress().value()->requestId) {
        m_projectRequest = state.progress().value()->requestId;
        m_projectOpen = false;
    }
    rebuildPane(*state.progress().value());
    if (m_thread)
        m_thread->setWriteRefusal(writeRefusal());
    m_detail->setCurrentWidget(m_paneScroll);
    revealReply(*state.progress().value());
}

void SamplesRequestsView::rebuildPane(const SamplesRequestProgress &progress)
{
    const SamplesState &state = *m_state;
    const std::optional<QString> refusal = writeRefusal();
    const bool editable = state.canEditRequest() && !m_sending && !refusal;
    const std::optional<SamplesRequester> &requester = state.requester().value();
    // The pane's inputs, so that a publication changing none of them keeps
    // the pickers (and an open one) as they are.
    QStringList key{QString::number(int(state.progress().kind())), QString::number(progress.revision),
                    uuidText(progress.requestId), QString::number(editable),
                    QString::number(int(state.requester().kind())),
                    requester ? uuidText(requester->requestId) + requester->name.value_or(QString()) : QString(),
                    QString::number(int(state.share().kind())),
                    QString::number(int(state.referenceImage().kind)) + state.referenceImage().code
                        + QString::number(state.referencePicture().cacheKey()),
                    QString::number(m_projectOpen)};
    // The share and the thread's terms count by their own comparison.
    const std::optional<SamplesShare> &share = state.share().value();
    const std::optional<SamplesContext> &thread = state.context().value();
    const std::optional<SamplesRequestTerms> terms
        = thread && thread->requestId == progress.requestId ? thread->terms : std::nullopt;
    if (share != m_paneShare || terms != m_paneTerms) {
        m_paneShare = share;
        m_paneTerms = terms;
        ++m_paneInputs;
    }
    key << QString::number(m_paneInputs);
    const std::optional<QList<SamplesStockUnit>> &stock = state.stock().value();
    QList<std::optional<SamplesStockUnit>> lineUnits;
    for (const SamplesRequestLine &line : progress.lines) {
        key << uuidText(line.lineId) + line.decision + m_choices.value(line.lineId);
        lineUnits.append(samples_review::lineUnit(line, share, stock));
        const std::optional<SamplesStockUnit> &unit = lineUnits.last();
        // A picture replaced by another (a new catalogue image) counts too.
        key << (unit ? uuidText(unit->pieceId) + QString::number(int(state.thumbnails().value(unit->pieceId).kind))
                           + QString::number(state.thumbnailPicture(unit->pieceId).cacheKey())
                     : QString());
    }
    const QString joined = key.join(QLatin1Char('|'));
    if (joined == m_paneKey && m_pane)
        return;
    m_paneKey = joined;

    auto *pane = themedPane(tone(palette::Name::surfaceRaised), nullptr);
    pane->setObjectName(QStringLiteral("reviewPane"));
    setThemedPlate(pane, ThemedPlate{tone(palette::Name::surfaceRaised), tone(palette::Name::border), 11});
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(24);
    if (state.progress().kind() == SamplesState::ProgressLoad::Case::stale)
        column->addWidget(label(QStringLiteral("This request is out of date. Decisions stay off until it reloads."),
                                interFont(12), palette::Name::warning, pane, QStringLiteral("staleRequest")));

    // Header: kicker, title, requester, counts and the status pill.
    auto *header = new QVBoxLayout;
    header->setSpacing(8);
    const bool manual = progress.origin == QLatin1String("manual");
    header->addWidget(label(manual ? QStringLiteral("AGENCY REQUEST") : QStringLiteral("MEMBER REQUEST"),
                            withTracking(monoFont(10), 0.8), palette::Name::textSecondary, pane,
                            QStringLiteral("requestKicker")));
    header->addWidget(label(progress.brief.value_or(QStringLiteral("Sample request")),
                            withTracking(interFont(24, FontWeight::Bold), -0.7), palette::Name::textPrimary, pane,
                            QStringLiteral("requestTitle")));
    if (!manual) {
        using RCase = SamplesState::RequesterLoad::Case;
        const RCase rkind = state.requester().kind();
        const bool own = requester && requester->requestId == progress.requestId;
        QWidget *line = nullptr;
        if (own && requester->name && !requester->name->isEmpty()) {
            line = label(*requester->name, interFont(15, FontWeight::Medium), palette::Name::textPrimary, pane,
                         QStringLiteral("requesterName"));
        } else if (rkind == RCase::failed || rkind == RCase::stale || (own && rkind != RCase::loading)
                   || rkind == RCase::empty) {
            // Our own requester without a name, or no requester: nothing more
            // will arrive by itself, so the operator is offered the read.
            auto *retry = new OrvoCompactButton(QStringLiteral("Requester details unavailable · Retry"),
                                                OrvoCompactButton::Kind::secondary, pane);
            retry->setObjectName(QStringLiteral("requesterRetry"));
            const QUuid requestId = progress.requestId;
            connect(retry, &QAbstractButton::clicked, this, [this, requestId] {
                if (m_state)
                    QCoro::connect(m_state->loadRequester(requestId), m_state.data(), [] {});
            });
            line = retry;
        } else {
            line = label(QStringLiteral("Loading stylist…"), interFont(12), palette::Name::textSecondary, pane,
                         QStringLiteral("requesterLoading"));
        }
        header->addWidget(line);
    }
    const qsizetype n = progress.lines.size();
    QString counts = QString::number(n) + QStringLiteral(" physical unit") + (n == 1 ? QString() : QStringLiteral("s"));
    if (const std::optional<SamplesShare> &submitted = state.share().value())
        counts += QStringLiteral(" · %1 submitted looks").arg(submitted->looks.size());
    header->addWidget(label(counts, interFont(12), palette::Name::textSecondary, pane, QStringLiteral("lineCount")));
    auto *headerRow = new QHBoxLayout;
    headerRow->addLayout(header, 1);
    const bool needsReview = std::any_of(progress.lines.cbegin(), progress.lines.cend(),
                                         [](const SamplesRequestLine &line) { return line.decision == u"pending"; });
    headerRow->addWidget(new samples_area::StatusPill(needsReview ? QStringLiteral("Needs review")
                                                                    : QStringLiteral("Reviewed"),
                                                        needsReview, pane),
                         0, Qt::AlignTop);
    column->addLayout(headerRow);

    QHBoxLayout *facts = new QHBoxLayout;
    facts->setSpacing(20);
    const auto fact = [&](const QString &title, const QString &value) {
        auto *box = new QVBoxLayout;
        box->setSpacing(4);
        box->addWidget(label(title.toUpper(), withTracking(monoFont(9), 0.8), palette::Name::textSecondary, pane));
        box->addWidget(label(value, interFont(13), palette::Name::textPrimary, pane));
        facts->addLayout(box);
    };
    fact(QStringLiteral("Collect"), samplesDayLabel(progress.requestedCollectOn));
    fact(QStringLiteral("Return by"), samplesDayLabel(progress.requestedReturnOn));
    fact(QStringLiteral("Delivery"), progress.requestedDeliveryNote.value_or(QStringLiteral("Not specified")));
    facts->addStretch(1);
    column->addLayout(facts);
    if (progress.message && !progress.message->isEmpty())
        column->addWidget(label(*progress.message, interFont(12), palette::Name::textPrimary, pane,
                                QStringLiteral("memberMessage")));
    if (terms) {
        auto *shoot = new QHBoxLayout;
        shoot->setSpacing(20);
        const auto swap = facts;
        facts = shoot;
        if (terms->shootOn)
            fact(QStringLiteral("Shoot"), samplesDayLabel(terms->shootOn));
        if (terms->photographer)
            fact(QStringLiteral("Photographer"), *terms->photographer);
        if (terms->shootLocation)
            fact(QStringLiteral("Shoot location"), *terms->shootLocation);
        facts = swap;
        shoot->addStretch(1);
        column->addLayout(shoot);
    }
    column->addWidget(submittedProject(pane));
    column->addWidget(label(QStringLiteral("Availability and the LOR are checked when you send."), interFont(11),
                            palette::Name::textSecondary, pane));

    // One row per requested unit; pending ones carry the picker.
    for (qsizetype at = 0; at < progress.lines.size(); ++at) {
        const SamplesRequestLine &line = progress.lines.at(at);
        auto *row = new QWidget(pane);
        row->setObjectName(QStringLiteral("line:") + uuidText(line.lineId));
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 18, 0, 18);
        rowLayout->setSpacing(16);
        auto *thumbnail = new samples_area::PictureWell(85, 85, row);
        thumbnail->setObjectName(QStringLiteral("lineThumbnail"));
        if (const std::optional<SamplesStockUnit> &unit = lineUnits.at(at))
            thumbnail->setPicture(state.thumbnailPicture(unit->pieceId),
                                  imageMessage(state.thumbnails().value(
                                      unit->pieceId, SamplesImageState::missing())));
        else
            thumbnail->setPicture({}, imageMessage(SamplesImageState::missing()));
        rowLayout->addWidget(thumbnail, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(7);
        texts->addWidget(label(line.requestedPieceName.value_or(QStringLiteral("Piece unavailable")),
                               interFont(14, FontWeight::Bold), palette::Name::textPrimary, row));
        texts->addWidget(label(line.requestedBrandName.value_or(QStringLiteral("Brand unavailable"))
                                   + QStringLiteral(" · ")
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
            picker->setObjectName(QStringLiteral("decisionPicker"));
            picker->setAccessibleName(QStringLiteral("Decision for ")
                                      + line.requestedPieceName.value_or(QStringLiteral("item")));
            picker->setFixedWidth(155);
            const QList<std::pair<QString, QString>> options{{QStringLiteral("Choose decision"), QString()},
                                                             {QStringLiteral("Approve"), QStringLiteral("approve")},
                                                             {QStringLiteral("Decline"), QStringLiteral("decline")},
                                                             {QStringLiteral("Offer alternative…"),
                                                              QStringLiteral("offer")}};
            for (const auto &[text, value] : options)
                picker->addItem(text, value);
            picker->setCurrentIndex(std::max(0, picker->findData(m_choices.value(line.lineId))));
            picker->setEnabled(editable);
            if (refusal)
                picker->setToolTip(plainToolTip(*refusal));
            connect(picker, &QComboBox::activated, this, [this, picker, line](int index) {
                const QString value = picker->itemData(index).toString();
                QMetaObject::invokeMethod(this, [this, line, value] { choose(line, value); }, Qt::QueuedConnection);
            });
            rowLayout->addWidget(picker, 0, Qt::AlignTop);
        }
        column->addWidget(row);
        column->addWidget(themedDivider(pane));
    }

    auto *bar = new QHBoxLayout;
    bar->setSpacing(22);
    bar->addWidget(label(QStringLiteral("Approval reserves each piece for the agreed dates."), interFont(11),
                         palette::Name::textSecondary, pane),
                   1);
    QString title = QStringLiteral("Review decisions");
    if (!m_choices.isEmpty())
        title += QStringLiteral(" (%1)").arg(m_choices.size());
    auto *review = new OrvoPrimaryButton(QStringLiteral("[ ") + title.toUpper() + QStringLiteral(" ]"), pane);
    review->setObjectName(QStringLiteral("reviewDecisions"));
    review->setEnabled(!m_choices.isEmpty() && editable);
    if (refusal)
        review->setToolTip(plainToolTip(*refusal));
    connect(review, &QAbstractButton::clicked, this, &SamplesRequestsView::openReview);
    bar->addWidget(review);
    column->addLayout(bar);
    // The thread outlives the pane's rebuilds, keeping what is being typed;
    // another request starts an empty one.
    if (m_thread && m_thread->requestId() != progress.requestId)
        delete m_thread;
    if (!m_thread)
        m_thread = new SamplesFulfilmentReplies(*m_state, progress, pane);
    else if (m_threadLines != progress.lines)
        m_thread->setRequest(progress);
    m_threadLines = progress.lines;
    column->addWidget(m_thread);
    column->addStretch(1);

    // The scroll area owns the pane; the old one goes with its replacement.
    const int scrolled = m_paneScroll->verticalScrollBar() ? m_paneScroll->verticalScrollBar()->value() : 0;
    delete m_paneScroll->takeWidget();
    m_pane = pane;
    m_paneScroll->setWidget(pane);
    m_paneScroll->verticalScrollBar()->setValue(scrolled);
}

QWidget *SamplesRequestsView::submittedProject(QWidget *pane)
{
    const SamplesState &state = *m_state;
    using Case = SamplesState::ShareLoad::Case;
    auto *box = new QWidget(pane);
    box->setObjectName(QStringLiteral("submittedProject"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    switch (state.share().kind()) {
    case Case::idle:
    case Case::loading:
        column->addWidget(label(QStringLiteral("Loading the submitted project and references…"), interFont(12),
                                palette::Name::textPrimary, box, QStringLiteral("projectLoading")));
        return box;
    case Case::empty:
        column->addWidget(label(QStringLiteral("No project context was attached to this request."), interFont(12),
                                palette::Name::textSecondary, box, QStringLiteral("projectEmpty")));
        return box;
    case Case::failed:
        column->setSpacing(4);
        column->addWidget(label(QStringLiteral("The submitted project could not load."),
                                interFont(13, FontWeight::Bold), palette::Name::textPrimary, box,
                                QStringLiteral("projectFailed")));
        column->addWidget(label(samplesFailureText(state.share().failureCode()).detail,
                                interFont(12), palette::Name::textSecondary, box, QStringLiteral("projectFailedDetail")));
        return box;
    case Case::loaded:
    case Case::stale:
        break;
    }
    const SamplesShare &share = *state.share().value();
    for (const SamplesShareEvidence &evidence : share.evidence) {
        const bool trusted = evidence.isVerified();
        QLabel *row = label((trusted ? QStringLiteral("✓  ") : QStringLiteral("▤  "))
                                + samples_review::evidenceText(evidence),
                            interFont(12), trusted ? palette::Name::accent : palette::Name::textSecondary, box,
                            QStringLiteral("evidence"));
        row->setProperty("trusted", trusted);
        row->setContentsMargins(14, 14, 14, 14);
        setThemedPlate(row, ThemedPlate{tone(trusted ? palette::Name::accentWash : palette::Name::mutedSurface),
                                        std::nullopt, 6});
        column->addWidget(row);
    }
    // The looks and references, collapsed until the operator opens them.
    auto *toggle = new QToolButton(box);
    toggle->setObjectName(QStringLiteral("projectDisclosure"));
    toggle->setText(QStringLiteral("Submitted looks and references"));
    toggle->setFont(interFont(12));
    toggle->setCheckable(true);
    toggle->setChecked(m_projectOpen);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setArrowType(m_projectOpen ? Qt::DownArrow : Qt::RightArrow);
    toggle->setAutoRaise(true);
    column->addWidget(toggle);
    connect(toggle, &QToolButton::toggled, this, [this](bool open) {
        // Rebuilt after the click has been handled, not under it.
        QMetaObject::invokeMethod(this, [this, open] {
            m_projectOpen = open;
            refresh();
        }, Qt::QueuedConnection);
    });
    if (!m_projectOpen)
        return box;
    auto *content = new QWidget(box);
    content->setObjectName(QStringLiteral("projectContent"));
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 14, 0, 0);
    inner->setSpacing(14);
    for (const SamplesShareLook &look : share.looks) {
        auto *lines = new QVBoxLayout;
        lines->setSpacing(4);
        lines->addWidget(label(look.name.value_or(QStringLiteral("Look")), interFont(13, FontWeight::Bold),
                               palette::Name::textPrimary, content, QStringLiteral("lookName")));
        for (const SamplesShareItem &item : look.items)
            lines->addWidget(label(samples_review::lookLine(item), interFont(12), palette::Name::textPrimary, content,
                                   QStringLiteral("lookItem")));
        inner->addLayout(lines);
    }
    for (const SamplesShareReference &reference : share.references) {
        auto *lines = new QVBoxLayout;
        lines->setSpacing(4);
        lines->addWidget(label(reference.note.value_or(QStringLiteral("Reference")), interFont(12),
                               palette::Name::textPrimary, content, QStringLiteral("referenceNote")));
        if (!reference.fileId) {
            lines->addWidget(label(QStringLiteral("No file is attached to this reference."), interFont(11),
                                   palette::Name::textSecondary, content, QStringLiteral("referenceNoFile")));
        } else {
            auto *open = new OrvoCompactButton(QStringLiteral("[ OPEN REFERENCE ]"), OrvoCompactButton::Kind::secondary,
                                               content);
            open->setObjectName(QStringLiteral("openReference"));
            const QUuid file = *reference.fileId;
            connect(open, &QAbstractButton::clicked, this, [this, file] {
                if (m_state)
                    QCoro::connect(m_state->loadReference(file), m_state.data(), [] {});
            });
            lines->addWidget(open, 0, Qt::AlignLeft);
        }
        inner->addLayout(lines);
    }
    // One preview for the whole request: the reference opened last.
    const SamplesImageState &reference = state.referenceImage();
    if (reference.kind != SamplesImageState::Case::idle) {
        auto *well = new samples_area::PictureWell(420, 240, content);
        well->setObjectName(QStringLiteral("referenceImage"));
        well->setPicture(state.referencePicture(), imageMessage(reference));
        inner->addWidget(well);
        if (reference.kind == SamplesImageState::Case::failed && reference.code == QLatin1String("pdf"))
            inner->addWidget(label(QStringLiteral("PDF files are not opened in this desk."), interFont(12),
                                   palette::Name::textPrimary, content, QStringLiteral("referencePdf")));
    }
    column->addWidget(content);
    return box;
}

void SamplesRequestsView::setHighlightedMessage(std::optional<QUuid> message)
{
    m_highlightedMessage = message;
    if (m_thread)
        m_thread->setHighlightedMessage(message);
}

void SamplesRequestsView::revealReply(const SamplesRequestProgress &progress)
{
    const SamplesState &state = *m_state;
    const quint64 serial = state.replyRevealSerial();
    if (serial == m_revealSerial)
        return;
    m_revealSerial = serial;
    const std::optional<QUuid> &message = state.revealedMessage();
    // A reveal for another request than the one shown leaves all as it is.
    if (!message || state.selectedRequest() != progress.requestId)
        return;
    setHighlightedMessage(*message);
    // Scrolled once the rebuilt pane has its geometry: the reply at the centre.
    QTimer::singleShot(0, this, [this, id = *message] {
        if (!m_thread)
            return;
        auto *row = m_thread->findChild<QWidget *>(QStringLiteral("reply:") + uuidText(id));
        if (!row)
            return;
        m_pane->layout()->activate();
        const int margin = std::max(0, (m_paneScroll->viewport()->height() - row->height()) / 2);
        m_paneScroll->ensureWidgetVisible(row, 0, margin);
    });
    // Two seconds later the highlight goes, unless a newer reveal took over.
    QTimer::singleShot(2000, this, [this, serial] {
        if (m_revealSerial == serial)
            setHighlightedMessage(std::nullopt);
    });
}

} // namespace orvo
