/*
 * Builds the lower blocks of the contributor inspector for one entry: who is interested, the role
 * and the shortlist moves, and the Stories the person is considered for. The constructors read the
 * desk once, take captions, flags and lock reasons from the rules functions, and lay them out.
 * Clicks go two ways: changes to the store run through small coroutines on the desk, while choices
 * that need a further step record the entry or page in the view state. Click handlers outlive the
 * constructor call, so they hold copies of the entry and guarded pointers to the desk or view,
 * tested when the click comes.
 */
#include "publishing/screens/desk/EditorialInspectorSections.h"

#include "design/access/ConsoleKeys.h"
#include "design/kit/ActionText.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/WrappingLabel.h"
#include "design/badges/CapsuleBadge.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/plate/AvatarView.h"
#include "design/theme/Fonts.h"
#include "platform/json/UuidText.h"
#include "publishing/records/CallSheetCatalogRole.h"
#include "publishing/desk/EditorialContributorInterest.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/desk/EditorialDeskViewState.h"
#include "publishing/desk/EditorialShortlistRemoval.h"
#include "publishing/desk/EditorialShortlistRules.h"
#include "publishing/screens/desk/EditorialInspectorRules.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace orvo {

namespace {

// The write's Bool is not used: the store reports refusals where the desk shows them.
QCoro::Task<void> inspectorMutate(QPointer<EditorialDeskState> desk, QString action, EditorialJSON::Object payload)
{
    // The parameters are taken by value so that they live in the coroutine's frame: the click
    // handler that starts it drops the task and returns at once. References to its captures could
    // dangle while the write is awaited.
    if (desk)
        co_await desk->mutate(std::move(action), std::move(payload));
}

// Restores an archived entry. As with the other writes here, a desk destroyed before the click
// makes this a no-op; the entry is a copy that belongs to the coroutine and is moved on into the
// call.
QCoro::Task<void> inspectorRestore(QPointer<EditorialDeskState> desk, EditorialEntry entry)
{
    if (desk)
        co_await restoreShortlistEntry(*desk, std::move(entry));
}

// Behind the "Try again" button of the Story considerations.
QCoro::Task<void> inspectorRetryStories(QPointer<EditorialDeskState> desk)
{
    if (!desk)
        co_return;
    // The request is recorded before the reload starts, so the reload already finds it set.
    desk->storyReadsRequested = true;
    co_await desk->reloadIfFilterChanged();
}

QLabel *inspectorMuted(const QString &text, const QFont &font, QWidget *parent, const QString &name = {})
{
    return themedLabel(text, font, palette::entry(palette::Name::textSecondary), parent, name);
}

// One caption and value line. The value is reparented to the row, which owns it from then on, so
// callers may pass a widget built without a parent.
QWidget *inspectorRecordRow(const QString &label, QWidget *value, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    QLabel *caption = inspectorMuted(label.toUpper(), monoFont(9), row);
    // A common minimum width lines up the values of rows stacked above each other. A caption wider
    // than 96 would push its own value to the right.
    caption->setMinimumWidth(96);
    layout->addWidget(caption, 0, Qt::AlignVCenter);
    value->setParent(row);
    layout->addWidget(value, 1, Qt::AlignLeft | Qt::AlignVCenter);
    return row;
}

// A consideration's Story, opened by a click anywhere on its title or subtitle.
class InspectorConsiderationOpen final : public QAbstractButton
{
public:
    // The two texts are child labels and the button's own text stays empty, so the title has to be
    // given as the accessible name for a screen reader to announce anything.
    InspectorConsiderationOpen(const QString &title, const QString &subtitle, QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(title);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 6, 0, 6);
        column->setSpacing(2);
        column->addWidget(new WrappingLabel(title, interFont(12, FontWeight::Medium),
                                            palette::entry(palette::Name::textPrimary), this, QStringLiteral("title")));
        column->addWidget(new WrappingLabel(subtitle, monoFont(9), palette::entry(palette::Name::textSecondary), this,
                                            QStringLiteral("subtitle")));
    }

protected:
    // QAbstractButton leaves painting pure virtual, so an override is required. It draws nothing
    // because the labels paint themselves and the plate behind belongs to the parent.
    void paintEvent(QPaintEvent *) override {}
};

} // namespace

// The counting and the choice of whom to show come from EditorialContributorInterest; here the
// result is only placed. The dash case uses a layout and returns early, while portraits get fixed
// positions and therefore a fixed size at the end.
EditorialInterestStackView::EditorialInterestStackView(const QList<EditorialInterest> &people, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("interest"));
    const EditorialContributorInterest stack = EditorialContributorInterest::of(people);
    if (stack.empty) {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(inspectorMuted(QStringLiteral("—"), monoFont(10), this, QStringLiteral("none")));
        return;
    }
    // Placed by hand: neighbouring portraits overlap by 5, which a box layout cannot do.
    constexpr int kPortrait = 24;
    // One pixel of ring on either side of the portrait: 24 + 2 = 26. Half of that, 13, as the
    // corner radius turns the plate into a circle.
    constexpr int kRinged = kPortrait + 2;
    constexpr int kOverlap = 5;
    int x = 0;
    // Later siblings are drawn above earlier ones in Qt, so each ring covers the right edge of its
    // left neighbour, and its canvas-coloured rim separates the two portraits.
    for (const EditorialInterest &person : stack.shown) {
        auto *ring = new QWidget(this);
        ring->setObjectName(QStringLiteral("interest:") + uuidText(person.actorId));
        setThemedPlate(ring, {palette::entry(palette::Name::canvas), palette::entry(palette::Name::canvas),
                              kRinged / 2.0});
        ring->setGeometry(x, 0, kRinged, kRinged);
        ring->setToolTip(plainToolTip(person.displayName()));
        ring->setAccessibleName(person.displayName());
        auto *portrait = new AvatarView(std::nullopt, person.name, kPortrait, ring);
        portrait->setGeometry(1, 1, kPortrait, kPortrait);
        portrait->setToolTip(plainToolTip(person.displayName()));
        // The step is 26 - 5 = 21, which puts three rings at 0, 21 and 42.
        x += kRinged - kOverlap;
    }
    // The last ring has no neighbour overlapping it, so the overlap is given back: after three
    // portraits x is 63, and 63 + 5 = 68 is the right edge of the ring at 42.
    x += kOverlap;
    if (!stack.moreText.isEmpty()) {
        QLabel *more = inspectorMuted(stack.moreText, monoFont(9), this, QStringLiteral("more"));
        more->setToolTip(plainToolTip(stack.moreHelp));
        more->setAccessibleName(stack.moreHelp);
        // No layout sizes this label, so it must take its natural size before its height centres
        // it and its width is added to the total.
        more->adjustSize();
        more->move(x + 8, (kRinged - more->height()) / 2);
        x += 8 + more->width();
    }
    // Without a layout the widget would have no size hint of its own, and the row holding it could
    // give it no room.
    setFixedSize(x, kRinged);
}

QAbstractButton *editorialStoryMenuButton(EditorialDeskViewState &view, const EditorialEntry &entry,
                                          const EditorialStoryMenuFlags &flags, QWidget *parent)
{
    auto *button = new OrvoCompactButton(QStringLiteral("[ + STORY ]"), OrvoCompactButton::Kind::secondary, parent);
    button->setObjectName(QStringLiteral("storyMenu"));
    // Both choices change the desk: a locked entry offers neither.
    if (flags.lockReason) {
        button->setEnabled(false);
        button->setToolTip(*flags.lockReason);
    }
    auto *menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("storyChoices"));
    // The handlers below run long after this call, so they must not capture the view reference
    // itself.
    QPointer<EditorialDeskViewState> viewRef(&view);
    const auto choice = [&](const QString &title, EditorialSheet sheet, bool enabled) {
        QAction *action = menu->addAction(title);
        action->setEnabled(enabled);
        QObject::connect(action, &QAction::triggered, button, [viewRef, entry, sheet] {
            if (!viewRef)
                return;
            // The entry is stored before the sheet is set, so whatever reacts to the sheet already
            // finds the entry it is about.
            viewRef->update(viewRef->developmentEntry, std::optional<EditorialEntry>(entry));
            viewRef->setSheet(sheet);
        });
    };
    choice(QStringLiteral("Develop"), EditorialSheet::developStory, flags.canDevelop);
    choice(QStringLiteral("Link"), EditorialSheet::linkStory, flags.canLink);
    // The menu opens at the button's lower left corner. popup() returns at once instead of running
    // a nested event loop, during which the inspector could be rebuilt and this button deleted.
    QObject::connect(button, &QAbstractButton::clicked, menu,
                     [button, menu] { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
    return button;
}

// Fills the block from top to bottom and ends in one of two ways. For an archived entry only the
// restore button exists, and the carry and remove accessors return null; otherwise it is the
// reverse. Callers must test these accessors before use.
EditorialInspectorIssueBlock::EditorialInspectorIssueBlock(EditorialDeskState &desk, EditorialDeskViewState &view,
                                                           const EditorialEntry &entry, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("issueBlock"));
    // Its panel (the inspector's) gives it the full width; the moves sit at both ends.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const bool editable = canPick(desk, entry);
    // A dead control says why it is off.
    const QString lockReason = editable ? QString() : editorialEntryLockReason(desk, entry).value_or(QString());
    QPointer<EditorialDeskState> deskRef(&desk);
    QPointer<EditorialDeskViewState> viewRef(&view);

    auto *header = new QHBoxLayout;
    m_header = new ElidedLabel(editorialIssueHeaderText(entryIssueName(desk, entry)), monoFont(10),
                               palette::entry(palette::Name::textSecondary), Qt::ElideRight, this,
                               QStringLiteral("issueHeader"));
    header->addWidget(m_header, 1);
    auto *tag = new CapsuleBadge(editorialSuggestedByText(entry.suggestedName).toUpper(), monoFont(9),
                                 palette::entry(palette::Name::textSecondary),
                                 palette::entry(palette::Name::mutedSurface), QSizeF(6, 3), this);
    tag->setObjectName(QStringLiteral("suggestedBy"));
    // The tag itself shows just initials, so the full name is offered as tooltip and accessible
    // description.
    tag->setToolTip(plainToolTip(entry.suggestedName));
    tag->setAccessibleDescription(entry.suggestedName);
    m_suggested = tag;
    header->addWidget(tag);
    column->addLayout(header);

    auto *role = new OrvoCompactButton(editorialRoleCaption(entry.discipline),
                                       OrvoCompactButton::Kind::secondary, this);
    role->setObjectName(QStringLiteral("role"));
    role->setEnabled(editable);
    role->setToolTip(lockReason);
    m_roleMenu = new QMenu(role);
    const auto roleChoice = [&](const QString &title, const QString &discipline) {
        QAction *action = m_roleMenu->addAction(plainActionText(title));
        // The raw value is kept on the action as data, apart from its caption, which has passed
        // through plainActionText.
        action->setData(discipline);
        // The payload is built at the click, but from the entry as it was when the block was
        // built. A changed entry therefore needs a new block.
        connect(action, &QAction::triggered, role, [deskRef, entry, discipline] {
            inspectorMutate(deskRef, QStringLiteral("edit_entry"), editorialRoleEditPayload(entry, discipline));
        });
    };
    // The empty string is the value that clears the role in the payload; in the entries below, the
    // catalogue label serves as both caption and value.
    roleChoice(QStringLiteral("Clear role"), QString());
    for (const CallSheetCatalogRole &catalogRole : CallSheetCatalogRole::all())
        roleChoice(catalogRole.label, catalogRole.label);
    connect(role, &QAbstractButton::clicked, m_roleMenu,
            [role, menu = m_roleMenu] { menu->popup(role->mapToGlobal(QPoint(0, role->height()))); });
    m_role = role;
    column->addWidget(inspectorRecordRow(QStringLiteral("Consider for"), role, this));
    // Created without a parent on purpose: the record row adopts it.
    column->addWidget(inspectorRecordRow(QStringLiteral("Team interest"),
                                         new EditorialInterestStackView(entry.interests), this));
    column->addWidget(themedDivider(this));

    // An archived entry offers nothing but its restore, so the constructor returns before the
    // moves are created.
    if (entry.archived) {
        auto *restore = new OrvoCompactButton(QStringLiteral("Restore to shortlist"),
                                              OrvoCompactButton::Kind::secondary, this);
        restore->setObjectName(QStringLiteral("restore"));
        // Only the store's write gate: the server decides about the Issue.
        restore->setEnabled(desk.canWrite());
        if (!desk.canWrite())
            restore->setToolTip(editorialEntryLockReason(desk, entry, true).value_or(QString()));
        connect(restore, &QAbstractButton::clicked, this, [deskRef, entry] { inspectorRestore(deskRef, entry); });
        m_restore = restore;
        column->addWidget(restore, 0, Qt::AlignLeft);
        return;
    }
    auto *carry = new OrvoCompactButton(QStringLiteral("Add to another issue"), OrvoCompactButton::Kind::secondary);
    carry->setObjectName(QStringLiteral("carry"));
    connect(carry, &QAbstractButton::clicked, this, [viewRef] {
        if (!viewRef)
            return;
        // The page is chosen before the sheet opens, so the contact sheet finds "carry" already
        // set.
        viewRef->update(viewRef->contactPage, QStringLiteral("carry"));
        viewRef->setSheet(EditorialSheet::contact);
    });
    auto *remove = new OrvoCompactButton(QStringLiteral("Remove from shortlist"), OrvoCompactButton::Kind::secondary);
    remove->setObjectName(QStringLiteral("remove"));
    // Nothing is written here: the click records the entry in the view state as the one to be
    // removed.
    connect(remove, &QAbstractButton::clicked, this, [viewRef, entry] {
        if (viewRef)
            viewRef->update(viewRef->shortlistRemoval, std::optional<EditorialEntry>(entry));
    });
    m_carry = carry;
    m_remove = remove;
    // Both buttons were created without a parent and pass to this widget through its layout.
    // Disabling it then disables both at once, but the tooltips must be set on the buttons
    // themselves.
    auto *moves = new EditorialMoveActions(carry, remove, this);
    moves->setEnabled(editable);
    carry->setToolTip(lockReason);
    remove->setToolTip(lockReason);
    column->addWidget(moves);
}

// Both buttons must be non-null, since the size calculations read them without a test. The first
// arrangement is the row; a resize that turns out too narrow switches to the stack.
EditorialMoveActions::EditorialMoveActions(QAbstractButton *carry, QAbstractButton *remove, QWidget *parent)
    : QWidget(parent), m_carry(carry), m_remove(remove)
{
    setObjectName(QStringLiteral("moves"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    for (QAbstractButton *button : {carry, remove})
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    arrange();
}

// Rebuilds the layout for the current value of m_stacked, so that flag must be set first.
void EditorialMoveActions::arrange()
{
    // Deleting a layout item leaves its widget alive, so the buttons survive. Without the
    // emptying, they would be added a second time and the stretch of the row would remain in the
    // stack.
    while (QLayoutItem *item = m_layout->takeAt(0))
        delete item;
    m_layout->setDirection(m_stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_layout->addWidget(m_carry, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // Only a row spreads the two to its ends.
    if (!m_stacked)
        m_layout->addStretch(1);
    m_layout->addWidget(m_remove, 0, Qt::AlignLeft | Qt::AlignVCenter);
}

// The narrowest width that holds both buttons side by side. With hints of 150 and 160 it is 150 +
// 8 + 160 = 318, so 318 still fits and 317 stacks. It does not depend on the present form, so the
// same width gives the same answer before and after a switch.
int EditorialMoveActions::rowWidth() const
{
    return m_carry->sizeHint().width() + m_layout->spacing() + m_remove->sizeHint().width();
}

bool EditorialMoveActions::fitsRow(int width) const
{
    return width >= rowWidth();
}

// With two buttons 28 high, the row needs 28 and the stack 28 + 8 + 28 = 64. This overload hides
// QWidget::height() inside the class, so the widget's actual height must be asked for as
// QWidget::height().
int EditorialMoveActions::height(bool stacked) const
{
    const int carry = m_carry->sizeHint().height();
    const int remove = m_remove->sizeHint().height();
    return stacked ? carry + m_layout->spacing() + remove : qMax(carry, remove);
}

// The height follows the form the width allows; the layout asks again after a switch.
QSize EditorialMoveActions::sizeHint() const
{
    // The preferred width stays that of the row even while stacked; otherwise a parent following
    // the hint would have no cause to offer enough room to go back.
    return {rowWidth(), height(m_stacked)};
}

// The minimum width is that of the wider button alone. Were it the row's width, a parent layout
// respecting it would not shrink this widget far enough to stack.
QSize EditorialMoveActions::minimumSizeHint() const
{
    return {qMax(m_carry->sizeHint().width(), m_remove->sizeHint().width()), height(m_stacked)};
}

void EditorialMoveActions::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool stack = !fitsRow(event->size().width());
    // This also ends the chain a switch sets off: the new height causes another resize, which at
    // an unchanged width finds the form already right and stops.
    if (stack == m_stacked)
        return;
    m_stacked = stack;
    arrange();
    // The hints depend on the form, so the parent layout must be told to ask for them again, or
    // the stack would be squeezed into the height of the row.
    updateGeometry();
}

// The title line with the Story menu is built first, so the menu exists whatever state the body is
// in. The progress and unavailable bodies then return early, and only the list goes on to the
// candidacies.
EditorialStoryConsiderations::EditorialStoryConsiderations(EditorialDeskState &desk, EditorialDeskViewState &view,
                                                           const EditorialEntry &entry, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("considerations"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *title = new QHBoxLayout;
    title->addWidget(inspectorMuted(QStringLiteral("STORY CONSIDERATIONS"),
                                    withTracking(monoFont(10, FontWeight::Medium), 0.5), this));
    title->addStretch();
    m_menu = editorialStoryMenuButton(view, entry, editorialStoryMenuFlags(desk, entry), this);
    title->addWidget(m_menu);
    column->addLayout(title);

    QPointer<EditorialDeskState> deskRef(&desk);
    switch (editorialConsiderationBody(desk, entry)) {
    case EditorialConsiderationBody::progress: {
        QProgressBar *progress = busyBar(this);
        progress->setObjectName(QStringLiteral("storyProgress"));
        progress->setMaximumSize(120, 4);
        column->addWidget(progress);
        return;
    }
    case EditorialConsiderationBody::unavailable:
        if (!entry.referenceId) {
            // Without a reference a retry would read nothing new.
            column->addWidget(inspectorMuted(QStringLiteral("Story links unavailable"), interFont(12), this,
                                             QStringLiteral("storyUnavailable")));
            return;
        }
        {
            auto *retry = new QPushButton(QStringLiteral("Story links unavailable · Try again"), this);
            retry->setObjectName(QStringLiteral("storyRetry"));
            takeKeysFromTabOnly(*retry);
            retry->setFlat(true);
            connect(retry, &QAbstractButton::clicked, this, [deskRef] { inspectorRetryStories(deskRef); });
            column->addWidget(retry, 0, Qt::AlignLeft);
        }
        return;
    case EditorialConsiderationBody::list:
        break;
    }
    const EditorialConsiderations considerations = editorialConsiderations(desk, entry);
    // The test is on `any`, not on empty rows: when the person has candidacies but the desk has
    // none of their Stories, neither rows nor this text appear, since "No linked Stories yet"
    // would be untrue.
    if (!considerations.any) {
        QLabel *empty = inspectorMuted(QStringLiteral("No linked Stories yet. Use + Story to develop or link one."),
                                       interFont(12), this, QStringLiteral("noStories"));
        empty->setWordWrap(true);
        column->addWidget(empty);
    }
    for (const EditorialConsideration &row : considerations.rows) {
        auto *plate = new QWidget(this);
        plate->setObjectName(QStringLiteral("consideration:") + uuidText(row.candidate.id));
        setThemedPlate(plate, {palette::entry(palette::Name::surfaceInset), palette::entry(palette::Name::border), 11});
        auto *line = new QHBoxLayout(plate);
        line->setContentsMargins(10, 0, 10, 0);
        line->setSpacing(4);
        auto *open = new InspectorConsiderationOpen(row.story.title, row.subtitle, plate);
        open->setObjectName(QStringLiteral("openStory"));
        // Only the id is kept; the desk is asked to open that Story when the click comes.
        const QUuid storyId = row.story.id;
        connect(open, &QAbstractButton::clicked, this, [deskRef, storyId] {
            if (deskRef)
                deskRef->openListedStory(storyId);
        });
        line->addWidget(open, 1);
        auto *remove = new QPushButton(plate);
        remove->setObjectName(QStringLiteral("removeCandidate"));
        takeKeysFromTabOnly(*remove);
        remove->setFlat(true);
        remove->setFixedSize(22, 28);
        remove->setIcon(tintedSymbolIcon(QStringLiteral("xmark"), palette::entry(palette::Name::textSecondary)));
        // A row that cannot be removed shows its lock reason in place of the action, or no tooltip
        // when there is none.
        remove->setToolTip(row.removable ? QStringLiteral("Remove from this Story’s candidates")
                                         : row.lockReason.value_or(QString()));
        remove->setAccessibleName(row.removeLabel);
        remove->setEnabled(row.removable);
        // Story and candidate are copied into the handler because the considerations are local to
        // this constructor and gone by the time of a click.
        connect(remove, &QAbstractButton::clicked, this,
                [deskRef, story = row.story, candidate = row.candidate, entry] {
                    if (!deskRef)
                        return;
                    const std::optional<EditorialJSON::Object> payload =
                        editorialCandidateRemovePayload(story, candidate, entry);
                    // Without a known reference revision there is no payload; the person at the
                    // desk gets a notice, and no write is started.
                    if (!payload) {
                        deskRef->showNotice(QString::fromUtf8(kEditorialUnknownReferenceNotice));
                        return;
                    }
                    inspectorMutate(deskRef, QStringLiteral("candidate_remove"), *payload);
                });
        line->addWidget(remove, 0, Qt::AlignVCenter);
        column->addWidget(plate);
    }
}

} // namespace orvo
