/*
 * Runs the create-event sheet: a scrolling form column beside a phone preview, with a header above
 * and the buttons below. Edits are written into the shared CreateEventForm, and its changed signal
 * leads to refresh(), which copies the form back into the controls with their signals blocked and
 * queues a preview rebuild. The constructor builds all controls before it connects signals and
 * calls refresh(), because refresh() touches nearly all of them. Creating an event, or answering
 * the question about a matching one, first checks whether the workspace accepts writes and then
 * runs as a coroutine of the form. The sheet asks to be closed when the form reports that it is
 * finished, or when the user closes it while nothing is being saved.
 */
#include "events/views/forms/CreateEventSheetView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "design/time/CityTimeZone.h"
#include "events/EventsState.h"
#include "events/forms/CreateEventForm.h"
#include "events/preview/InvitationMailPreviewModel.h"
#include "events/preview/views/InvitationPreviewContent.h"
#include "events/preview/views/PhoneFrameView.h"
#include "events/views/EventsViewKit.h"
#include "events/views/forms/EventFormBindings.h"
#include "events/views/forms/EventFormWidgets.h"
#include "events/views/hero/InvitationHeroMediaField.h"
#include "workspace/WorkspaceWrites.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <memory>

namespace orvo {

namespace ew = event_form_widgets;
namespace ef = event_form;
namespace ec = events_colors;

namespace create_sheet_detail {

// Scales the image until it covers 72 by 90, then cuts out the middle. A 400 by 300 picture
// becomes 120 by 90 and loses 24 columns on each side; a 300 by 600 one becomes 72 by 144 and
// loses 27 rows at top and bottom. A null image gives a null pixmap.
QPixmap createThumbnail(const QImage &image)
{
    if (image.isNull())
        return QPixmap();
    const QSize box(72, 90);
    QImage scaled = image.scaled(box, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect crop((scaled.width() - box.width()) / 2, (scaled.height() - box.height()) / 2, box.width(),
                     box.height());
    return QPixmap::fromImage(scaled.copy(crop));
}

} // namespace create_sheet_detail

CreateEventSheetView::CreateEventSheetView(std::shared_ptr<CreateEventForm> form, EventsState &state,
                                           PreviewPlugins *plugins, QWidget *parent)
    : QWidget(parent)
    , m_form(std::move(form))
    , m_state(&state)
{
    setObjectName(QStringLiteral("createEventSheet"));
    // The width is shared out in the body row, which has no margins or spacing: 320 for the
    // preview, 1 for the divider and the remaining 599 for the form.
    setFixedSize(920, 680);
    setThemedBackground(this, ec::background());
    ew::themeFormControls(this);
    // The default picker opens the system file dialog. Cancelling returns an empty path, which is
    // turned into nullopt so that callers need only one test.
    m_pickFile = [this]() -> std::optional<QString> {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Select a date-hold hero image"), {},
                                                          QStringLiteral("Images (*.jpg *.jpeg *.png *.webp)"));
        if (path.isEmpty())
            return std::nullopt;
        return path;
    };

    auto *layout = ew::column(this, 0);
    layout->addWidget(buildHeader());
    layout->addWidget(themedDivider(this));
    auto *body = new QWidget(this);
    auto *bodyRow = new QHBoxLayout(body);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    bodyRow->setSpacing(0);
    m_scroll = ew::formColumn(body, buildForm());
    bodyRow->addWidget(m_scroll, 1);
    m_divider = new QWidget(body);
    m_divider->setFixedWidth(1);
    setThemedBackground(m_divider, ec::hairline());
    bodyRow->addWidget(m_divider);

    // An empty phone frame stands in until refreshPreview() sets the first real card at the end of
    // the constructor.
    auto *card = new PhoneFrameView(0.55, new QWidget());
    m_pane = new InvitationPreviewPane(new InvitationMailPreviewModel(state.service()), plugins, card, 0, body);
    m_pane->setObjectName(QStringLiteral("previewPane"));
    m_pane->setFixedWidth(320);
    // The expanded state is kept in the form, not in this view. refresh() reads it from there and
    // rearranges the form column, divider and pane together.
    connect(m_pane, &InvitationPreviewPane::expandedChanged, this, [this](bool expanded) {
        m_form->previewExpanded = expanded;
        m_form->publish();
    });
    bodyRow->addWidget(m_pane);
    layout->addWidget(body, 1);
    layout->addWidget(themedDivider(this));
    layout->addWidget(buildFooter());

    connect(m_form.get(), &CreateEventForm::changed, this, &CreateEventSheetView::refresh);
    connect(m_form.get(), &CreateEventForm::finished, this, &CreateEventSheetView::closeRequested);
    // A store change only queues a new preview, because the preview reads the tenant wordmark from
    // the store. The form controls take their values from the form.
    connect(&state, &WorkspaceStore::changed, this, &CreateEventSheetView::schedulePreview);
    // The create button follows the workspace while the sheet is open.
    followWorkspaceWrites(state.appState(), this, [this] { refresh(); });
    refresh();
    // refresh() only queues the preview for the next turn of the event loop. This direct call
    // fills the pane before the sheet is first shown.
    refreshPreview();
    // The load starts after the store connection is in place, so a change it causes reaches the
    // preview. Without a context there is no tenant to load for, and the step is skipped.
    if (m_form->context())
        QCoro::connect(state.loadTenantBrandURLs(m_form->context()->tenantId), this, [] {});
}

CreateEventSheetView::~CreateEventSheetView()
{
    // Qt would drop these connections only in the QObject destructor, after this class's members
    // are gone. Cutting them first keeps a store signal from running a slot on a half-destroyed
    // view.
    if (m_state)
        disconnect(m_state.data(), nullptr, this, nullptr);
}

QWidget *CreateEventSheetView::buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("header"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(24, 24, 24, 24);
    auto *titles = ew::column(new QWidget(header), 6);
    // The host widget is created inside the column() call, so it is fetched back through the
    // layout that sits on it.
    QWidget *titleHost = titles->parentWidget();
    titles->addWidget(themedLabel(QStringLiteral("// NEW_EVENT"), monoFont(10), ec::secondary(), titleHost));
    titles->addWidget(themedLabel(QStringLiteral("CREATE EVENT"), withTracking(interFont(15, FontWeight::Black), -0.3),
                                  ec::ink(), titleHost, QStringLiteral("sheetTitle")));
    row->addWidget(titleHost);
    row->addStretch(1);
    m_close = ew::closeButton(header, [this] { requestClose(); });
    row->addWidget(m_close);
    return header;
}

// Builds the form column from top to bottom. The save-the-date block and the full-mode block are
// both created, and refresh() shows exactly one of them, so switching modes keeps what was entered
// in the other.
QWidget *CreateEventSheetView::buildForm()
{
    // Created without a parent, because the constructor hands the finished column straight to
    // formColumn().
    m_formColumnHost = new QWidget();
    m_formColumnHost->setObjectName(QStringLiteral("formBody"));
    setThemedBackground(m_formColumnHost, ec::background());
    QVBoxLayout *layout = ew::column(m_formColumnHost, 24);
    layout->setContentsMargins(24, 24, 24, 24);

    // The lambda holds its own shared pointer to the form, so the form lives at least as long as
    // the card that asks it for the mode.
    QWidget *holdCard = ew::accentCard(m_formColumnHost, QStringLiteral("dateHoldCard"),
                                       [form = m_form] { return form->saveTheDateMode; }, 0.08, 0.5, true);
    auto *holdRow = new QHBoxLayout(holdCard);
    holdRow->setContentsMargins(16, 16, 16, 16);
    holdRow->setSpacing(6);
    m_dateHold = ew::toggle(QStringLiteral("CREATE AS SAVE-THE-DATE"), holdCard, QStringLiteral("dateHoldMode"));
    m_dateHold->setFont(monoFont(11, FontWeight::Bold));
    // No comparison is needed here, because refresh() blocks this checkbox's signals while setting
    // it. Only a real toggle gets through.
    connect(m_dateHold, &QCheckBox::toggled, this, [this](bool on) {
        m_form->saveTheDateMode = on;
        m_form->publish();
    });
    holdRow->addWidget(m_dateHold);
    holdRow->addWidget(ew::hint(QStringLiteral("(essentials only — date-hold first)"), holdCard));
    holdRow->addStretch(1);
    layout->addWidget(holdCard);

    layout->addWidget(buildDetails(m_formColumnHost));
    layout->addWidget(buildLocation(m_formColumnHost));
    QWidget *dateHold = buildDateHold(m_formColumnHost);
    dateHold->setObjectName(QStringLiteral("dateHoldBlock"));
    layout->addWidget(dateHold);

    m_fullMode = new QWidget(m_formColumnHost);
    m_fullMode->setObjectName(QStringLiteral("fullModeBlock"));
    QVBoxLayout *full = ew::column(m_fullMode, 24);
    // The hero field reports through two callbacks: one passes a changed medium to the form, the
    // other sets the form's error message. A nullopt message clears the error line. The cache is
    // null when the store is gone.
    full->addWidget(ew::heroField(
        m_fullMode, std::nullopt, std::nullopt, m_state ? m_state->imageCache() : nullptr,
        [this](const InvitationMediaChange &change) { m_form->setInvitationMedia(change); },
        [this](const std::optional<QString> &message) {
            m_form->errorMessage = message;
            m_form->publish();
        }));
    m_moreOptions = new QToolButton(m_fullMode);
    m_moreOptions->setObjectName(QStringLiteral("moreOptions"));
    m_moreOptions->setAutoRaise(true);
    m_moreOptions->setFont(monoFont(11, FontWeight::Bold));
    connect(m_moreOptions, &QToolButton::clicked, this, [this] {
        m_form->showAdvanced = !m_form->showAdvanced;
        m_form->publish();
    });
    full->addWidget(m_moreOptions, 0, Qt::AlignLeft);
    m_advanced = buildAdvanced(m_fullMode);
    full->addWidget(m_advanced);
    layout->addWidget(m_fullMode);

    m_error = ew::coloured(QString(), monoFont(10), ec::amber(), m_formColumnHost, QStringLiteral("errorLine"));
    layout->addWidget(m_error);
    layout->addStretch(1);
    return m_formColumnHost;
}

QWidget *CreateEventSheetView::buildFooter()
{
    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("footer"));
    footer->setFixedHeight(60);
    const SheetButtonRow buttons = sheetButtonBar(footer);
    buttons.row->setContentsMargins(24, 0, 24, 0);
    m_cancel = buttons.cancel;
    connect(m_cancel, &QAbstractButton::clicked, this, &CreateEventSheetView::requestClose);
    // After a lost create, beside an equal event that may be a colleague's:
    // the operator says whether it is theirs.
    m_keepFound = new OrvoSecondaryButton(QStringLiteral("[ KEEP THAT EVENT ]"), footer);
    m_keepFound->setObjectName(QStringLiteral("keepFound"));
    m_keepFound->setAccessibleName(QStringLiteral("Keep the matching event as this one"));
    m_makeAnother = new OrvoSecondaryButton(QStringLiteral("[ CREATE ANOTHER ]"), footer);
    m_makeAnother->setObjectName(QStringLiteral("makeAnother"));
    m_makeAnother->setAccessibleName(QStringLiteral("Create another event beside the matching one"));
    // Both answers share this check, which is repeated at the click because the offer or the write
    // permission may have changed since the buttons were last updated. The member pointer selects
    // the form's coroutine.
    const auto choose = [this](QCoro::Task<void> (CreateEventForm::*choice)()) {
        if (!m_form->offersFoundChoice() || (m_state && workspaceWritesRefused(m_state->appState())))
            return;
        QCoro::connect((m_form.get()->*choice)(), this, [] {});
    };
    // choose is a local of this method, so each connection captures a copy. A reference would
    // dangle as soon as the footer is returned.
    connect(m_keepFound, &QAbstractButton::clicked, this, [choose] { choose(&CreateEventForm::keepFound); });
    connect(m_makeAnother, &QAbstractButton::clicked, this, [choose] { choose(&CreateEventForm::makeAnother); });
    buttons.row->addWidget(m_keepFound);
    buttons.row->addWidget(m_makeAnother);
    m_create = new OrvoPrimaryButton(QStringLiteral("[ CREATE EVENT ]"), footer);
    m_create->setObjectName(QStringLiteral("createEvent"));
    m_create->setFont(monoFont(11, FontWeight::Bold));
    connect(m_create, &QAbstractButton::clicked, this, &CreateEventSheetView::startCreate);
    buttons.row->addWidget(m_create);
    return footer;
}

// Reports the condition under which requestClose() does nothing, without asking for a close. Both
// have to test the same flag.
bool CreateEventSheetView::refusesClose() const
{
    return m_form->isSaving;
}

void CreateEventSheetView::requestClose()
{
    // A create under way finishes first: it may be the only record of what
    // the server did.
    if (m_form->isSaving)
        return;
    emit closeRequested();
}

// Shared by the create button and the Enter key. The key does not go through the button's enabled
// state, so the conditions are tested again here. Success is not handled here: the form's finished
// signal closes the sheet.
void CreateEventSheetView::startCreate()
{
    if (!m_form->canCreate() || (m_state && workspaceWritesRefused(m_state->appState())))
        return;
    QCoro::connect(m_form->create(), this, [] {});
}

void CreateEventSheetView::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // In a multi-line editor Enter belongs to the text, so it must not start a create. Elsewhere
    // it is consumed even when startCreate() declines.
    if (enter && !qobject_cast<QPlainTextEdit *>(focusWidget())) {
        startCreate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CreateEventSheetView::chooseDateHoldFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // One byte more than the limit is requested, so the form can tell a file of exactly the limit
    // from a larger one, while a huge file is never loaded whole.
    const QByteArray bytes = file.read(CreateEventForm::kDateHoldImageLimit + 1);
    // A failed read can still return some bytes, so the error state is checked before they are
    // passed on. The earlier image then stays.
    if (file.error() != QFileDevice::NoError)
        return;
    m_form->chooseDateHoldHero(bytes, path);
}

void CreateEventSheetView::refreshTimeZones()
{
    // Clearing and refilling the box changes its current item, and the bound signal would write
    // that passing choice into the form. The blocker restores the previous state at the end, so
    // signals stay blocked when refresh() has already blocked them.
    const QSignalBlocker block(m_zone);
    m_zone->clear();
    for (const CityTimeZone &zone : cityTimeZones(m_form->timezone))
        m_zone->addItem(zone.label, zone.id);
    ew::selectValue(m_zone, m_form->timezone);
}

// Copies the whole form into the controls and never the other way round. It runs on every change
// of the form, so each step must give the same result when repeated.
void CreateEventSheetView::refresh()
{
    CreateEventForm &f = *m_form;
    // A control that is set directly below and writes to the form from its signal belongs in this
    // list. Otherwise its handler would publish in the middle of the copying and start refresh()
    // again with half the controls still old. Line edits are missing because ew::showText() fills
    // them.
    const QList<QWidget *> inputs{m_dateHold, m_type, m_startDate, m_startTime, m_zone, m_endDate, m_endTime, m_hasEnd,
                                  m_texts.note.enabled, m_texts.note.editor, m_texts.about.enabled,
                                  m_texts.about.editor, m_texts.ground,
                                  m_closeAtCapacity, m_hasDeadline, m_deadlineDate, m_deadlineTime, m_reminder,
                                  m_dietary, m_seating, m_hideOverlay, m_companions, m_companionRows.mode,
                                  m_companionRows.standard, m_companionRows.vip};
    // QSignalBlocker cannot be copied, so the list holds shared pointers. The signals stay blocked
    // until the list is destroyed at the end of the method.
    QList<std::shared_ptr<QSignalBlocker>> blocks;
    for (QWidget *input : inputs)
        blocks.append(std::make_shared<QSignalBlocker>(input));

    m_dateHold->setChecked(f.saveTheDateMode);
    // The card around the checkbox reads the mode through a function and is not told of changes,
    // so it is repainted here.
    m_dateHold->parentWidget()->update();
    ew::showText(m_title, f.title);
    ew::selectValue(m_type, f.eventType);
    m_startDate->setDate(f.startsAtDate);
    m_startTime->setTime(f.startsAtTime);
    refreshTimeZones();
    ew::showText(m_venue, f.venueName);
    ew::showText(m_address, f.address);
    ew::showText(m_city, f.city);

    m_dateHoldCard->parentWidget()->setVisible(f.saveTheDateMode);
    m_fullMode->setVisible(!f.saveTheDateMode);
    const bool hasThumb = !f.stdHeroImage.isNull();
    m_dateHoldThumb->setPixmap(hasThumb ? create_sheet_detail::createThumbnail(f.stdHeroImage)
                                        : tintedSymbolIcon(QStringLiteral("photo.fill"), ec::mutedGrey()).pixmap(18, 18));
    m_chooseDateHold->setText(hasThumb ? QStringLiteral("Replace…") : QStringLiteral("Choose Image…"));
    m_removeDateHold->setVisible(hasThumb);

    m_moreOptions->setText((f.showAdvanced ? QStringLiteral("▼  ") : QStringLiteral("▶  ")) + QStringLiteral("[ MORE OPTIONS ]"));
    m_advanced->setVisible(f.showAdvanced);
    // The minimum goes first. If the start moves from 10 June to 1 May and the end is 2 May,
    // setting the end under the old minimum would hold it at 10 June.
    m_endDate->setMinimumDate(f.startsAtDate);
    m_endDate->setDate(f.endsAtDate);
    m_endTime->setTime(f.endsAtTime);
    m_hasEnd->setChecked(f.hasEndDate);

    ew::showInvitationTexts(m_texts, f);

    ew::showText(m_capacity, f.seatedCapacity);
    const bool hasCapacity = ef::capacity(f.seatedCapacity).has_value();
    m_closeAtCapacity->setVisible(hasCapacity);
    m_closeHint->setVisible(hasCapacity);
    m_closeAtCapacity->setChecked(f.closeRsvpAtCapacity);
    m_hasDeadline->setChecked(f.hasRsvpDeadline);
    m_deadlineRow->setVisible(f.hasRsvpDeadline);
    // Days from today up to the start; a start already past offers that day alone.
    const QDate latest = f.startsAtDate;
    // With today the 10th and a start on the 20th, the range is the 10th to the 20th. With a start
    // on the 5th, both ends are the 5th, so the lower bound never passes the upper one. The range
    // must be set before the day below, which is held to it.
    m_deadlineDate->setDateRange(std::min(f.today(), latest), latest);
    m_deadlineDate->setDate(f.deadlineDayShown());
    m_deadlineTime->setTime(f.rsvpDeadlineTime);
    ew::selectValue(m_reminder, f.reminderMode);

    m_dietary->setChecked(f.collectDietary);
    m_seating->setChecked(f.collectSeating);
    m_hideOverlay->setChecked(f.hideHeroOverlay);
    ew::showCompanions(m_companions, m_companionRows, m_companionLabels, f);

    // Saving takes precedence over a pending outcome check, so a repeated check also shows the
    // creating text while it runs.
    m_create->setText(f.isSaving ? QStringLiteral("[ CREATING… ]")
                                 : f.awaitsOutcomeCheck() ? QStringLiteral("[ CHECK AGAIN ]")
                                                          : QStringLiteral("[ CREATE EVENT ]"));
    ew::showSendingButton(*m_create, f.canCreate(),
                          f.isSaving                 ? QStringLiteral("The event is being created.")
                              : f.createdEventId() ? QStringLiteral("The event has been created.")
                                                   : QStringLiteral("Give the event a title first."),
                          workspaceWriteRefusalSentence(m_state ? m_state->appState() : nullptr));
    ew::showSendState(*m_error, f.errorMessage, *m_cancel, *m_close, f.isSaving);
    const std::optional<QString> refusal = workspaceWriteRefusalSentence(m_state ? m_state->appState() : nullptr);
    const bool asked = f.offersFoundChoice();
    // The two answers have separate conditions in the form, so creating another can be offered
    // without keeping the found one.
    m_keepFound->setVisible(f.offersKeepFound());
    setWriteControlState(*m_keepFound, f.offersKeepFound(), refusal);
    m_makeAnother->setVisible(asked);
    setWriteControlState(*m_makeAnother, asked, refusal);

    m_scroll->setVisible(!f.previewExpanded);
    m_divider->setVisible(!f.previewExpanded);
    if (f.previewExpanded) {
        // setFixedWidth() sets both the minimum and the maximum, so both must be released before
        // the pane can fill the row.
        m_pane->setMinimumWidth(0);
        m_pane->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        m_pane->setFixedWidth(320);
    }
    m_pane->setExpanded(f.previewExpanded);
    schedulePreview();
}

void CreateEventSheetView::schedulePreview()
{
    if (m_previewScheduled)
        return;
    m_previewScheduled = true;
    // One rebuild of the card for a burst of keystrokes.
    QTimer::singleShot(0, this, [this] {
        // The flag is cleared before the rebuild, so a change arriving during it can queue
        // another. Ten calls within one event still lead to a single rebuild.
        m_previewScheduled = false;
        refreshPreview();
    });
}

// Builds a new card from the form's current draft and replaces the one in the pane. It stops when
// the store is gone, because the wordmark is read from it.
void CreateEventSheetView::refreshPreview()
{
    if (!m_state)
        return;
    m_pane->setDraft(m_form->previewDraft());
    m_pane->setLocalHero(m_form->previewLocalHero());
    InvitationPreviewContent::Inputs inputs;
    inputs.event = m_form->previewEvent();
    inputs.tenantName = m_form->previewTenantName();
    // In save-the-date mode the video address keeps its default, so the full invitation's video
    // does not appear on that card.
    if (!m_form->saveTheDateMode)
        inputs.heroMediaUrl = m_form->invitationPreviewVideoURL();
    inputs.heroImage = m_form->previewHeroImage();
    inputs.tenantWordmarkUrl = m_state->tenantWordmarkURL;
    // The content scale must equal the one given to the phone frame below, or the card will not
    // fit its frame.
    inputs.scale = 0.55;
    auto *card = new PhoneFrameView(0.55, new InvitationPreviewContent(nullptr, std::move(inputs)));
    card->setObjectName(QStringLiteral("memberCard"));
    m_pane->setMemberContent(card);
}

} // namespace orvo
