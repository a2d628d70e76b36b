/*
 * Builds the detail page of one group from the directory store and keeps it in step with that
 * store. The page holds just the group's id and looks its row up again on each sync, so the name,
 * description, count and member rows come from the store's present data. Store changes, feedback
 * changes and workspace write changes all lead to sync, which picks the page or the not-found view
 * and then lets syncMembers rebuild the member list if it differs from what is shown. Clicks on
 * edit, delete, add or a member row go through setSheet to one sheet host, which asks
 * makeSheetContent for the content. Deletions and removals run as tasks tied to the store, and
 * their progress and failure are kept in the store's feedback under the group's key, from where
 * the next sync reads them back.
 */
#include "directory/views/groups/GroupDetailView.h"

#include "directory/views/groups/ListPageParts.h"

#include "design/surfaces/FocusRing.h"
#include "design/kit/WriteControl.h"
#include "directory/views/DirectoryRecordFeedback.h"
#include "directory/views/DirectoryScreenState.h"
#include "directory/views/DirectoryConfirmationCard.h"
#include "workspace/WorkspaceWrites.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/WrappingLabel.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "directory/DirectoryState.h"
#include "directory/views/groups/GroupContactViews.h"
#include "directory/views/groups/GroupFormSheet.h"
#include "directory/views/groups/GroupListRules.h"
#include "directory/views/groups/GroupMemberSheets.h"
#include "directory/views/groups/GroupsView.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace orvo {

namespace kc = kit_colors;

namespace {

// The group's actions in its note; a removal is named by the member it removes.
const QString kDeleteAction = QStringLiteral("delete");
// A prefix completed with the member's identity: for identity "m7" the action is "remove:m7".
// Removals of two members therefore run side by side, each disabling its own button, and neither
// blocks the other.
const QString kRemoveAction = QStringLiteral("remove:");

// The help text serves as both tooltip and accessible name, since an icon alone says nothing to a
// screen reader. A caller may set a more exact accessible name afterwards, as the member rows do.
QToolButton *groupDetailSymbolButton(const QString &symbol, DynamicColor color, const QString &help,
                                     const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(tintedSymbolIcon(symbol, color));
    button->setIconSize(QSize(12, 12));
    button->setToolTip(help);
    button->setAccessibleName(help);
    return button;
}

// A chromeless button: the whole member row opens the contact card.
class GroupMemberOpenButton final : public QAbstractButton
{
public:
    explicit GroupMemberOpenButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        // Labels inside take the window's text role, which the theme sets.
        setBackgroundRole(QPalette::Window);
        attachFocusRing(this, {4, -2});
        // Narrower than its texts when it must be: they cut with "…".
        setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (underMouse())
            QPainter(this).fillRect(rect(), kc::textPrimaryWash().current());
    }
};

// "Add" with its plus, in the secondary text colour of the theme.
class GroupMembersAddButton final : public QAbstractButton
{
public:
    explicit GroupMembersAddButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(QStringLiteral("Add"));
        setCursor(Qt::PointingHandCursor);
        repaintOnThemeChange(this);
        attachFocusRing(this, {4, 2});
    }
    // The text starts 16 points from the left in paintEvent, after the 12-point plus and a gap of
    // 4, so a text 24 wide asks for 44 and leaves 4 spare at the right. Change this width together
    // with the offset there.
    QSize sizeHint() const override { return {QFontMetrics(interFont(12)).horizontalAdvance(text()) + 20, 20}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Centred by hand on the button's height: at the hinted height of 20 the plus begins 4
        // points from the top.
        tintedSymbolIcon(QStringLiteral("plus"), kc::textSecondary()).paint(&p, QRect(0, (height() - 12) / 2, 12, 12));
        p.setFont(interFont(12));
        p.setPen(kc::textSecondary().current());
        p.drawText(rect().adjusted(16, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

DynamicColor groupDetailRed(qreal opacity)
{
    // The fixed red at a given strength, the same in both themes.
    return dynamicColor(QColor(0xFF, 0x33, 0x33), QColor(0xFF, 0x33, 0x33)).atOpacity(opacity);
}

} // namespace

// --- GroupMemberKindBadge ---

GroupMemberKindBadge::GroupMemberKindBadge(const GroupMemberRow &member, QWidget *parent)
    : QWidget(parent)
    , m_text(groupMemberKindBadge(member))
    , m_legacy(m_text == QStringLiteral("LGC"))
{
    setObjectName(QStringLiteral("kindBadge"));
    setAccessibleName(m_text);
    // The text is fixed at construction, so the size can be fixed with it. m_legacy is worked out
    // from m_text in the initializer list, which needs m_text to be declared before it in the
    // class.
    setFixedSize(sizeHint());
    repaintOnThemeChange(this);
}

QSize GroupMemberKindBadge::sizeHint() const
{
    // Must be the same font as in paintEvent, or the text no longer fits its box. The extra 8 and
    // 2 leave 4 points at each side and 1 above and below.
    const QFontMetrics metrics(withTracking(monoFont(8, FontWeight::Bold), 0.3));
    return {metrics.horizontalAdvance(m_text) + 8, metrics.height() + 2};
}

void GroupMemberKindBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The legacy colour follows the theme, while the other is one fixed blue. The background is
    // the same colour at 12 percent, so changing the colour here changes both.
    QColor color = m_legacy ? kc::amber().current() : QColor(0x3B, 0x82, 0xF6);
    QColor wash = color;
    wash.setAlphaF(0.12);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 3, 3);
    p.fillPath(path, wash);
    p.setPen(color);
    p.setFont(withTracking(monoFont(8, FontWeight::Bold), 0.3));
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

// --- GroupDetailView ---

QLabel *GroupDetailView::nameLabel() const
{
    return m_name;
}

// The store is held through a guarded pointer, so the page may outlive it. The images function is
// kept and called for each member row as it is built, rather than once here.
GroupDetailView::GroupDetailView(DirectoryState &state, QString groupId, std::function<TovelImageCache *()> images,
                                 QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_groupId(std::move(groupId))
    , m_images(std::move(images))
{
    setObjectName(QStringLiteral("groupDetail"));
    repaintOnThemeChange(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    // The not-found page and the scrolling page share one layout, and sync shows one and hides the
    // other.
    m_notFound = recordNotFoundPage(QStringLiteral("groupNotFound"), QStringLiteral("person.3.slash"), QStringLiteral("Group not found"), this);
    outer->addWidget(m_notFound);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_page = scroll;
    auto *content = new QWidget(scroll);
    setThemedBackground(content, kc::ground());
    setThemedBackground(scroll->viewport(), kc::ground());
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);

    auto *header = new QVBoxLayout;
    header->setSpacing(8);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(4);
    // One line, cut with "…": a long name never pushes edit and delete out
    // of the pane.
    m_name = new ElidedLabel(QString(), withTracking(interFont(18, FontWeight::Bold), -0.5), kc::textPrimary(),
                             Qt::ElideRight, content, QStringLiteral("groupName"));
    m_edit = groupDetailSymbolButton(QStringLiteral("pencil"), kc::textSecondary(), QStringLiteral("Edit Group"),
                                     QStringLiteral("editGroup"), content);
    m_delete = groupDetailSymbolButton(QStringLiteral("trash"), groupDetailRed(0.7), QStringLiteral("Delete Group"),
                                       QStringLiteral("deleteGroup"), content);
    titleRow->addWidget(m_name, 1);
    titleRow->addWidget(m_edit);
    titleRow->addWidget(m_delete);
    header->addLayout(titleRow);
    m_description = new WrappingLabel(QString(), interFont(13), kc::textSecondary(), content,
                                      QStringLiteral("groupDescription"));
    header->addWidget(m_description);
    m_count = themedLabel(QString(), withTracking(monoFont(10), 0.2), kc::halfTone(), content,
                          QStringLiteral("memberCount"));
    header->addWidget(m_count);
    // A failed change of this group shows here, where the operator made it.
    m_actionFailure = themedLabel(QString(), withTracking(monoFont(11), 0.2), palette::entry(palette::Name::danger),
                                  content, QStringLiteral("actionFailure"));
    m_actionFailure->setWordWrap(true);
    header->addWidget(m_actionFailure);
    column->addLayout(header);
    column->addWidget(themedDivider(content));

    auto *members = new QVBoxLayout;
    members->setSpacing(8);
    auto *membersRow = new QHBoxLayout;
    membersRow->addWidget(themedLabel(QStringLiteral("MEMBERS"), withTracking(monoFont(11), 0.2),
                                      kc::textSecondary(), content));
    membersRow->addStretch(1);
    auto *add = new GroupMembersAddButton(content);
    add->setObjectName(QStringLiteral("addMember"));
    m_add = add;
    membersRow->addWidget(add);
    members->addLayout(membersRow);
    m_membersBody = new QWidget(content);
    m_membersLayout = new QVBoxLayout(m_membersBody);
    m_membersLayout->setContentsMargins(0, 0, 0, 0);
    m_membersLayout->setSpacing(0);
    members->addWidget(m_membersBody);
    column->addLayout(members);
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll);

    connect(m_edit, &QAbstractButton::clicked, this, [this] { setSheet(GroupSheet{GroupSheet::Kind::edit, {}}); });
    connect(m_delete, &QAbstractButton::clicked, this,
            [this] { setSheet(GroupSheet{GroupSheet::Kind::deleteGroup, {}}); });
    connect(m_add, &QAbstractButton::clicked, this, [this] { setSheet(GroupSheet{GroupSheet::Kind::addMember, {}}); });

    // The host gets two callbacks: the first builds the content from m_sheet, the second clears
    // m_sheet. Content can therefore be built just while a request is stored, which is why
    // setSheet stores it before asking the host to show.
    m_sheetHost = new SheetHost(
        this, state.appState(), [this](QDialog &dialog) { return makeSheetContent(dialog); },
        [this] { m_sheet.reset(); });

    // Three sources feed the same sync: the store's data, the progress and failure of actions, and
    // whether the workspace may be written. Sync must stay cheap and repeatable, as one action can
    // trigger it several times. The direct call below fills the page before the first signal
    // arrives.
    connect(&state, &DirectoryState::changed, this, &GroupDetailView::sync);
    connect(&DirectoryRecordFeedback::of(state), &DirectoryRecordFeedback::changed, this, &GroupDetailView::sync);
    followWorkspaceWrites(state.appState(), this, [this] { sync(); });
    sync();
}

GroupDetailView::~GroupDetailView() = default;

// Searches the store's list afresh and returns a copy, so the result stays valid when the list
// changes. No value means either that the store is gone or that the list has no group with this
// id.
std::optional<GroupRow> GroupDetailView::group() const
{
    if (!m_state)
        return std::nullopt;
    for (const GroupRow &group : m_state->groups()) {
        if (group.groupId == m_groupId)
            return group;
    }
    return std::nullopt;
}

// Opening is refused while the group is not in the list, judged by the last sync. An empty request
// still passes, so a sheet can be closed after its group has vanished.
void GroupDetailView::setSheet(std::optional<GroupSheet> sheet)
{
    if (!m_found && sheet)
        return;
    // One sheet at a time: a new one replaces the one shown.
    m_sheetHost->setRequested(false);
    // Stored after the old sheet is withdrawn: were it stored earlier, a reset callback run while
    // that sheet closes would wipe the new request.
    m_sheet = std::move(sheet);
    m_sheetHost->setRequested(m_sheet.has_value());
}

// Returns null when there is nothing to build from: no store, no stored request, a group to edit
// that has left the list, or a contact request without its member.
QWidget *GroupDetailView::makeSheetContent(QDialog &dialog)
{
    if (!m_state || !m_sheet)
        return nullptr;
    switch (m_sheet->kind) {
    case GroupSheet::Kind::edit:
        // Looked up at this moment, not at the click, so the form starts from the row the store
        // holds now.
        if (const std::optional<GroupRow> found = group())
            return groupFormSheetContent(*m_state, *found, dialog);
        return nullptr;
    case GroupSheet::Kind::deleteGroup: {
        const std::optional<GroupRow> found = group();
        QWidget *card = groupDeleteConfirmation(found ? found->name : QString(), dialog);
        // The card itself deletes nothing. Accepting the dialog leads to confirmDelete, which
        // checks the store and any running deletion again.
        connect(&dialog, &QDialog::accepted, this, &GroupDetailView::confirmDelete);
        // The lambda takes its own guarded copy, so it depends neither on this page nor on the
        // store still being there. With the store gone it reports no refusal.
        QPointer<DirectoryState> state = m_state;
        confirmFollowsWrites(*card, QStringLiteral("confirmDelete"), m_state->appState(), [state] {
            return state ? workspaceWriteRefusalSentence(state->appState()) : std::nullopt;
        });
        return card;
    }
    case GroupSheet::Kind::addMember:
    {
        dialog.setWindowTitle(QStringLiteral("Add to group"));
        auto *sheet = new AddGroupMemberSheet(*m_state, m_groupId, &dialog);
        // Cancel and the close symbol leave as Escape does: never while an
        // add is out, or its outcome goes unseen; the sheet says why it stays.
        connect(sheet, &AddGroupMemberSheet::finished, &dialog, [sheet, dialog = &dialog] {
            // Inside a host the host decides whether closing is refused; without one the sheet
            // answers for itself. Either way a refusal leaves the dialog open.
            SheetHost *host = SheetHost::of(*dialog);
            if (host ? host->refuseCloseIfLocked() : sheet->refusesClose())
                return;
            dialog->accept();
        });
        return sheet;
    }
    case GroupSheet::Kind::contact:
    {
        if (!m_sheet->member)
            return nullptr;
        dialog.setWindowTitle(QStringLiteral("Contact"));
        // The card takes the member by value, so clearing m_sheet later leaves it untouched.
        auto *card = new DirectoryGroupContactDetails(*m_state, *m_sheet->member, &dialog);
        connect(card, &DirectoryGroupContactDetails::closeRequested, &dialog, &QDialog::accept);
        return card;
    }
    }
    return nullptr;
}

// Visibility is asked relative to this page, so the answer holds even while the page itself is not
// on screen. The pointer is null whenever the last rebuild drew no spinner.
bool GroupDetailView::showsMembersProgress() const
{
    return m_progress && m_progress->isVisibleTo(this);
}

// Walks the layout instead of the child widgets, because replaced rows stay children until their
// delayed deletion. The object name leaves out the spinner, the error box and the empty text.
QList<QWidget *> GroupDetailView::memberRows() const
{
    QList<QWidget *> rows;
    for (int i = 0; i < m_membersLayout->count(); ++i) {
        QWidget *widget = m_membersLayout->itemAt(i)->widget();
        if (widget && widget->objectName() == QStringLiteral("memberRow"))
            rows.append(widget);
    }
    return rows;
}

// The continuation is empty because the outcome is not delivered here: syncMembers reads rows,
// loading state and error back from the store.
void GroupDetailView::startMembersLoad()
{
    if (m_state)
        QCoro::connect(m_state->loadGroupMembers(m_groupId), this, [] {});
}

// With the store gone the page keeps what it last showed. Otherwise m_found is settled first,
// since setSheet relies on it, and everything below may count on a found group.
void GroupDetailView::sync()
{
    if (!m_state)
        return;
    const std::optional<GroupRow> found = group();
    m_found = found.has_value();
    m_notFound->setVisible(!m_found);
    m_page->setVisible(m_found);
    if (!m_found)
        return;
    // The members load starts once the group is in the list.
    if (!m_membersRequested) {
        // Raised before the load starts, so that a change signalled from within the load re-enters
        // sync without starting a second one.
        m_membersRequested = true;
        startMembersLoad();
    }
    // The font is made with the name as an argument, so it has to be set again along with each new
    // name.
    m_name->setFont(withTracking(interFont(18, FontWeight::Bold), -0.5, found->name));
    m_name->setFullText(found->name);
    // A missing description and an empty one are treated alike: the label is hidden and leaves no
    // gap in the header.
    const QString description = found->description.value_or(QString());
    m_description->setText(description);
    m_description->setVisible(!description.isEmpty());
    m_count->setText(groupContactCount(found->memberCount));
    const std::optional<QString> failed = failure();
    m_actionFailure->setText(failed.value_or(QString()));
    m_actionFailure->setVisible(failed.has_value());
    // A read-only workspace offers no change; each control says why.
    const std::optional<QString> refusal = workspaceWriteRefusalSentence(m_state->appState());
    setWriteControlState(*m_edit, true, refusal);
    // Delete is also disabled while a deletion of this group runs. Edit and add depend on the
    // refusal alone.
    setWriteControlState(*m_delete, !actionRunning(kDeleteAction), refusal);
    setWriteControlState(*m_add, true, refusal);
    syncMembers();
}

// Compares what the store holds with what was last drawn and rebuilds the list only on a
// difference. Needs a live store, which sync has checked before calling.
void GroupDetailView::syncMembers()
{
    // The store names one group whose members it is reading. While that is another group, its
    // loading flag and error say nothing about this one, so a page with no rows yet counts as
    // loading and shows the spinner, not the text for an empty group.
    const bool ours = m_state->groupMembersGroupId() == m_groupId;
    const QList<GroupMemberRow> rows = m_state->selectedMembers(m_groupId);
    // A read under rows already shown draws nothing of its own: only the
    // first one, with no rows yet, shows the spinner.
    const bool loading = (!ours || m_state->groupMembersLoading()) && rows.isEmpty();
    const std::optional<QString> error = ours ? m_state->groupMembersError() : std::nullopt;
    // Nothing to redraw, so the widgets stay, and with them focus and hover. A removal that starts
    // or ends changes no row, which is why the remove buttons still need their state refreshed
    // here.
    if (m_rowsBuilt && rows == m_rowsShown && error == m_rowsError && loading == m_rowsLoading) {
        for (QWidget *row : memberRows()) {
            if (auto *remove = row->findChild<QToolButton *>(QStringLiteral("removeMember")))
                setWriteControlState(*remove, !actionRunning(kRemoveAction + row->property("memberIdentity").toString()),
                                     workspaceWriteRefusalSentence(m_state->appState()));
        }
        return;
    }
    m_rowsBuilt = true;
    m_rowsShown = rows;
    m_rowsError = error;
    m_rowsLoading = loading;
    while (QLayoutItem *item = m_membersLayout->takeAt(0)) {
        // Deleted later, not at once: the rebuild may be running inside a click on one of these
        // very widgets, such as the try-again or remove button.
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        // takeAt hands the layout item to the caller, and deleting it does not delete the widget
        // it held.
        delete item;
    }
    // These pointed into the widgets just discarded. The branches below set again the ones they
    // draw.
    m_membersError = nullptr;
    m_emptyMembers = nullptr;
    m_progress = nullptr;

    // Used both in place of the list, when there are no rows, and above it, when a later read
    // failed but earlier rows can still be shown.
    auto addError = [this](const QString &text) {
        auto *box = new QWidget(m_membersBody);
        auto *line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 8);
        m_membersError = themedLabel(text, interFont(12), kc::textMuted(), box, QStringLiteral("membersError"));
        m_membersError->setWordWrap(true);
        auto *again = new OrvoCompactButton(QStringLiteral("[ TRY AGAIN ]"), OrvoCompactButton::Kind::secondary, box);
        again->setObjectName(QStringLiteral("tryAgain"));
        connect(again, &QAbstractButton::clicked, this, [this] {
            if (m_state)
                QCoro::connect(m_state->loadGroupMembers(m_groupId), m_state.data(), [] {});
        });
        line->addWidget(m_membersError, 1);
        line->addWidget(again);
        m_membersLayout->addWidget(box);
    };

    // Order matters: loading implies no rows, and a failure must be ruled out before the list may
    // be called empty. With 3 rows and an error, the error box comes first and the 3 rows follow.
    if (loading) {
        QProgressBar *spinner = busyBar(m_membersBody);
        spinner->setObjectName(QStringLiteral("membersProgress"));
        m_progress = spinner;
        m_membersLayout->addWidget(spinner);
    } else if (error && rows.isEmpty()) {
        addError(*error);
    } else if (!rows.isEmpty()) {
        if (error)
            addError(*error);
        for (int i = 0; i < rows.size(); ++i)
            m_membersLayout->addWidget(makeMemberRow(rows[i], i == rows.size() - 1));
    } else {
        m_emptyMembers = themedLabel(QStringLiteral("No members in this group yet."), withTracking(monoFont(11), 0.2),
                                     kc::halfTone(), m_membersBody, QStringLiteral("noMembers"));
        m_emptyMembers->setContentsMargins(0, 8, 0, 8);
        m_membersLayout->addWidget(m_emptyMembers);
    }
}

QWidget *GroupDetailView::makeMemberRow(const GroupMemberRow &member, bool last)
{
    auto *box = new QWidget(m_membersBody);
    box->setObjectName(QStringLiteral("memberRow"));
    // The legacy id wins, then the member id: with "L4" and "m9" the identity is "L4".
    // removeMember works it out the same way, and the two must agree, or the button would watch an
    // action that is never begun.
    const QString identity = member.legacyContactId.value_or(member.memberId.value_or(QString()));
    // Kept on the widget so that syncMembers can find this row's running removal without the
    // member record.
    box->setProperty("memberIdentity", identity);
    auto *outer = new QVBoxLayout(box);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 3, 0, 3);
    row->setSpacing(8);

    auto *open = new GroupMemberOpenButton(box);
    open->setObjectName(QStringLiteral("openContact"));
    open->setCursor(Qt::PointingHandCursor);
    open->setAccessibleName(QStringLiteral("Open contact details for ") + member.displayName);
    auto *label = new QHBoxLayout(open);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(8);
    auto *avatar = new GroupMemberPortrait(*m_state, member, m_images ? m_images() : nullptr, open);
    // The portrait and labels let the mouse through, so the whole row behaves as one button.
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->addWidget(avatar);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(4);
    // Name and city cut with "…" to the room left by the badge and remove.
    QLabel *name = new ElidedLabel(member.displayName.toUpper(), interFont(13, FontWeight::Medium), kc::textPrimary(),
                                   Qt::ElideRight, open, QStringLiteral("memberName"));
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    nameRow->addWidget(name);
    auto *badge = new GroupMemberKindBadge(member, open);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    nameRow->addWidget(badge);
    nameRow->addStretch(1);
    texts->addLayout(nameRow);
    if (member.primaryCity) {
        QLabel *city = new ElidedLabel(*member.primaryCity, withTracking(monoFont(10), 0.2, *member.primaryCity),
                                       kc::textSecondary(), Qt::ElideRight, open, QStringLiteral("memberCity"));
        city->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(city);
    }
    label->addLayout(texts, 1);
    // Leaves 3 points above and below the 28-point portrait, and keeps rows without a city as tall
    // as that.
    open->setMinimumHeight(34);
    // The member is captured by value, as the list it came from may be replaced before the click.
    connect(open, &QAbstractButton::clicked, this,
            [this, member] { setSheet(GroupSheet{GroupSheet::Kind::contact, member}); });
    row->addWidget(open, 1);

    QToolButton *remove = groupDetailSymbolButton(QStringLiteral("minus.circle"), groupDetailRed(0.6),
                                                  QStringLiteral("Remove from group"), QStringLiteral("removeMember"), box);
    // Replaces the general help text as accessible name, so that the remove buttons of different
    // rows can be told apart. The tooltip keeps the short form.
    remove->setAccessibleName(QStringLiteral("Remove ") + member.displayName + QStringLiteral(" from group"));
    // Set at creation too, because a row may be rebuilt while its removal is still running.
    setWriteControlState(*remove, !actionRunning(kRemoveAction + identity), workspaceWriteRefusalSentence(m_state->appState()));
    connect(remove, &QToolButton::clicked, this, [this, member] { removeMember(member); });
    row->addWidget(remove);
    outer->addLayout(row);
    if (!last)
        outer->addWidget(themedDivider(box));
    return box;
}

// The answer comes from the store's feedback, not from this page, so a page opened during an
// action also sees it running.
bool GroupDetailView::actionRunning(const QString &action) const
{
    return m_state && DirectoryRecordFeedback::of(*m_state).isRunning(DirectoryRecordFeedback::groupKey(m_groupId), action);
}

// The failure belongs to the group's note, whichever action caused it, so the header has one place
// for a failed deletion and a failed removal.
std::optional<QString> GroupDetailView::failure() const
{
    if (!m_state)
        return std::nullopt;
    return DirectoryRecordFeedback::of(*m_state).note(DirectoryRecordFeedback::groupKey(m_groupId)).failure;
}

// Callers must have checked the store, which is dereferenced at once. The ticket from begin goes
// back to end with the same key and action, pairing the answer with this run.
void GroupDetailView::startGroupAction(QString action, QCoro::Task<bool> task, QString fallback)
{
    QPointer<DirectoryState> store = m_state;
    QPointer<DirectoryRecordFeedback> feedback(&DirectoryRecordFeedback::of(*store));
    const QString key = DirectoryRecordFeedback::groupKey(m_groupId);
    const quint64 ticket = feedback->begin(key, action);
    // The store holds the task: its answer lands on the group whatever became of this page.
    QCoro::connect(std::move(task), store.data(), [store, feedback, key, action, ticket, fallback](bool ok) {
        if (!store || !feedback)
            return;
        std::optional<QString> failed;
        // The store's own error is preferred and the fallback covers a failure without one.
        // Success passes no failure at all.
        if (!ok)
            failed = store->actionError() ? *store->actionError() : fallback;
        feedback->end(key, action, ticket, std::move(failed));
    });
}

void GroupDetailView::removeMember(const GroupMemberRow &member)
{
    if (!m_state)
        return;
    const QString identity = member.legacyContactId.value_or(member.memberId.value_or(QString()));
    // A second click while the first removal runs does nothing, on this page or one built since.
    if (actionRunning(kRemoveAction + identity))
        return;
    // The member's type decides which id is sent, and the other is left out: a legacy member goes
    // by its legacy contact id, any other by its member id.
    const bool legacy = member.memberType == QStringLiteral("legacy");
    QCoro::Task<bool> running =
        legacy ? m_state->removeGroupMember(m_groupId, std::nullopt, member.legacyContactId)
               : m_state->removeGroupMember(m_groupId, member.memberId, std::nullopt);
    startGroupAction(kRemoveAction + identity, std::move(running), QStringLiteral("The member could not be removed."));
}

// Runs after the dialog is accepted, when the store may have gone or a deletion may already be
// under way, so both are checked here again.
void GroupDetailView::confirmDelete()
{
    if (!m_state || actionRunning(kDeleteAction))
        return;
    startGroupAction(kDeleteAction, m_state->deleteGroup(m_groupId), QStringLiteral("The group could not be deleted."));
}

void GroupDetailView::paintEvent(QPaintEvent *)
{
    // The colour is read at each paint, so the repaint asked for on a theme change is enough to
    // pick up the new one.
    QPainter(this).fillRect(rect(), kc::ground().current());
}

} // namespace orvo
