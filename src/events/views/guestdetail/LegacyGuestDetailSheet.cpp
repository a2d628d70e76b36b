/*
 * Draws the legacy guest sheet from its model and replaces the whole content whenever the model or
 * the workspace's write gate changes. A control calls the model directly or starts one of its
 * coroutines through run; the model's changed signal queues a rebuild, which reads the flags,
 * selections and error back. Widgets are short-lived for that reason: the typed name and the ticks
 * are handed to the model, while rebuild itself carries over the scroll position and the name
 * field's focus. The store reference serves the write gate and the avatar lookup, and edits go
 * through the model.
 */
#include "events/views/guestdetail/LegacyGuestDetailSheet.h"

#include "design/kit/ActionText.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/EventsState.h"
#include "events/views/door/DoorViewKit.h"
#include "events/views/guestdetail/DietaryPreferences.h"
#include "events/views/guestdetail/GuestDetailKit.h"
#include "events/views/guestdetail/LegacyGuestDetailModel.h"
#include "workspace/WorkspaceWrites.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QtMath>
#include <QFontMetricsF>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace gc = guest_colors;

namespace legacy_sheet_detail {

// Compares with the stored lower-case words. An absent status equals neither, so it takes the same
// secondary colour as pending or an unknown word.
DynamicColor legacyStatusColor(const std::optional<QString> &status)
{
    if (status == QStringLiteral("accepted"))
        return gc::green();
    if (status == QStringLiteral("declined"))
        return gc::red();
    return gc::secondary();
}

// The pointers are passed by value so that they live in the coroutine's frame. The sheet may close
// while the address is looked up, and apply is then not called.
QCoro::Task<void> legacyResolveAvatar(QPointer<EventsState> state, QPointer<LegacyGuestDetailSheet> sheet,
                                      std::optional<QString> reference, std::function<void(std::optional<QString>)> apply)
{
    if (!state)
        co_return;
    QCoro::Task<std::optional<QString>> call = state->resolveStoredImage(std::move(reference));
    const std::optional<QString> address = co_await std::move(call);
    if (sheet)
        apply(address);
}

} // namespace legacy_sheet_detail

using namespace legacy_sheet_detail;

// True only while the add field is open with more than white space in it. An open dietary editor
// does not count as held input.
bool LegacyGuestDetailSheet::holdsInput() const
{
    return m_model->isAddingCompanion() && !m_model->newCompanionName().trimmed().isEmpty();
}

LegacyGuestDetailSheet::LegacyGuestDetailSheet(EventsState &state, LegacyEventGuest guest, EventRow event,
                                               std::function<void()> close, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_model(new LegacyGuestDetailModel(state, guest, std::move(event), this))
    , m_close(std::move(close))
{
    setObjectName(QStringLiteral("legacyGuestDetailSheet"));
    setFixedSize(640, 480);
    repaintOnThemeChange(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    connect(m_model, &LegacyGuestDetailModel::changed, this, &LegacyGuestDetailSheet::queueRebuild);
    // The first build runs at once, so the sheet has content before it is shown; later ones go
    // through the queue.
    rebuild();
    // Its changes follow the gate while it is open.
    followWorkspaceWrites(state.appState(), this, [this] { queueRebuild(); });
    QPointer<LegacyGuestDetailSheet> self(this);
    QCoro::connect(legacyResolveAvatar(m_state, self, guest.avatarUrl,
                                       [self](std::optional<QString> address) {
                                           if (self)
                                               self->m_avatarUrl = std::move(address);
                                       }),
                   this, [] {});
}

// Nullopt means that changes may be sent. The workspace's own reason comes before the guest having
// left the list, so when both hold the operator reads the workspace's. The builders ask again on
// each rebuild, which keeps the sentence on the controls current.
std::optional<QString> LegacyGuestDetailSheet::refusal() const
{
    if (std::optional<QString> gate = workspaceWriteRefusalSentence(m_state ? m_state->appState() : nullptr))
        return gate;
    if (m_model->guestLeftList())
        return QString::fromLatin1(EventsState::kRevealedGuestGoneText);
    return std::nullopt;
}

void LegacyGuestDetailSheet::queueRebuild()
{
    // Later: the change may come from a control of the content in place.
    if (m_rebuildQueued)
        return;
    // Several changes before the event loop gets its turn lead to one rebuild, which shows the
    // state after the last of them.
    m_rebuildQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        // Lowered before rebuilding, so a change that arrives during the rebuild can queue
        // another.
        m_rebuildQueued = false;
        rebuild();
    }, Qt::QueuedConnection);
}

void LegacyGuestDetailSheet::paintEvent(QPaintEvent *)
{
    // The colour is looked up at each paint, so a theme change needs only a repaint here and no
    // rebuild.
    QPainter(this).fillRect(rect(), gc::background().current());
}

// The continuation is empty because the model announces its results through changed; there is
// nothing left for the sheet to do when the task ends.
void LegacyGuestDetailSheet::run(QCoro::Task<void> task)
{
    // The change runs to its end even when the sheet closes meanwhile.
    QCoro::connect(std::move(task), m_model, [] {});
}

// Watches the companion rows for the pointer coming and going. The model keeps which row is
// hovered, while the remove mark is shown or hidden here directly, as a plain hover causes no
// rebuild. Events are passed on, not consumed.
bool LegacyGuestDetailSheet::eventFilter(QObject *watched, QEvent *event)
{
    // Rows of a replaced content live until their deferred deletion and can still receive a Leave
    // as they are hidden. Comparing the content they were built for with the present one keeps
    // them from clearing the hover of the new rows.
    if ((event->type() == QEvent::Enter || event->type() == QEvent::Leave) && watched->parent()
        && m_content && watched->property("legacyContent").value<QObject *>() == m_content) {
        const QUuid id = watched->property("companionId").toUuid();
        const bool enter = event->type() == QEvent::Enter;
        // A Leave clears the hover only if its own row still holds it. If the pointer goes from A
        // to B and B's Enter comes first, A's late Leave finds B in the model and changes nothing.
        if (enter)
            m_model->setHoveredCompanion(id);
        else if (m_model->hoveredCompanionId() == id)
            m_model->setHoveredCompanion(std::nullopt);
        // A row without a server id, or one asking for confirmation, has no mark to find.
        if (auto *mark = watched->findChild<QWidget *>(QStringLiteral("companionRemove")))
            mark->setVisible(enter);
    }
    return QWidget::eventFilter(watched, event);
}

// Builds the content anew from the model. What lives only in the old widgets, the scroll value and
// the focus, is read first and put back at the end.
void LegacyGuestDetailSheet::rebuild()
{
    const int scrolled = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    // Must be read before the old content is hidden, because hiding a focused field takes its
    // focus away.
    const bool typing = m_nameField && m_nameField->hasFocus();
    if (m_content) {
        // Hidden at once so that old and new do not share the column, since a layout gives a
        // hidden widget no room. The deletion itself waits for the event loop.
        m_content->hide();
        m_content->deleteLater();
    }
    // Set before the builders run: they use it as parent, and each companion row records it for
    // the event filter.
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    if (QWidget *banner = buildReviewBanner())
        column->addWidget(banner);
    column->addWidget(guestDivider(m_content));
    // The stretch gives the body all spare height, so the header stays at the top and the footer
    // at the bottom. This call also points m_scroll at the new scroll area.
    column->addWidget(buildBody(), 1);
    column->addWidget(guestDivider(m_content));
    column->addWidget(guestSheetCloseFooter(m_close, m_content));
    // The cast relies on the constructor having given the sheet a QVBoxLayout; another kind of
    // layout there would make it invalid.
    static_cast<QVBoxLayout *>(layout())->addWidget(m_content);
    // A child created under a visible parent starts hidden, so the new content is shown before
    // scroll and focus are restored.
    m_content->show();
    // The scroll bar limits the value to its range, so a longer position from before cannot go
    // past the end.
    m_scroll->verticalScrollBar()->setValue(scrolled);
    if (typing && m_nameField)
        m_nameField->setFocus();
}

QWidget *LegacyGuestDetailSheet::buildHeader()
{
    // Two copies are used on purpose in different places: name, VIP mark, status and organization
    // come from the record the sheet opened with, while reconfirmation, address and the added-by
    // chip follow the store's current row.
    const LegacyEventGuest &guest = m_model->guest();
    const LegacyEventGuest current = m_model->currentGuest();
    auto *header = new QWidget(m_content);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(16);
    row->addWidget(new GuestAvatar(guestInitials(guest.fullName()), header));

    auto *block = new QVBoxLayout();
    block->setSpacing(4);
    auto *nameRow = new QHBoxLayout();
    nameRow->setSpacing(8);
    nameRow->addWidget(new ElidedLabel(guest.fullName().toUpper(), withTracking(interFont(20, FontWeight::Bold), -0.3),
                                       gc::ink(), Qt::ElideRight, header, QStringLiteral("guestName")));
    const QFont tagFont = withTracking(monoFont(9, FontWeight::Bold), 0.5);
    nameRow->addWidget(new GuestBadge(QStringLiteral("LEGACY"), tagFont, gc::secondary(), gc::hairline(), QSize(6, 2), 3, header));
    if (guest.isVip.value_or(false))
        nameRow->addWidget(new GuestBadge(QStringLiteral("VIP"), tagFont, gc::amber(), gc::amber().atOpacity(0.12),
                                          QSize(6, 2), 3, header));
    nameRow->addStretch(1);
    block->addLayout(nameRow);

    auto *status = new QHBoxLayout();
    status->setSpacing(16);
    // A missing status is written as PENDING. The colour function gets the optional itself and
    // reaches its neutral colour by the same absence.
    QWidget *pill = guestStatusPill(guest.rsvpStatus.value_or(QStringLiteral("pending")).toUpper(),
                                    legacyStatusColor(guest.rsvpStatus), m_model->invitationViewedWithoutDecision(), header);
    status->addWidget(pill);
    if (current.needsReconfirmation())
        status->addWidget(guestDetailReconfirmTag(header));
    status->addWidget(buildEmailChoice(header));
    status->addStretch(1);
    block->addLayout(status);
    if (guest.organization && !guest.organization->isEmpty())
        block->addWidget(guestText(*guest.organization, 10, gc::tertiary(), header, QStringLiteral("guestOrganization")));
    // The share id decides whether the chip appears; the collaborator's name only fills it.
    // Without a name it reads "ADDED BY COLLABORATOR", and a name "Ann" gives "ADDED BY ANN".
    if (current.addedViaShareId) {
        const QString by = QStringLiteral("ADDED BY ") + current.addedByCollaboratorName.value_or(QStringLiteral("COLLABORATOR"));
        auto *chip = new GuestBadge(by.toUpper(), withTracking(monoFont(8, FontWeight::Bold), 0.3), gc::blue(),
                                    gc::blue().atOpacity(0.12), QSize(5, 2), 3, header);
        chip->setObjectName(QStringLiteral("guestAddedBy"));
        block->addWidget(chip);
    }
    row->addLayout(block, 1);
    row->addWidget(guestSheetCloseIcon(m_close, header), 0, Qt::AlignTop);
    return header;
}

// Offers a choice only where there is one: with fewer than two listed addresses the result is a
// plain label, otherwise a painted button that opens a menu. Both forms follow the store's current
// row.
QWidget *LegacyGuestDetailSheet::buildEmailChoice(QWidget *parent)
{
    const LegacyEventGuest current = m_model->currentGuest();
    const QList<ContactEmailOption> options = current.emails.value_or(QList<ContactEmailOption>());
    const std::optional<QString> effective = current.effectiveEmail();
    if (options.size() < 2) {
        if (!effective) {
            return themedLabel(QStringLiteral("NO EMAIL"), withTracking(monoFont(9, FontWeight::Bold), 0.4),
                               gc::amber(), parent, QStringLiteral("guestEmail"));
        }
        // An empty primary address counts as none. The arrow and the tooltip then mark the shown
        // address as a fallback.
        const bool primary = current.primaryEmail && !current.primaryEmail->isEmpty();
        QLabel *address = guestText(primary ? *effective : QStringLiteral("↳ ") + *effective, 10, gc::secondary(), parent,
                                    QStringLiteral("guestEmail"));
        if (!primary)
            address->setToolTip(QStringLiteral("No primary email on file — invitations go to this fallback address."));
        return address;
    }
    // The address, an "OVERRIDE" badge while an invitation address is set, and a chevron.
    const QString shownAddress = effective.value_or(QStringLiteral("—"));
    // The badge depends on an invitation address being set, not on whether it differs from the
    // others.
    const bool overridden = current.inviteEmail.has_value();
    const QFont addressFont = withTracking(monoFont(10), 0.2);
    const QFont badgeFont = withTracking(monoFont(7, FontWeight::Bold), 0.3);
    const QFontMetricsF addressMetrics(addressFont);
    const QFontMetricsF badgeMetrics(badgeFont);
    const qreal badgeWidth = overridden ? badgeMetrics.horizontalAdvance(QStringLiteral("OVERRIDE")) + 6 : 0;
    // Has to add up to the steps the painter takes below. With an address 100 wide and badge text
    // 40 wide, the badge is 46 and the sum is 100 + 50 + 4 + 8 = 162; the chevron then starts at
    // 154 and its right tip lies at 161. Without a badge the width is 112.
    const int width = qCeil(addressMetrics.horizontalAdvance(shownAddress) + (overridden ? 4 + badgeWidth : 0) + 4 + 8);
    // Everything is captured by value because the painter runs long after this function has
    // returned. The colours are resolved inside it, at each paint, and so follow the theme.
    auto *button = new PaintedButton(QSize(width, qCeil(addressMetrics.height()) + 2),
                                     [=](QPainter &painter, const PaintedButton &self) {
        qreal x = 0;
        painter.setFont(addressFont);
        painter.setPen(gc::secondary().current());
        const qreal textWidth = addressMetrics.horizontalAdvance(shownAddress);
        painter.drawText(QRectF(x, 0, textWidth + 1, self.height()), Qt::AlignLeft | Qt::AlignVCenter, shownAddress);
        x += textWidth + 4;
        if (overridden) {
            const QRectF badge(x, (self.height() - badgeMetrics.height() - 2) / 2, badgeWidth, badgeMetrics.height() + 2);
            const QColor blue = gc::blue().current();
            painter.fillPath(continuousRoundedRect(badge, 2), atOpacity(blue, 0.12));
            painter.setFont(badgeFont);
            painter.setPen(blue);
            painter.drawText(badge, Qt::AlignCenter, QStringLiteral("OVERRIDE"));
            x += badgeWidth + 4;
        }
        // Two strokes form a chevron 6 wide and 3 high, centred on the button's middle line, in
        // the 8 units reserved at the end of the width.
        QPainterPath chevron;
        const qreal mid = self.height() / 2.0;
        chevron.moveTo(x + 1, mid - 1.5);
        chevron.lineTo(x + 4, mid + 1.5);
        chevron.lineTo(x + 7, mid - 1.5);
        painter.setPen(QPen(gc::tertiary().current(), 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(chevron);
    }, parent);
    button->setObjectName(QStringLiteral("guestEmailChoice"));
    button->setText(shownAddress);
    button->setToolTip(QStringLiteral("Choose which of this contact's emails the invitation/STD is sent to."));
    setWriteControlState(*button, true, refusal());
    // The menu is a child of the button, so it goes away with it at the next rebuild.
    auto *menu = new QMenu(button);
    for (const ContactEmailOption &option : options) {
        QAction *action = menu->addAction(plainActionText(option.label + QStringLiteral(" · ") + option.email));
        action->setCheckable(true);
        // The tick follows the address in effect, so one is marked even when no invitation address
        // has been chosen, provided the address in effect is among those listed.
        action->setChecked(effective && option.email == *effective);
        // Copied because the options belong to a local list that is gone by the time an action is
        // triggered.
        const QString address = option.email;
        connect(action, &QAction::triggered, this, [this, address] { run(m_model->chooseInviteEmail(address)); });
    }
    // popup returns at once instead of waiting for a choice, and the menu opens along the button's
    // lower edge.
    connect(button, &QAbstractButton::clicked, menu, [button, menu] {
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
    return button;
}

// Gives nullptr unless the live row is waiting for review, and rebuild then leaves the strip out.
// Once the store's row carries another status, the next rebuild drops the banner.
QWidget *LegacyGuestDetailSheet::buildReviewBanner()
{
    const LegacyEventGuest current = m_model->currentGuest();
    if (current.directoryStatus != QStringLiteral("pending_review"))
        return nullptr;
    QWidget *banner = themedPane(gc::blue().atOpacity(0.08), m_content);
    banner->setObjectName(QStringLiteral("guestDirectoryReview"));
    auto *row = new QHBoxLayout(banner);
    row->setContentsMargins(24, 8, 24, 8);
    row->setSpacing(8);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(guestText(QStringLiteral("NOT IN YOUR DIRECTORY YET"), 9, gc::ink(), banner, {}, FontWeight::Bold));
    QLabel *sentence = guestSentence(QStringLiteral("Added by ")
                                         + current.addedByCollaboratorName.value_or(QStringLiteral("a collaborator"))
                                         + QStringLiteral(". Review and add to your Directory to keep this contact."),
                                     9, gc::secondary(), banner, QStringLiteral("guestReviewSentence"));
    texts->addWidget(sentence);
    row->addLayout(texts, 1);
    auto *add = new OrvoSecondaryButton(m_model->isConfirmingDirectory() ? QStringLiteral("ADDING...")
                                                                         : QStringLiteral("[ ADD TO DIRECTORY ]"),
                                        banner);
    add->setObjectName(QStringLiteral("guestAddToDirectory"));
    // Off with the reason on it while the workspace takes no changes (the
    // sheet is built again as the gate moves).
    setWriteControlState(*add, !m_model->isConfirmingDirectory(), refusal());
    // The busy label and disabled state arrive with the queued rebuild, so a quick second press
    // can still get here; addToDirectory turns it away by its own flag.
    connect(add, &QAbstractButton::clicked, this, [this] { run(m_model->addToDirectory()); });
    row->addWidget(add);
    return banner;
}

// Puts the notices first, then the two cards side by side, then the companions. Check-in and seat
// come from the record handed in, while the dietary answers and companions are read from the live
// row.
QWidget *LegacyGuestDetailSheet::buildBody()
{
    const LegacyEventGuest &guest = m_model->guest();
    const EventRow &event = m_model->event();
    const GuestSheetBody body = guestSheetBody(m_content);
    m_scroll = body.scroll;
    QWidget *inner = body.inner;
    QVBoxLayout *column = body.column;

    // What is typed or ticked stays in place; this says why it is not saved.
    if (m_model->guestLeftList())
        column->addWidget(guestGoneNote(inner));
    // The line stays while editors are opened or cancelled, because the model clears its error
    // only when the next change is sent.
    if (const std::optional<QString> &error = m_model->sheetError()) {
        QLabel *line = themedLabel(*error, interFont(12), gc::red(), inner, QStringLiteral("guestSheetError"));
        line->setWordWrap(true);
        column->addWidget(line);
    }

    auto *cards = new QHBoxLayout();
    cards->setSpacing(24);
    // Both the flag and the timestamp are needed: a time left on a guest who is not checked in is
    // not shown. The text is given in the event's time zone.
    const std::optional<QString> time = guest.isCheckedIn && guest.checkedInAt
                                            ? std::optional<QString>(guestCheckInTimeText(*guest.checkedInAt, event.timezone))
                                            : std::nullopt;
    // An empty label is treated like a missing one, so the card has a single case for no seat.
    const std::optional<QString> seat = guest.seatLabel && !guest.seatLabel->isEmpty() ? guest.seatLabel : std::nullopt;
    fillGuestCheckInCard(guestColumnCard(cards, QStringLiteral("// CHECK_IN"), inner), guest.isCheckedIn, time, seat);
    GuestCard *preferencesCard = guestColumnCard(cards, QStringLiteral("// PREFERENCES"), inner);
    // An event that says nothing about dietary requirements counts as not collecting them.
    if (event.collectDietaryRequirements.value_or(false))
        preferencesCard->column()->addWidget(buildDietarySection(preferencesCard));
    else
        preferencesCard->column()->addWidget(guestText(QStringLiteral("Not collected for this event"), 10,
                                                       gc::secondary(), preferencesCard, QStringLiteral("guestPreferencesNote")));
    column->addLayout(cards);
    column->addWidget(buildCompanionsSection(inner));
    column->addStretch(1);
    // Handed over last, once its layout is in place, as QScrollArea expects. The scroll area owns
    // the widget from here on.
    m_scroll->setWidget(inner);
    return m_scroll;
}

// Shows either the stored answers as chips or the editor with the ticks so far. The editor's state
// is in the model, so a rebuild for some other reason brings it back unchanged.
QWidget *LegacyGuestDetailSheet::buildDietarySection(QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("guestDietary"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *header = new QHBoxLayout();
    header->setSpacing(8);
    header->addWidget(guestFieldLabel(QStringLiteral("DIETARY"), section));
    header->addStretch(1);
    // Offered only while the editor is closed, as a second press would reset the ticks to the
    // stored answers. Opening needs no permission to write; the refusal goes to the editor
    // instead.
    if (!m_model->editingPrimaryDietary()) {
        auto *edit = new CaptionButton(QStringLiteral("[ EDIT ]"), 8, gc::blue(), section);
        edit->setObjectName(QStringLiteral("guestDietaryEdit"));
        edit->setToolTip(QStringLiteral("Add or adjust dietary preferences for this guest"));
        connect(edit, &QAbstractButton::clicked, m_model, &LegacyGuestDetailModel::editPrimaryDietary);
        header->addWidget(edit);
    }
    column->addLayout(header);
    if (m_model->editingPrimaryDietary()) {
        // The selection callback stores the ticks without emitting changed. If it did emit, each
        // tick would replace the editor the operator is working in.
        column->addWidget(new DietaryEditorView(
            m_model->isSavingDietary(), refusal(), m_model->primarySelection(),
            [this](QSet<QString> selection) { m_model->setPrimarySelection(std::move(selection)); },
            [this] { run(m_model->saveDietary(std::nullopt)); }, [this] { m_model->cancelPrimaryDietary(); }, section));
    } else {
        // Read from the live row, so the chips show a saved or reloaded answer as soon as the
        // store has it.
        column->addWidget(dietaryChipList(dietaryObject(m_model->currentGuest().dietaryPreferences), section));
    }
    return section;
}

// Lists the live companions under their count and, while adding, puts the name field above them.
// Depending on what an earlier lost add left behind, a second line asks what to do with the
// companion found.
QWidget *LegacyGuestDetailSheet::buildCompanionsSection(QWidget *parent)
{
    const QList<LegacyCompanion> companions = m_model->currentGuest().decodedCompanions();
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("guestCompanionsSection"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *header = new QHBoxLayout();
    header->addWidget(guestSectionCaption(QStringLiteral("// COMPANIONS (%1)").arg(companions.size()), section));
    header->addStretch(1);
    if (!m_model->isAddingCompanion()) {
        auto *add = new CaptionButton(QStringLiteral("[ ADD +1 ]"), 9, gc::blue(), section);
        add->setObjectName(QStringLiteral("guestAddCompanion"));
        add->setToolTip(QStringLiteral("Manually grant this guest an extra companion — outside the event's +1 allowance."));
        connect(add, &QAbstractButton::clicked, m_model, &LegacyGuestDetailModel::openAddCompanion);
        header->addWidget(add);
    }
    column->addLayout(header);
    if (m_model->isAddingCompanion()) {
        auto *row = new QHBoxLayout();
        row->setSpacing(8);
        auto *field = new QLineEdit(section);
        field->setObjectName(QStringLiteral("guestCompanionName"));
        field->setPlaceholderText(QStringLiteral("Companion name"));
        field->setFont(monoFont(11));
        // Each rebuild makes a new field, so the text has to come back from the model.
        field->setText(m_model->newCompanionName());
        // Remembered so that rebuild can tell whether the operator was typing and hand the focus
        // to the next field.
        m_nameField = field;
        auto *save = new CaptionButton(m_model->isSavingCompanion() ? QStringLiteral("SAVING...") : QStringLiteral("[ SAVE ]"),
                                       9, gc::green(), section);
        save->setObjectName(QStringLiteral("guestCompanionSave"));
        setWriteControlState(*save, m_model->canSaveCompanion(), refusal());
        CaptionButton *cancel = secondaryCaptionButton(QStringLiteral("[ CANCEL ]"), 9, section);
        cancel->setObjectName(QStringLiteral("guestCompanionCancel"));
        // Cancelling is held back while the add is being sent; the model's cancel refuses in that
        // state too.
        holdSheetOpenWhileSending({cancel}, m_model->isSavingCompanion());
        // textEdited reports only the operator's own typing, not text set by code. Storing the
        // name triggers no rebuild, so Save has to be updated here, or it would stay off after the
        // first letter.
        connect(field, &QLineEdit::textEdited, this, [this, save](const QString &text) {
            m_model->setNewCompanionName(text);
            setWriteControlState(*save, m_model->canSaveCompanion(), refusal());
        });
        // Return does not depend on whether Save is enabled. A blank name, a running save or a
        // guest off the list is stopped by addCompanion itself.
        connect(field, &QLineEdit::returnPressed, this, [this] { run(m_model->addCompanion()); });
        connect(save, &QAbstractButton::clicked, this, [this] { run(m_model->addCompanion()); });
        connect(cancel, &QAbstractButton::clicked, m_model, &LegacyGuestDetailModel::cancelAddCompanion);
        row->addWidget(field, 1);
        row->addWidget(save);
        row->addWidget(cancel);
        column->addLayout(row);
        // A lost add beside an equal companion nothing proves is this one's:
        // the operator says whether it is theirs (beside one only) or adds another.
        if (const qsizetype found = m_model->companionFoundUnowned(); found > 0) {
            auto *choice = new QHBoxLayout();
            choice->setSpacing(8);
            choice->addStretch(1);
            // With two or more equal companions, keeping "it" would not say which one, so only
            // adding another is offered.
            if (found == 1) {
                auto *keep = new CaptionButton(QStringLiteral("[ KEEP IT ]"), 9, gc::green(), section);
                keep->setObjectName(QStringLiteral("guestCompanionKeepFound"));
                keep->setAccessibleName(QStringLiteral("Keep the companion found as the one added"));
                setWriteControlState(*keep, true, refusal());
                connect(keep, &QAbstractButton::clicked, this, [this] { run(m_model->addCompanion(FoundRecordChoice::keepFound)); });
                choice->addWidget(keep);
            }
            auto *another = new CaptionButton(QStringLiteral("[ ADD ANOTHER ]"), 9, gc::blue(), section);
            another->setObjectName(QStringLiteral("guestCompanionAddAnother"));
            another->setAccessibleName(QStringLiteral("Add another companion of this name"));
            setWriteControlState(*another, true, refusal());
            connect(another, &QAbstractButton::clicked, this,
                    [this] { run(m_model->addCompanion(FoundRecordChoice::makeAnother)); });
            choice->addWidget(another);
            column->addLayout(choice);
        }
    }
    // With no companions the card is left out and the caption's zero says enough.
    if (!companions.isEmpty()) {
        auto *list = new GuestCard(section, false);
        list->setObjectName(QStringLiteral("guestCompanions"));
        for (const LegacyCompanion &companion : companions)
            list->column()->addWidget(buildCompanionRow(companion, list));
        column->addWidget(list);
    }
    return section;
}

// Builds one companion's row: the name line with its removal controls, the check-in time if there
// is one, the dietary part if the event collects it, and a divider. The removal controls have two
// states, a mark that shows on hover and a question to confirm.
QWidget *LegacyGuestDetailSheet::buildCompanionRow(const LegacyCompanion &companion, QWidget *parent)
{
    const EventRow &event = m_model->event();
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("guestCompanionRow"));
    // This property and the next are how eventFilter learns which companion the row stands for and
    // which content it belongs to.
    row->setProperty("companionId", companion.id);
    row->setProperty("legacyContent", QVariant::fromValue<QObject *>(m_content));
    row->installEventFilter(this);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    const bool in = companion.checkedInAt.has_value();
    // The line is filled further by the branches below and joins the column only after them.
    QHBoxLayout *line = guestCompanionLine(companion.name, in, row);
    // Without an id of its own the server would not know the companion: no write controls.
    const bool writable = companion.hasServerId;
    if (writable && m_model->companionPendingRemoval() == companion.id) {
        auto *remove = new CaptionButton(m_model->isRemovingCompanion() ? QStringLiteral("REMOVING...")
                                                                        : QStringLiteral("[ REMOVE ]"),
                                         8, gc::red(), row);
        remove->setObjectName(QStringLiteral("companionConfirmRemove"));
        // Remove and Keep are both off while the removal runs, so the question can be neither
        // repeated nor withdrawn before the answer.
        setWriteControlState(*remove, !m_model->isRemovingCompanion(), refusal());
        // The id is copied because the companion belongs to a list that ends with
        // buildCompanionsSection, well before a click.
        const QUuid id = companion.id;
        connect(remove, &QAbstractButton::clicked, this, [this, id] { run(m_model->removeCompanion(id)); });
        CaptionButton *keep = secondaryCaptionButton(QStringLiteral("[ KEEP ]"), 8, row);
        keep->setObjectName(QStringLiteral("companionKeep"));
        keep->setEnabled(!m_model->isRemovingCompanion());
        connect(keep, &QAbstractButton::clicked, m_model, &LegacyGuestDetailModel::keepCompanion);
        line->addWidget(remove);
        line->addWidget(keep);
    } else if (writable) {
        // The 8 by 8 symbol drawn at (2, 2) sits in the middle of the 12 by 12 button. It is
        // rendered for the button's own pixel ratio, which keeps it sharp on dense screens.
        auto *mark = new PaintedButton(QSize(12, 12), [](QPainter &painter, const PaintedButton &self) {
            const QPixmap x = tintedPixmap(symbolIcon(QStringLiteral("xmark")), QSize(8, 8), gc::tertiary().current(),
                                           self.devicePixelRatioF());
            painter.drawPixmap(QPointF(2, 2), x);
        }, row);
        mark->setObjectName(QStringLiteral("companionRemove"));
        mark->setToolTip(QStringLiteral("Remove this companion from the guest list"));
        // Taken from the model, so a rebuild under a resting pointer keeps the mark without
        // waiting for another Enter.
        mark->setVisible(m_model->hoveredCompanionId() == companion.id);
        const QUuid id = companion.id;
        // Only asks: this puts the question on the row, and nothing is sent until it is confirmed.
        // The rebuild is queued, so the mark is not replaced in the middle of its own click.
        connect(mark, &QAbstractButton::clicked, this, [this, id] { m_model->askRemoveCompanion(id); });
        // Keeps its place while hidden, so the row does not shift on hover.
        QSizePolicy keepSpace = mark->sizePolicy();
        keepSpace.setRetainSizeWhenHidden(true);
        mark->setSizePolicy(keepSpace);
        line->addWidget(mark);
    }
    column->addLayout(line);
    if (in) {
        // The shared time helper takes text, so the moment is written in UTC first: 18:30 at two
        // hours ahead becomes 16:30 with a Z. The helper is then given the event's time zone for
        // display.
        const QString stored = companion.checkedInAt->toUTC().toString(Qt::ISODate);
        column->addLayout(guestCompanionTimeLine(guestCheckInTimeText(stored, event.timezone), row));
    }
    if (event.collectDietaryRequirements.value_or(false)) {
        auto *dietary = new QHBoxLayout();
        dietary->setContentsMargins(0, 4, 0, 0);
        dietary->setSpacing(16);
        dietary->addWidget(guestRowLabel(QStringLiteral("DIETARY:"), row), 0, Qt::AlignTop);
        // No test for a server id is needed here, since the editor is opened from the Edit button
        // below, which such a row does not get.
        if (m_model->editingCompanionId() == companion.id) {
            dietary->addWidget(new DietaryEditorView(
                                   m_model->isSavingDietary(), refusal(), m_model->companionSelection(),
                                   [this](QSet<QString> selection) { m_model->setCompanionSelection(std::move(selection)); },
                                   [this, id = companion.id] { run(m_model->saveDietary(id)); },
                                   [this] { m_model->cancelCompanionDietary(); }, row),
                               1);
        } else {
            // A companion without stored answers leaves the object empty, and the chip list is
            // given that instead of a missing value.
            QJsonObject object;
            if (companion.dietaryPreferences) {
                for (auto it = companion.dietaryPreferences->begin(); it != companion.dietaryPreferences->end(); ++it)
                    object.insert(it.key(), it.value().toJson());
            }
            dietary->addWidget(dietaryChipList(object, row), 1);
            if (writable) {
                auto *edit = new CaptionButton(QStringLiteral("[ EDIT ]"), 8, gc::blue(), row);
                edit->setObjectName(QStringLiteral("companionDietaryEdit"));
                edit->setToolTip(QStringLiteral("Add or adjust this companion's dietary preferences"));
                const QUuid id = companion.id;
                // Opening this editor closes one open on another companion, as the model holds a
                // single id. Ticks not yet saved there are dropped.
                connect(edit, &QAbstractButton::clicked, m_model, [this, id] { m_model->editCompanionDietary(id); });
                dietary->addSpacing(8);
                dietary->addWidget(edit, 0, Qt::AlignTop);
            }
        }
        column->addLayout(dietary);
    }
    // Added after every row, the last included, so a row does not need to know its place in the
    // list.
    column->addWidget(guestDivider(row, 0.5));
    return row;
}

} // namespace orvo
