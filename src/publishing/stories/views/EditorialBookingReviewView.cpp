#include "publishing/stories/views/EditorialBookingReviewView.h"

#include "design/confirm/OrvoConfirmation.h"
#include "design/kit/WriteControl.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/contacts/EditorialContactFacts.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/shared/views/EditorialPendingActionsView.h"
#include "publishing/stories/EditorialBookingReview.h"
#include "publishing/stories/EditorialRepresentativeReview.h"
#include "publishing/stories/views/EditorialCandidateDirectoryFormView.h"
#include "publishing/stories/views/EditorialContactSelectorView.h"
#include "publishing/stories/views/EditorialStoryReviewParts.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orvo {

namespace {

QLabel *bookingReviewText(qreal size, QWidget *parent, const QString &name, bool muted = true)
{
    return new WrappingLabel(QString(), interFont(size),
                             palette::entry(muted ? palette::Name::textSecondary : palette::Name::textPrimary), parent,
                             name);
}

// A block of rows 20 points apart, flush with the sheet's column.
QWidget *bookingReviewBlock(QWidget *parent, QVBoxLayout *&rows)
{
    auto *block = new QWidget(parent);
    rows = new QVBoxLayout(block);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(20);
    return block;
}

void bookingReviewShow(QLabel *label, const std::optional<QString> &text)
{
    label->setVisible(text.has_value());
    label->setText(text.value_or(QString()));
}

} // namespace

EditorialBookingReviewView::EditorialBookingReviewView(EditorialDeskState &desk, QUuid candidateId,
                                                       EditorialStoryReviewSeams seams, QWidget *parent)
    : QWidget(parent), m_desk(desk), m_review(new EditorialBookingReview(desk, candidateId, this)), m_seams(std::move(seams))
{
    setObjectName(QStringLiteral("bookingReview"));
    build(desk);
    connect(m_review, &EditorialBookingReview::stateChanged, this, &EditorialBookingReviewView::sync);
    connect(m_review, &EditorialBookingReview::closeRequested, this, &EditorialBookingReviewView::closeRequested);
    sync();
}

void EditorialBookingReviewView::build(EditorialDeskState &desk)
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_confirmation = new OrvoConfirmation(this);
    m_confirmation->setTitle(QStringLiteral("Keep this booking review for later?"));
    m_confirmation->setMessage(
        QStringLiteral("Any contact already saved stays in Directory. Closing does not create or release a booking."));
    m_confirmation->setConfirmLabel(QStringLiteral("Keep review and close"));
    m_confirmation->setCancelLabel(QStringLiteral("Continue reviewing"));
    m_confirmation->setSecondaryLabel(QStringLiteral("Cancel booking review"));
    m_stack->addWidget(m_confirmation);

    QVBoxLayout *column = nullptr;
    QWidget *content = storyReviewPane(600, m_review->title(), QStringLiteral("Close booking review"),
                                       [this] { requestClose(); }, column, &m_title);

    QVBoxLayout *gone = nullptr;
    m_unavailable = bookingReviewBlock(content, gone);
    QLabel *goneText = bookingReviewText(13, m_unavailable, QStringLiteral("unavailable"), false);
    goneText->setText(QStringLiteral("This candidate is unavailable. Refresh the Story before continuing."));
    gone->addWidget(goneText);
    auto *goneClose = new OrvoSecondaryButton(QStringLiteral("[ CLOSE ]"), m_unavailable);
    gone->addWidget(goneClose, 0, Qt::AlignLeft);
    connect(goneClose, &QAbstractButton::clicked, this, &EditorialBookingReviewView::closeRequested);
    column->addWidget(m_unavailable);

    QVBoxLayout *body = nullptr;
    m_body = bookingReviewBlock(content, body);
    auto *identity = new QVBoxLayout;
    identity->setSpacing(6);
    auto *name = new WrappingLabel(QString(), interFont(18, FontWeight::Bold), palette::entry(palette::Name::textPrimary),
                                   m_body, QStringLiteral("candidateName"));
    name->setMaximumLines(3);
    m_name = name;
    m_role = bookingReviewText(13, m_body, QStringLiteral("candidateRole"));
    identity->addWidget(m_name);
    identity->addWidget(m_role);
    body->addLayout(identity);

    QVBoxLayout *release = nullptr;
    m_releaseSection = bookingReviewBlock(m_body, release);
    QLabel *note = bookingReviewText(14, m_releaseSection, QStringLiteral("releaseNote"));
    note->setText(QStringLiteral("Release this role only. The earlier booking stays in the Story history."));
    release->addWidget(note);
    m_routeWarning = bookingReviewText(12, m_releaseSection, QStringLiteral("routeWarning"));
    release->addWidget(m_routeWarning);
    m_reason = storyReviewReasonField(QStringLiteral("Reason for releasing"), QStringLiteral("Contributor release reason"),
                                      QStringLiteral("releaseReason"), m_releaseSection);
    release->addWidget(m_reason);
    connect(m_reason, &QLineEdit::textEdited, m_review, &EditorialBookingReview::setReason);
    body->addWidget(m_releaseSection);

    QVBoxLayout *booking = nullptr;
    m_bookingSection = bookingReviewBlock(m_body, booking);
    m_checking = bookingReviewText(13, m_bookingSection, QStringLiteral("checking"));
    m_checking->setText(QStringLiteral("Checking contact details\u2026"));
    booking->addWidget(m_checking);
    QVBoxLayout *failed = nullptr;
    m_failed = bookingReviewBlock(m_bookingSection, failed);
    m_failedText = bookingReviewText(13, m_failed, QStringLiteral("optionsError"), false);
    failed->addWidget(m_failedText);
    auto *retry = new OrvoSecondaryButton(QStringLiteral("[ TRY AGAIN ]"), m_failed);
    retry->setObjectName(QStringLiteral("retryOptions"));
    failed->addWidget(retry, 0, Qt::AlignLeft);
    connect(retry, &QAbstractButton::clicked, this, [this] { QCoro::connect(m_review->loadOptions(), this, [] {}); });
    booking->addWidget(m_failed);
    m_optionsReason = bookingReviewText(13, m_bookingSection, QStringLiteral("optionsReason"));
    booking->addWidget(m_optionsReason);
    m_summary = new QWidget(m_bookingSection);
    m_summary->setObjectName(QStringLiteral("routeSummary"));
    auto *summary = new QVBoxLayout(m_summary);
    summary->setContentsMargins(0, 8, 0, 8);
    summary->setSpacing(8);
    m_summaryKind = new WrappingLabel(QString(), interFont(14, FontWeight::Semibold),
                                      palette::entry(palette::Name::textPrimary), m_summary, QStringLiteral("routeKind"));
    m_summaryDetail = bookingReviewText(12, m_summary, QStringLiteral("routeDetail"));
    m_summaryAddress = bookingReviewText(13, m_summary, QStringLiteral("routeAddress"), false);
    summary->addWidget(m_summaryKind);
    summary->addWidget(m_summaryDetail);
    summary->addWidget(m_summaryAddress);
    booking->addWidget(m_summary);
    m_selector = new EditorialContactSelectorView(
        [this](const EditorialBookingRoute &route) { QCoro::connect(m_review->chooseRoute(route), this, [] {}); },
        m_bookingSection);
    booking->addWidget(m_selector);
    auto *entries = new QHBoxLayout;
    m_directoryButton = new OrvoSecondaryButton(QStringLiteral("[ SAVE / LINK IN DIRECTORY ]"), m_bookingSection);
    m_directoryButton->setObjectName(QStringLiteral("openDirectory"));
    m_representativeButton = new OrvoSecondaryButton(QStringLiteral("[ LINK REPRESENTATIVE ]"), m_bookingSection);
    m_representativeButton->setObjectName(QStringLiteral("openRepresentative"));
    entries->addWidget(m_directoryButton);
    entries->addWidget(m_representativeButton);
    entries->addStretch();
    booking->addLayout(entries);
    connect(m_directoryButton, &QAbstractButton::clicked, this, [this] { openSide(true); });
    connect(m_representativeButton, &QAbstractButton::clicked, this, [this] { openSide(false); });
    m_previouslyReleased = bookingReviewText(12, m_bookingSection, QStringLiteral("previouslyReleased"));
    m_previouslyReleased->setText(
        QStringLiteral("This contributor was previously released. Marking them as booked records a new decision."));
    booking->addWidget(m_previouslyReleased);
    m_commissionNotice = bookingReviewText(12, m_bookingSection, QStringLiteral("commissionNotice"));
    booking->addWidget(m_commissionNotice);
    m_selectNotice = bookingReviewText(12, m_bookingSection, QStringLiteral("selectNotice"));
    m_selectNotice->setText(QStringLiteral("Select this person for the team before booking them."));
    booking->addWidget(m_selectNotice);
    body->addWidget(m_bookingSection);
    column->addWidget(m_body);

    m_notice = bookingReviewText(12, content, QStringLiteral("deskNotice"));
    column->addWidget(m_notice);
    auto *pending = new EditorialPendingActionsView(desk, true, content);
    column->addWidget(pending);
    connect(pending, &EditorialPendingActionsView::keptCurrent, this, &EditorialBookingReviewView::closeRequested);
    connect(pending, &EditorialPendingActionsView::completed, this, &EditorialBookingReviewView::completed);
    const StoryReviewFooter footer =
        storyReviewFooter(column, QStringLiteral("[ CLOSE ]"), m_review->decisionCaption(), content);
    QAbstractButton *closeButton = footer.leave;
    m_decide = footer.decide;
    column->addStretch();
    m_confirmation->setContent(content);
    // Footer and body hide together while the candidate is unavailable.
    for (QWidget *part : {footer.rule, static_cast<QWidget *>(footer.leave), static_cast<QWidget *>(footer.decide)})
        part->setProperty("footer", true);

    connect(closeButton, &QAbstractButton::clicked, this, &EditorialBookingReviewView::requestClose);
    connect(m_decide, &QAbstractButton::clicked, this, &EditorialBookingReviewView::decide);
    // On the review's page: a side sheet in front has its own keys.
    storyReviewKeys(m_confirmation, m_confirmation, [this] { requestClose(); }, [this] { decide(); });
    connect(m_confirmation, &OrvoConfirmation::confirmed, this,
            [this] { QCoro::connect(m_review->keepAndClose(), this, [] {}); });
    connect(m_confirmation, &OrvoConfirmation::cancelled, m_review, &EditorialBookingReview::continueReviewing);
    connect(m_confirmation, &OrvoConfirmation::secondaryAction, m_review, &EditorialBookingReview::cancelReview);
}

void EditorialBookingReviewView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_prepared) {
        m_prepared = true;
        QCoro::connect(m_review->prepareReview(), this, [] {});
    }
}

bool EditorialBookingReviewView::refusesClose() const
{
    return m_desk.writing();
}

void EditorialBookingReviewView::requestClose()
{
    if (m_side)
        return;
    m_review->requestClose();
}

void EditorialBookingReviewView::decide()
{
    // Return and the button alike: nothing unless the decision is allowed now.
    if (m_side || !m_decide->isEnabled() || !m_review->decisionEnabled())
        return;
    QCoro::connect(m_review->decide(), this, [](bool) {});
}

void EditorialBookingReviewView::completed()
{
    if (!m_desk.bookingReview()) {
        emit closeRequested();
        return;
    }
    QCoro::connect(m_review->loadOptions(), this, [] {});
}

void EditorialBookingReviewView::openSide(bool directory)
{
    const std::optional<EditorialCandidate> candidate = m_review->candidate();
    if (m_side || !candidate)
        return;
    if (directory) {
        auto *form = new EditorialCandidateDirectoryFormView(m_desk, *candidate, m_seams, this);
        connect(form, &EditorialCandidateDirectoryFormView::closeRequested, this, &EditorialBookingReviewView::closeSide);
        m_side = form;
    } else {
        auto *sheet = themedPane(palette::entry(palette::Name::canvas), this);
        sheet->setObjectName(QStringLiteral("representativeReview"));
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *review = new EditorialRepresentativeReview(m_desk, *candidate, sheet);
        connect(review, &EditorialRepresentativeReview::closeRequested, this, &EditorialBookingReviewView::closeSide);
        // Frozen first: the editor may link only on revisions taken now.
        QCoro::connect(review->comeOnScreen(), review, [] {});
        EditorialDeskState *desk = &m_desk;
        RepresentationLinkEditorModel::Inputs inputs = review->editorInputs(
            [desk](QWidget *parent) { return new EditorialPendingActionsView(*desk, true, parent); });
        if (m_seams.representativeEditor) {
            layout->addWidget(m_seams.representativeEditor(std::move(inputs), sheet));
        } else {
            layout->setContentsMargins(28, 28, 28, 28);
            layout->addWidget(storyReviewMuted(QStringLiteral("The representative editor is unavailable."), 14, sheet));
            auto *close = new OrvoSecondaryButton(QStringLiteral("[ CLOSE ]"), sheet);
            layout->addWidget(close, 0, Qt::AlignLeft);
            connect(close, &QAbstractButton::clicked, review, &EditorialRepresentativeReview::dismiss);
        }
        m_side = sheet;
    }
    m_stack->addWidget(m_side);
    m_stack->setCurrentWidget(m_side);
}

void EditorialBookingReviewView::closeSide()
{
    if (!m_side)
        return;
    m_stack->setCurrentWidget(m_confirmation);
    m_stack->removeWidget(m_side);
    m_side->deleteLater();
    m_side = nullptr;
    // Whatever was saved or linked there shows in the routes.
    QCoro::connect(m_review->loadOptions(), this, [] {});
}

void EditorialBookingReviewView::sync()
{
    const std::optional<EditorialCandidate> candidate = m_review->candidate();
    const std::optional<EditorialStory> story = m_review->story();
    const bool releasing = m_review->releasing();
    m_unavailable->setVisible(!candidate);
    m_body->setVisible(candidate.has_value());
    for (QWidget *part : findChildren<QWidget *>()) {
        if (part->property("footer").toBool())
            part->setVisible(candidate.has_value());
    }
    if (candidate) {
        m_name->setText(candidate->identity.state == QLatin1String("available")
                            ? candidate->identity.name
                            : QStringLiteral("Contributor identity unavailable"));
        m_role->setText(editorialRoleLabel(candidate->roleKey) + QStringLiteral(" \u00b7 ")
                        + (story ? story->title : QStringLiteral("Story unavailable")));
    }
    m_releaseSection->setVisible(releasing);
    m_bookingSection->setVisible(!releasing);
    const std::optional<EditorialBooking> &booking = candidate ? candidate->booking : std::nullopt;
    bookingReviewShow(m_routeWarning, booking ? booking->routeWarning : std::nullopt);
    if (m_reason->text() != m_review->reason())
        m_reason->setText(m_review->reason());
    m_reason->setEnabled(!m_desk.pending() && !m_desk.writing());

    m_previouslyReleased->setVisible(booking && booking->state == QLatin1String("released"));
    std::optional<QString> commission;
    if (!story || !story->commission || story->commission->state != QLatin1String("commissioned"))
        commission = QStringLiteral("Commission this Story before booking a contributor.");
    else if (story->stage == QLatin1String("paused"))
        commission = QStringLiteral("Resume this Story before making a new booking.");
    bookingReviewShow(m_commissionNotice, commission);
    m_selectNotice->setVisible(candidate && !candidate->selected);
    syncContact();

    bookingReviewShow(m_notice, m_desk.pending() ? std::nullopt : m_desk.notice());
    // Off while the console refuses changes, saying why on the button itself.
    setWriteControlState(*m_decide, m_review->decisionEnabled(), m_desk.writeRefusal());
    if (m_confirmation->isPresented() != m_review->closeDecisionAsked())
        m_confirmation->setPresented(m_review->closeDecisionAsked());
}

void EditorialBookingReviewView::syncContact()
{
    const EditorialLoad phase = m_review->phase();
    const std::optional<EditorialBookingOptions> &options = m_review->options();
    m_checking->setVisible(phase == EditorialLoad::idle || phase == EditorialLoad::loading);
    m_failed->setVisible(phase == EditorialLoad::failed);
    m_failedText->setText(m_review->error().value_or(QStringLiteral("Contact details could not be checked.")));
    const bool showsOptions = options && (phase == EditorialLoad::loaded || phase == EditorialLoad::denied);
    bookingReviewShow(m_optionsReason, showsOptions ? options->reason : std::nullopt);
    const qsizetype routes = showsOptions ? options->routes.size() : 0;
    m_summary->setVisible(routes == 1);
    if (routes == 1) {
        const EditorialBookingRoute &route = options->routes.first();
        m_summaryKind->setText(route.representativeId ? QStringLiteral("Representative contact")
                                                      : QStringLiteral("Direct contact"));
        const QString detail = route.detailLine();
        m_summaryDetail->setVisible(!detail.isEmpty());
        m_summaryDetail->setText(detail);
        m_summaryAddress->setText(route.address.value_or(route.channel));
    }
    m_selector->setVisible(routes >= 2);
    if (showsOptions) {
        m_selector->setRoutes(options->routes);
        m_selector->setSelection(m_review->routeKey());
    }
    const bool directory = showsOptions && options->identity.kind == QLatin1String("manual") && options->directoryCanWrite;
    const bool representative = showsOptions && !directory && options->identity.inDirectory.value_or(false);
    m_directoryButton->setVisible(directory);
    m_representativeButton->setVisible(representative);
    m_directoryButton->setEnabled(m_desk.canWrite());
    m_representativeButton->setEnabled(m_desk.canWrite());
}

QStringList EditorialBookingReviewView::shownTexts() const
{
    QStringList texts;
    for (QLabel *label : m_confirmation->findChildren<QLabel *>()) {
        if (label->isVisibleTo(m_confirmation) && !label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

} // namespace orvo
