// The open request's review pane: its lines with their pickers, the
// submitted project, the reply thread and the reveal of a reply.

#include "samples/views/requests/SamplesRequestsView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/DeskSearchToolbar.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/kit/ShownNow.h"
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
using samples_area::replaceIn;

void SamplesRequestsView::refreshDetail()
{
    const SamplesState &state = *m_state;
    if (m_reviewing && m_reviewed) {
        rebuildReview();
        m_detail->setCurrentWidget(m_reviewScroll);
        return;
    }
    using Case = SamplesState::ProgressLoad::Case;
    const auto placeholder = [this](const QString &title, const QString &detail) {
        m_detailTitle->setText(title);
        m_detailText->setText(detail);
        m_detailText->setVisible(!detail.isEmpty());
        m_detail->setCurrentIndex(0);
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
    updatePane(*state.progress().value());
    if (m_thread)
        m_thread->setWriteRefusal(writeRefusal());
    m_detail->setCurrentWidget(m_paneScroll);
    // The pane is placed on this turn, before a reply is scrolled to.
    placeNowWithin(*m_paneScroll);
    revealReply(*state.progress().value());
}

namespace {

// A box for a fact: its caption over its value; gives the value's label.
QLabel *addFact(QHBoxLayout *facts, const QString &title, const QString &value, QWidget *pane)
{
    auto *box = new QVBoxLayout;
    box->setSpacing(4);
    // The caption is a word of the console's, kept whole; the value wraps in
    // an equal share of the row, at the top however tall its neighbours.
    box->addWidget(themedLabel(title.toUpper(), withTracking(monoFont(9), 0.8),
                               palette::entry(palette::Name::textSecondary), pane));
    QLabel *shown = label(value, interFont(13), palette::Name::textPrimary, pane);
    box->addWidget(shown);
    box->addStretch(1);
    facts->addLayout(box, 1);
    return shown;
}

} // namespace

void SamplesRequestsView::buildPane()
{
    PaneParts &parts = m_parts;
    auto *pane = themedPane(tone(palette::Name::surfaceRaised), nullptr);
    pane->setObjectName(QStringLiteral("reviewPane"));
    setThemedPlate(pane, ThemedPlate{tone(palette::Name::surfaceRaised), tone(palette::Name::border), 11});
    parts.column = new QVBoxLayout(pane);
    parts.column->setContentsMargins(26, 26, 26, 26);
    parts.column->setSpacing(24);
    parts.stale = label(QStringLiteral("This request is out of date. Decisions stay off until it reloads."),
                        interFont(12), palette::Name::warning, pane, QStringLiteral("staleRequest"));
    parts.stale->hide();
    parts.column->addWidget(parts.stale);

    // Header: kicker, title, requester, counts and the status pill.
    parts.header = new QVBoxLayout;
    parts.header->setSpacing(8);
    parts.kicker = label({}, withTracking(monoFont(10), 0.8), palette::Name::textSecondary, pane,
                         QStringLiteral("requestKicker"));
    parts.header->addWidget(parts.kicker);
    parts.title = label({}, withTracking(interFont(24, FontWeight::Bold), -0.7), palette::Name::textPrimary, pane,
                        QStringLiteral("requestTitle"));
    parts.header->addWidget(parts.title);
    parts.requester = new QWidget(pane);
    parts.requester->hide();
    parts.header->addWidget(parts.requester);
    parts.counts = label({}, interFont(12), palette::Name::textSecondary, pane, QStringLiteral("lineCount"));
    parts.header->addWidget(parts.counts);
    auto *headerRow = new QHBoxLayout;
    headerRow->addLayout(parts.header, 1);
    parts.pill = new samples_area::StatusPill(QString(), true, pane);
    headerRow->addWidget(parts.pill, 0, Qt::AlignTop);
    parts.column->addLayout(headerRow);

    auto *facts = new QHBoxLayout;
    facts->setSpacing(20);
    parts.collect = addFact(facts, QStringLiteral("Collect"), {}, pane);
    parts.returnBy = addFact(facts, QStringLiteral("Return by"), {}, pane);
    parts.delivery = addFact(facts, QStringLiteral("Delivery"), {}, pane);
    parts.column->addLayout(facts);
    parts.message = label({}, interFont(12), palette::Name::textPrimary, pane, QStringLiteral("memberMessage"));
    parts.message->hide();
    parts.column->addWidget(parts.message);
    parts.shoot = new QWidget(pane);
    parts.shoot->hide();
    parts.column->addWidget(parts.shoot);
    parts.project = new QWidget(pane);
    parts.column->addWidget(parts.project);
    parts.column->addWidget(label(QStringLiteral("Availability and the LOR are checked when you send."),
                                  interFont(11), palette::Name::textSecondary, pane));
    parts.linesBox = new QWidget(pane);
    parts.lines = new QVBoxLayout(parts.linesBox);
    parts.lines->setContentsMargins(0, 0, 0, 0);
    parts.lines->setSpacing(24);
    parts.linesBox->hide();
    parts.column->addWidget(parts.linesBox);

    auto *bar = new QHBoxLayout;
    bar->setSpacing(22);
    bar->addWidget(label(QStringLiteral("Approval reserves each piece for the agreed dates."), interFont(11),
                         palette::Name::textSecondary, pane),
                   1);
    parts.review = new OrvoPrimaryButton(QString(), pane);
    parts.review->setObjectName(QStringLiteral("reviewDecisions"));
    connect(parts.review, &QAbstractButton::clicked, this, &SamplesRequestsView::openReview);
    bar->addWidget(parts.review);
    parts.column->addLayout(bar);
    // The reply thread stands here, above the stretch.
    parts.column->addStretch(1);
    m_pane = pane;
    m_paneScroll->setWidget(pane);
}

void SamplesRequestsView::updatePane(const SamplesRequestProgress &progress)
{
    const SamplesState &state = *m_state;
    if (!m_pane)
        buildPane();
    PaneParts &parts = m_parts;
    const std::optional<QString> refusal = writeRefusal();
    const bool editable = state.canEditRequest() && !m_sending && !refusal;
    parts.stale->setVisible(state.progress().kind() == SamplesState::ProgressLoad::Case::stale);
    updateHeader(progress);

    parts.collect->setText(samplesDayLabel(progress.requestedCollectOn));
    parts.returnBy->setText(samplesDayLabel(progress.requestedReturnOn));
    parts.delivery->setText(progress.requestedDeliveryNote.value_or(QStringLiteral("Not specified")));
    const bool message = progress.message && !progress.message->isEmpty();
    parts.message->setText(message ? *progress.message : QString());
    parts.message->setVisible(message);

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
    if (terms != parts.shootTerms) {
        parts.shootTerms = terms;
        auto *shoot = new QWidget(m_pane);
        auto *row = new QHBoxLayout(shoot);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(20);
        if (terms) {
            if (terms->shootOn)
                addFact(row, QStringLiteral("Shoot"), samplesDayLabel(terms->shootOn), shoot);
            if (terms->photographer)
                addFact(row, QStringLiteral("Photographer"), *terms->photographer, shoot);
            if (terms->shootLocation)
                addFact(row, QStringLiteral("Shoot location"), *terms->shootLocation, shoot);
        }
        shoot->setVisible(bool(terms));
        replaceIn(parts.column, parts.shoot, shoot);
        parts.shoot = shoot;
    }
    // The project is built again only when what it shows changes.
    const QString projectKey
        = QStringList{QString::number(int(state.share().kind())), QString::number(m_paneInputs),
                      state.share().kind() == SamplesState::ShareLoad::Case::failed
                          ? samplesFailureText(state.share().failureCode()).detail
                          : QString(),
                      QString::number(int(state.referenceImage().kind)) + state.referenceImage().code
                          + QString::number(state.referencePicture().cacheKey()),
                      QString::number(m_projectOpen)}
              .join(QLatin1Char('|'));
    if (projectKey != parts.projectKey) {
        parts.projectKey = projectKey;
        QWidget *project = submittedProject(m_pane);
        replaceIn(parts.column, parts.project, project);
        parts.project = project;
    }
    updateLines(progress, editable, refusal);

    QString title = QStringLiteral("Review decisions");
    if (!m_choices.isEmpty())
        title += QStringLiteral(" (%1)").arg(m_choices.size());
    const QString caption = QStringLiteral("[ ") + title.toUpper() + QStringLiteral(" ]");
    if (parts.review->text() != caption)
        parts.review->setText(caption);
    parts.review->setEnabled(!m_choices.isEmpty() && editable);
    parts.review->setToolTip(refusal ? plainToolTip(*refusal) : QString());
    // The thread keeps what is being typed across refreshes; another request
    // starts an empty one.
    if (m_thread && m_thread->requestId() != progress.requestId)
        delete m_thread;
    if (!m_thread) {
        m_thread = new SamplesFulfilmentReplies(*m_state, progress, m_pane);
        parts.column->insertWidget(parts.column->count() - 1, m_thread);
    } else if (m_threadLines != progress.lines) {
        m_thread->setRequest(progress);
    }
    m_threadLines = progress.lines;
}

void SamplesRequestsView::updateHeader(const SamplesRequestProgress &progress)
{
    const SamplesState &state = *m_state;
    PaneParts &parts = m_parts;
    const bool manual = progress.origin == QLatin1String("manual");
    parts.kicker->setText(manual ? QStringLiteral("AGENCY REQUEST") : QStringLiteral("MEMBER REQUEST"));
    parts.title->setText(progress.brief.value_or(QStringLiteral("Sample request")));
    const QString requesterKey = manual ? QString() : this->requesterKey(progress);
    if (requesterKey != parts.requesterKey) {
        parts.requesterKey = requesterKey;
        QWidget *requester = requesterLine(progress, requesterKey);
        replaceIn(parts.header, parts.requester, requester);
        parts.requester = requester;
    }
    const qsizetype n = progress.lines.size();
    QString counts = QString::number(n) + QStringLiteral(" physical unit") + (n == 1 ? QString() : QStringLiteral("s"));
    if (const std::optional<SamplesShare> &submitted = state.share().value())
        counts += QStringLiteral(" · %1 submitted look").arg(submitted->looks.size())
            + (submitted->looks.size() == 1 ? QString() : QStringLiteral("s"));
    parts.counts->setText(counts);
    const bool needsReview = std::any_of(progress.lines.cbegin(), progress.lines.cend(),
                                         [](const SamplesRequestLine &line) { return line.decision == u"pending"; });
    parts.pill->setLabel(needsReview ? QStringLiteral("Needs review") : QStringLiteral("Reviewed"),
                     needsReview ? PillTone::attention : PillTone::neutral);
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
