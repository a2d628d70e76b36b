// The review queue's detail pane: the candidate's header, picture,
// inference panel, details and the decision, and how it follows the selection.
#include "outcomes/views/OutcomesReviewQueueParts.h"
#include "outcomes/views/OutcomesReviewQueueView.h"

#include "appstate/AppState.h"
#include "design/kit/ActionText.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/images/TovelImageCache.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/sheet/SheetHost.h"
#include "design/table/PaintedTable.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "outcomes/OutcomeRecordText.h"
#include "outcomes/OutcomesState.h"
#include "outcomes/views/OutcomesChrome.h"
#include "platform/json/UuidText.h"
#include "workspace/WorkspaceWrites.h"
#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace review_queue {

using palette::Name;

// The same colours as the theme follows them, for the detail's widgets.
DynamicColor platformInk(const QString &platform)
{
    // These two brand colours go in as both arguments of dynamicColor, so the ink stays the same
    // whichever theme is showing. The entries below come from the palette and change with it.
    if (platform == QLatin1String("instagram") || platform == QLatin1String("youtube")) {
        const QColor fixed = platform == QLatin1String("instagram") ? QColor::fromRgbF(0.83f, 0.18f, 0.55f)
                                                                     : QColor::fromRgbF(1.0f, 0.2f, 0.2f);
        return dynamicColor(fixed, fixed);
    }
    if (platform == QLatin1String("tiktok"))
        return palette::entry(Name::textPrimary);
    if (platform == QLatin1String("web"))
        return palette::entry(Name::accent);
    // An unlisted platform, an empty string included, gets the secondary text colour.
    return palette::entry(Name::textSecondary);
}

// Matching is exact and in lower case, so callers pass the raw reviewStatus and not the
// upper-cased text on the badge. "held" has no branch of its own and takes the secondary text
// colour at the end.
DynamicColor statusInk(const QString &status)
{
    if (status == QStringLiteral("approved"))
        return palette::entry(Name::accent);
    if (status == QStringLiteral("rejected"))
        return palette::entry(Name::danger);
    if (status == QStringLiteral("pending"))
        return palette::entry(Name::warning);
    return palette::entry(Name::textSecondary);
}

// The argument is the upper-case marker from reviewQueueRowText, not the item's raw mediaSurface,
// which is compared with a lower-case "story" elsewhere. Any text other than "STORY" gets the
// second colour.
DynamicColor surfaceInk(const QString &surface)
{
    const QColor fixed = surface == QLatin1String("STORY") ? QColor::fromRgbF(0.55f, 0.3f, 0.78f)
                                                           : QColor::fromRgbF(0.95f, 0.2f, 0.5f);
    return dynamicColor(fixed, fixed);
}

// A caption on a tinted rounded ground.
QLabel *chip(const QFont &font, QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setFont(font);
    // Cue texts come from the captured record, so plain format keeps something like "<b>" as
    // literal characters instead of markup.
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(5, 1, 5, 1);
    label->setObjectName(QLatin1String(name));
    return label;
}

// This may be called again on the same label: showDetail retints the surface chip and the status
// badge each time it fills the pane.
void tintChip(QLabel *label, const DynamicColor &ink, const DynamicColor &ground)
{
    setThemedInk(label, ink);
    setThemedPlate(label, {ground, std::nullopt, 3});
}

QLabel *heading(const QString &title, QWidget *parent)
{
    return themedLabel(title, outcomesTracked(monoFont(9, FontWeight::Bold), 0.4), palette::entry(Name::textMuted), parent);
}

// The label starts empty and showDetail gives it its text.
QLabel *wrapped(const QFont &font, Name color, QWidget *parent)
{
    // Posts and names as they were found: a run without spaces breaks too.
    return new WrappingLabel(QString(), font, palette::entry(color), parent);
}

} // namespace review_queue

using namespace review_queue;
using palette::Name;

// Builds the pane's widgets, mostly empty, and leaves it to showDetail to fill them. The stack's
// page order is a contract between the two: page 0 is the "Select an item" placeholder and page 1
// the scrolled detail, and showDetail picks them by index.
QWidget *OutcomesReviewQueueView::buildDetailPane(QSplitter *split)
{
    // The detail pane.
    m_detailStack = new QStackedWidget(split);
    auto *symbol = new QLabel(m_detailStack);
    setTintedSymbol(symbol, QStringLiteral("text.badge.checkmark"), 36, palette::entry(Name::textMuted));
    m_detailStack->addWidget(centredStack(m_detailStack,
                                          {symbol, themedLabel(QStringLiteral("Select an item to review"),
                                                               interFont(13), palette::entry(Name::textMuted),
                                                               m_detailStack)},
                                          24));
    auto *scroll = new QScrollArea(m_detailStack);
    scroll->setFrameShape(QFrame::NoFrame);
    // The detail widget follows the viewport's width, which gives the wrapping labels a width to
    // break their lines at.
    scroll->setWidgetResizable(true);
    auto *detail = new QWidget(scroll);
    setThemedBackground(detail, palette::entry(Name::canvas));
    auto *detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(32, 24, 32, 24);
    detailLayout->setSpacing(12);
    // The header row: where it was captured, how, and how it stands.
    m_header = new QWidget(detail);
    m_header->setObjectName(QStringLiteral("reviewHeader"));
    auto *detailHeaderRow = new QHBoxLayout(m_header);
    detailHeaderRow->setContentsMargins(0, 0, 0, 0);
    detailHeaderRow->setSpacing(8);
    m_platformSymbol = new QLabel(m_header);
    m_platformSymbol->setObjectName(QStringLiteral("reviewPlatformSymbol"));
    m_platformName = themedLabel(QString(), outcomesTracked(monoFont(10, FontWeight::Bold), 0.5),
                                 palette::entry(Name::textSecondary), m_header, QStringLiteral("reviewPlatform"));
    m_surfaceChip = chip(outcomesTracked(monoFont(8, FontWeight::Bold), 0.5), m_header, "reviewSurfaceChip");
    m_mediaChip = chip(outcomesTracked(monoFont(8, FontWeight::Bold), 0.3), m_header, "reviewMediaChip");
    // The media chip looks the same for any media type, so it is tinted once here. The surface
    // chip and the status badge take their colours from the item and are tinted in showDetail.
    tintChip(m_mediaChip, palette::entry(Name::textMuted), palette::entry(Name::mutedSurface).atOpacity(0.5));
    m_statusBadge = chip(outcomesTracked(monoFont(8, FontWeight::Bold), 0.5), m_header, "reviewStatusBadge");
    detailHeaderRow->addWidget(m_platformSymbol);
    detailHeaderRow->addWidget(m_platformName);
    detailHeaderRow->addWidget(m_surfaceChip);
    detailHeaderRow->addWidget(m_mediaChip);
    // The stretch holds the origin markers at the left and pushes the status badge to the right
    // edge.
    detailHeaderRow->addStretch(1);
    detailHeaderRow->addWidget(m_statusBadge);
    detailLayout->addWidget(m_header);
    m_headline = wrapped(outcomesTracked(interFont(18, FontWeight::Black), -0.3), Name::textPrimary, detail);
    m_headline->setObjectName(QStringLiteral("reviewHeadline"));
    detailLayout->addWidget(m_headline);
    m_picture = new ReviewDetailPicture(detail);
    // The picture sets its own fixed size for each item, portrait or landscape, so it is aligned
    // left instead of stretched across the column.
    detailLayout->addWidget(m_picture, 0, Qt::AlignLeft);
    m_link = new QToolButton(detail);
    m_link->setAutoRaise(true);
    m_link->setFont(monoFont(10));
    m_link->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_link->setIcon(tintedSymbolIcon(QStringLiteral("arrow.up.right.square"), palette::entry(Name::accent)));
    setThemedInk(m_link, palette::entry(Name::accent));
    m_link->setCursor(Qt::PointingHandCursor);
    // Only a checked web address is ever opened.
    connect(m_link, &QToolButton::clicked, this, [this] {
        // The address is read at the moment of the click, so the one connection serves whichever
        // item is showing. showDetail stores an empty QUrl for an item without a link, which is
        // not valid, and the click then does nothing.
        if (m_linkUrl.isValid())
            QDesktopServices::openUrl(m_linkUrl);
    });
    detailLayout->addWidget(m_link, 0, Qt::AlignLeft);
    m_recipient = wrapped(interFont(12, FontWeight::Medium), Name::textSecondary, detail);
    detailLayout->addWidget(m_recipient);
    m_captionHeading = heading(QStringLiteral("CAPTION"), detail);
    detailLayout->addWidget(m_captionHeading);
    m_caption = wrapped(interFont(12), Name::textSecondary, detail);
    // Selectable text lets the operator copy the caption.
    m_caption->setTextInteractionFlags(Qt::TextSelectableByMouse);
    detailLayout->addWidget(m_caption);
    detailLayout->addWidget(heading(QStringLiteral("ITEM DETAILS"), detail));
    // The inference panel: an AI-inferred match is always provisional.
    const DynamicColor amber = palette::entry(Name::warning);
    // The whole panel sits in one widget, so a single setVisible in showDetail hides it for
    // matches that were not inferred.
    m_inference = new QWidget(detail);
    m_inference->setObjectName(QStringLiteral("reviewInference"));
    setThemedPlate(m_inference, {amber.atOpacity(0.05), amber.atOpacity(0.25), 6});
    auto *inferenceBox = new QVBoxLayout(m_inference);
    inferenceBox->setContentsMargins(8, 8, 8, 8);
    inferenceBox->setSpacing(8);
    auto *inferenceTop = new QHBoxLayout;
    inferenceTop->setSpacing(6);
    auto *sparkles = new QLabel(m_inference);
    setTintedSymbol(sparkles, QStringLiteral("sparkles"), 11, amber);
    m_inferenceTitle = themedLabel(QString(), outcomesTracked(monoFont(10, FontWeight::Bold), 0.4), amber, m_inference,
                                   QStringLiteral("reviewInferenceTitle"));
    QLabel *provisional = chip(outcomesTracked(monoFont(8, FontWeight::Bold), 0.5), m_inference, "reviewProvisional");
    // The text is fixed because the panel is shown for inferred matches alone, whatever their
    // confidence.
    provisional->setText(QStringLiteral("PROVISIONAL"));
    tintChip(provisional, palette::entry(Name::textSecondary), palette::entry(Name::mutedSurface).atOpacity(0.6));
    inferenceTop->addWidget(sparkles);
    inferenceTop->addWidget(m_inferenceTitle);
    inferenceTop->addStretch(1);
    inferenceTop->addWidget(provisional);
    inferenceBox->addLayout(inferenceTop);
    m_inferenceNote = wrapped(interFont(11), Name::textSecondary, m_inference);
    m_inferenceNote->setObjectName(QStringLiteral("reviewInferenceNote"));
    inferenceBox->addWidget(m_inferenceNote);
    // The cues have a widget of their own, so showDetail can empty and hide that row without
    // disturbing the title and the note above it.
    m_cues = new QWidget(m_inference);
    m_cues->setObjectName(QStringLiteral("reviewCues"));
    // showDetail casts this widget's layout back to QHBoxLayout without a check, so the type here
    // and the cast there must change together.
    auto *cueRow = new QHBoxLayout(m_cues);
    cueRow->setContentsMargins(0, 0, 0, 0);
    cueRow->setSpacing(5);
    inferenceBox->addWidget(m_cues);
    detailLayout->addWidget(m_inference);
    m_details = wrapped(monoFont(10), Name::textPrimary, detail);
    detailLayout->addWidget(m_details);
    detailLayout->addWidget(heading(QStringLiteral("PROVENANCE"), detail));
    m_provenance = wrapped(monoFont(9), Name::textMuted, detail);
    detailLayout->addWidget(m_provenance);

    // The note, the buttons and the message share this parent, so they disappear together once an
    // item is no longer open for a decision.
    m_review = new QWidget(detail);
    auto *reviewLayout = new QVBoxLayout(m_review);
    reviewLayout->setContentsMargins(0, 8, 0, 0);
    reviewLayout->setSpacing(8);
    reviewLayout->addWidget(heading(QStringLiteral("OPERATOR REVIEW"), m_review));
    reviewLayout->addWidget(themedLabel(QStringLiteral("Note (optional)"), outcomesTracked(monoFont(9), 0.2),
                                        palette::entry(Name::textMuted), m_review));
    m_note = new QPlainTextEdit(m_review);
    m_note->setObjectName(QStringLiteral("reviewNote"));
    m_note->setAccessibleName(QStringLiteral("Review note"));
    m_note->setPlaceholderText(QStringLiteral("Add review context\u2026"));
    m_note->setFont(interFont(12));
    // Tab moves on from the note instead of typing a tab character, so the decision buttons can be
    // reached from the keyboard.
    m_note->setTabChangesFocus(true);
    m_note->setFixedHeight(72);
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires when showDetail puts a kept note into the field. The flag is set
        // during that time, so only edits made outside showDetail are stored. Each is stored under
        // the selected item's id, which lets a draft survive a move to another item and back.
        if (m_selected && !m_showingDetail)
            m_notes.insert(m_selected->id, m_note->toPlainText());
    });
    reviewLayout->addWidget(m_note);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    auto *approve = new OrvoPrimaryButton(QStringLiteral("[ APPROVE ]"), m_review);
    auto *hold = new OrvoSecondaryButton(QStringLiteral("[ HOLD ]"), m_review);
    auto *reject = new QToolButton(m_review);
    reject->setText(QStringLiteral("[ REJECT ]"));
    reject->setAutoRaise(true);
    reject->setFont(monoFont(10, FontWeight::Bold));
    setThemedInk(reject, palette::entry(Name::danger));
    m_approve = approve;
    m_hold = hold;
    m_reject = reject;
    approve->setObjectName(QStringLiteral("reviewApprove"));
    hold->setObjectName(QStringLiteral("reviewHold"));
    reject->setObjectName(QStringLiteral("reviewReject"));
    // Approve and hold go straight to decide with the status they stand for. Reject takes a detour
    // through a confirmation sheet.
    connect(approve, &QAbstractButton::clicked, this, [this] { decide(QStringLiteral("approved")); });
    connect(hold, &QAbstractButton::clicked, this, [this] { decide(QStringLiteral("held")); });
    connect(reject, &QAbstractButton::clicked, this, [this] {
        if (!m_selected)
            return;
        // Nothing is decided at this point: the item awaiting confirmation is recorded first, and
        // then the sheet is asked for. m_rejectSheet is not created in this function, so it has to
        // exist before the button can be clicked.
        m_confirmReject = m_selected;
        m_rejectSheet->setRequested(true);
    });
    buttons->addWidget(approve);
    buttons->addWidget(hold);
    buttons->addWidget(reject);
    buttons->addStretch(1);
    reviewLayout->addLayout(buttons);
    m_message = wrapped(interFont(11), Name::danger, m_review);
    m_message->setObjectName(QStringLiteral("reviewDecisionMessage"));
    // The message takes no room in the pane until there is something to say about a decision.
    m_message->hide();
    reviewLayout->addWidget(m_message);
    detailLayout->addWidget(m_review);
    // When the pane is taller than its content, the stretch takes the spare height and keeps the
    // rows together at the top.
    detailLayout->addStretch(1);
    // The widget is handed over after its layout has been installed, since QScrollArea expects the
    // layout to be there by then.
    scroll->setWidget(detail);
    m_detailStack->addWidget(scroll);
    return m_detailStack;
}

// Brings every part of the pane in line with m_selected. It can be called again for the same item,
// for instance after its status changed: texts and colours are written anew, while the picture and
// the note being typed are left alone if they still match.
void OutcomesReviewQueueView::showDetail()
{
    if (!m_selected) {
        m_detailStack->setCurrentIndex(0);
        // The picture is resolved again when the detail next appears.
        m_pictureItem.reset();
        // The waiting download checks its token when it resumes, so a cancelled one does not touch
        // the picture.
        m_pictureLoad.cancel();
        return;
    }
    const ReviewQueueItem &item = *m_selected;
    // From here to the end of the function, changes to the note field count as the program's own.
    // A return added in between would leave the flag set, and later typing would no longer be kept
    // in m_notes.
    m_showingDetail = true;
    m_detailStack->setCurrentIndex(1);
    // The comparison keeps a refresh of the same item from blanking its picture and fetching it
    // again. After a reset m_pictureItem is empty and differs from any id, so the next item always
    // loads.
    if (m_pictureItem != item.id) {
        // Another item abandons the picture still on its way for the last one.
        m_pictureItem = item.id;
        // This must come before the load starts: it drops the old image and records the new item,
        // and setImage and downloadEnded ignore any id other than the recorded one.
        m_picture->show(item);
        // The task may outlast both the selection and the view. It therefore holds the view
        // through a QPointer and has its own copy of the item, not the reference above.
        m_pictureLoad.start([self = QPointer<OutcomesReviewQueueView>(this), state = m_state, images = m_images,
                             item](CancelToken token) -> QCoro::Task<void> {
            QCoro::Task<QImage> loading = captureThumbnailImage(state, images, item);
            const QImage image = co_await std::move(loading);
            // Time has passed during the wait, so the view may be gone or another item selected.
            // Both are checked before any member is touched.
            if (!self || token.isCancelled())
                co_return;
            // A null image stands for a missing picture and a failed download alike. Either way
            // the progress indicator has to stop, and the placeholder takes its place.
            if (image.isNull())
                self->m_picture->downloadEnded(item.id);
            else
                self->m_picture->setImage(item.id, image);
        });
    }
    setTintedSymbol(m_platformSymbol, item.platformSymbolName(), 14, platformInk(item.sourcePlatform));
    m_platformName->setText(item.platformLabel().toUpper());
    // The painted rows take their markers from the same function, so the list and the pane show
    // the same surface and media texts for an item.
    const ReviewQueueRowText marks = reviewQueueRowText(item);
    m_surfaceChip->setVisible(marks.surface.has_value());
    if (marks.surface) {
        m_surfaceChip->setText(*marks.surface);
        tintChip(m_surfaceChip, surfaceInk(*marks.surface), surfaceInk(*marks.surface).atOpacity(0.12));
    }
    m_mediaChip->setVisible(marks.mediaType.has_value());
    // The text is cleared when there is no media type, so the hidden chip does not keep the
    // previous item's.
    m_mediaChip->setText(marks.mediaType.value_or(QString()));
    m_statusBadge->setText(item.reviewStatus.toUpper());
    tintChip(m_statusBadge, statusInk(item.reviewStatus), statusInk(item.reviewStatus).atOpacity(0.1));
    m_headline->setText(reviewHeadline(item));
    const std::optional<QUrl> link = outcomeWebLink(item.sourceUrl);
    m_link->setVisible(link.has_value());
    m_link->setText(plainActionText(QStringLiteral("View on ") + item.platformLabel()));
    // Without a link the stored address is cleared as well as the button hidden, so the previous
    // item's address cannot linger behind it.
    m_linkUrl = link.value_or(QUrl());
    m_recipient->setVisible(item.recipientName.has_value());
    // The kind follows the name after two spaces. When ledgerKindText has no text for the
    // reference type, the name stands alone.
    if (item.recipientName) {
        QString text = *item.recipientName;
        if (const std::optional<QString> kind = ledgerKindText(item.recipientRefType))
            text += QStringLiteral("  ") + *kind;
        m_recipient->setText(text);
    }
    m_caption->setText(item.captionExcerpt.value_or(QString()));
    // An empty excerpt counts as none, so the heading is not left standing above a blank line.
    const bool captioned = item.captionExcerpt && !item.captionExcerpt->isEmpty();
    m_captionHeading->setVisible(captioned);
    m_caption->setVisible(captioned);
    QStringList details;
    const bool inferred = item.matchType == QStringLiteral("ai_inferred_match");
    m_inference->setVisible(inferred);
    if (inferred) {
        QString title = QStringLiteral("AI INFERRED MATCH");
        // A confidence of 87 gives "AI INFERRED MATCH · CONFIDENCE 87%"; without a percentage the
        // title ends after "MATCH".
        if (const std::optional<qint64> percent = item.confidencePercent())
            title += QStringLiteral(" \u00b7 CONFIDENCE ") + QString::number(*percent) + QLatin1Char('%');
        m_inferenceTitle->setText(title);
        const bool noted = item.confidenceNote && !item.confidenceNote->isEmpty();
        m_inferenceNote->setVisible(noted);
        m_inferenceNote->setText(item.confidenceNote.value_or(QString()));
        // The cue chips in the order received, on one line.
        auto *cueRow = static_cast<QHBoxLayout *>(m_cues->layout());
        // The row is rebuilt on each call, so the old chips must go first. takeAt gives up the
        // layout item but not the widget inside it, hence the two deletes. The trailing stretch
        // has no widget, and deleting a null pointer does nothing.
        while (QLayoutItem *kept = cueRow->takeAt(0)) {
            delete kept->widget();
            delete kept;
        }
        const QStringList cues = item.inferenceCues.value_or(QStringList());
        for (const QString &cue : cues) {
            QLabel *cueChip = chip(outcomesTracked(monoFont(7, FontWeight::Bold), 0.3), m_cues, "reviewCue");
            // Cue chips are a little taller than the others: 2 pixels above and below in place of
            // the 1 set by chip.
            cueChip->setContentsMargins(5, 2, 5, 2);
            cueChip->setText(cue.toUpper());
            tintChip(cueChip, palette::entry(Name::warning), palette::entry(Name::warning).atOpacity(0.1));
            cueRow->addWidget(cueChip);
        }
        // The stretch keeps the chips at the left. It is taken out again with them by the loop
        // above on the next call.
        cueRow->addStretch(1);
        m_cues->setVisible(!cues.isEmpty());
    } else {
        // Any match type other than "ai_inferred_match" gets this line. For an inferred one the
        // panel's title already says how it matched.
        details.append(QStringLiteral("Match Type    EXPLICIT MATCH"));
    }
    // Labels are padded to 14 characters, which lines the values up in the monospaced font:
    // "Source" is 6 letters and 8 spaces, "Platform" 8 and 6. A new row needs the same padding.
    details.append(QStringLiteral("Source        ") + reviewSourceLabel(item.sourceType));
    details.append(QStringLiteral("Platform      ") + item.platformLabel());
    // An empty handle is skipped, as it would leave a bare "@".
    if (item.authorHandle && !item.authorHandle->isEmpty())
        details.append(QStringLiteral("Author        @") + *item.authorHandle);
    details.append(QStringLiteral("Captured      ") + reviewTimestampText(item.capturedAt));
    // The test is for presence, not for size: a count of zero still gets its row, and only an
    // unknown one is left out.
    if (item.likeCount)
        details.append(QStringLiteral("Likes         ") + outcomeShortCount(*item.likeCount));
    if (item.commentCount)
        details.append(QStringLiteral("Comments      ") + outcomeShortCount(*item.commentCount));
    // The notes are blocks, their label above the text: set beside it, a
    // label longer than the rows' column pushed the text out of line.
    if (item.note && !item.note->isEmpty())
        details.append(QStringLiteral("NOTE\n") + *item.note);
    // This block does not depend on the match type, so an inferred match shows its confidence note
    // in the panel and here too.
    if (item.confidenceNote && !item.confidenceNote->isEmpty())
        details.append(QStringLiteral("REVIEW NOTE\n") + *item.confidenceNote);
    m_details->setText(details.join(QLatin1Char('\n')));
    // The labels use the same 14-character column as the details. Trigger and candidate are listed
    // for every item, the others only once they have a value.
    QStringList provenance{QStringLiteral("Trigger       Event \u00b7 ") + reviewShortId(item.triggerId)};
    if (item.captureJobId)
        provenance.append(QStringLiteral("Capture Job   ") + reviewShortId(*item.captureJobId));
    provenance.append(QStringLiteral("Candidate     ") + reviewShortId(item.id));
    if (item.reviewedAt)
        provenance.append(QStringLiteral("Reviewed      ") + reviewTimestampText(*item.reviewedAt));
    if (item.approvedEvidenceId)
        provenance.append(QStringLiteral("Evidence      ") + reviewShortId(*item.approvedEvidenceId));
    m_provenance->setText(provenance.join(QLatin1Char('\n')));
    // A held item can still be decided, so holding keeps the form in view. Any other status, such
    // as approved or rejected, hides it.
    const bool open = item.reviewStatus == QStringLiteral("pending") || item.reviewStatus == QStringLiteral("held");
    m_review->setVisible(open);
    // An item without a kept note yields an empty string, which clears whatever the previous item
    // left in the field.
    const QString note = m_notes.value(item.id);
    // setPlainText moves the cursor to the start and drops the undo history, so it is skipped when
    // the text already matches. Otherwise a refresh would disturb an operator in the middle of
    // typing.
    if (m_note->toPlainText() != note)
        m_note->setPlainText(note);
    m_showingDetail = false;
}

// The image is null while a download is running and when the pane shows the placeholder initials.
QImage OutcomesReviewQueueView::detailPicture() const
{
    return m_picture->image();
}

} // namespace orvo
