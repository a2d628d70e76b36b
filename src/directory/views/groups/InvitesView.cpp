#include "directory/views/groups/InvitesView.h"

#include "design/kit/WriteControl.h"
#include "directory/views/groups/ListRowsInPlace.h"

#include "workspace/WorkspaceWrites.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/table/RowStep.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "design/time/RecordDate.h"
#include "directory/DirectoryState.h"
#include "directory/views/DirectoryConfirmationCard.h"
#include "directory/views/DirectorySearchToolbar.h"
#include "directory/views/groups/DirectoryErrorView.h"
#include "directory/views/groups/InviteRules.h"
#include "directory/views/groups/IssueInviteSheet.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

constexpr int kInviteEmailWidth = 244;
constexpr int kInviteDateWidth = 112;
constexpr int kInviteStatusWidth = 108;
constexpr int kInviteTableMinimum = 880;

DynamicColor inviteFixedRed()
{
    return dynamicColor(QColor(0xFF, 0x33, 0x33), QColor(0xFF, 0x33, 0x33));
}

// Where each column starts in a row of the given width (16 points of padding).
struct InviteColumns
{
    int name, email, sent, expires, status, end;
};

InviteColumns inviteColumns(int width)
{
    InviteColumns c{};
    c.end = std::max(width, kInviteTableMinimum) - 16;
    c.status = c.end - kInviteStatusWidth;
    c.expires = c.status - kInviteDateWidth;
    c.sent = c.expires - kInviteDateWidth;
    c.email = c.sent - kInviteEmailWidth;
    c.name = 16;
    return c;
}

class InviteTableHeader final : public QWidget
{
public:
    explicit InviteTableHeader(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(28);
        repaintOnThemeChange(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), kc::surface().current());
        p.setFont(withTracking(monoFont(9, FontWeight::Bold), 0.5));
        p.setPen(kc::textSecondary().current());
        const InviteColumns c = inviteColumns(width());
        const auto cell = [&](int x, int right, const QString &text) {
            p.drawText(QRect(x, 0, right - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        };
        cell(c.name, c.email, QStringLiteral("NAME"));
        cell(c.email, c.sent, QStringLiteral("EMAIL"));
        cell(c.sent, c.expires, QStringLiteral("SENT"));
        cell(c.expires, c.status, QStringLiteral("EXPIRES"));
        cell(c.status, c.end, QStringLiteral("STATUS"));
        p.fillRect(0, height() - 1, width(), 1, kc::strokeStrong().current());
    }
};

} // namespace

// --- InviteStatusBadge ---

InviteStatusBadge::InviteStatusBadge(const QString &status, QWidget *parent)
    : QWidget(parent)
    , m_status(status)
    , m_text(inviteBadgeText(status))
{
    setObjectName(QStringLiteral("inviteStatusBadge"));
    setAccessibleName(m_text);
    setFixedSize(sizeHint());
    repaintOnThemeChange(this);
}

void InviteStatusBadge::setStatus(const QString &status)
{
    if (status == m_status)
        return;
    m_status = status;
    m_text = inviteBadgeText(status);
    setAccessibleName(m_text);
    setFixedSize(sizeHint());
    update();
}

QSize InviteStatusBadge::sizeHint() const
{
    const QFontMetrics metrics(withTracking(monoFont(9, FontWeight::Bold), 0.5));
    return {metrics.horizontalAdvance(m_text) + 12, metrics.height() + 4};
}

void InviteStatusBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor text;
    QColor fill;
    if (m_status == QStringLiteral("claimed")) {
        text = kc::green().current();
        fill = kc::green().atOpacity(0.15).current();
    } else if (m_status == QStringLiteral("sent")) {
        text = kc::textMuted().current();
        fill = kc::surfaceRaised().current();
    } else if (m_status == QStringLiteral("pending")) {
        text = kc::amber().current();
        fill = kc::amber().atOpacity(0.15).current();
    } else if (m_status == QStringLiteral("revoked") || m_status == QStringLiteral("failed")) {
        text = inviteFixedRed().current();
        fill = inviteFixedRed().atOpacity(0.10).current();
    } else {
        text = kc::textSecondary().current();
        fill = kc::surfaceRaised().current();
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.fillPath(path, fill);
    p.setPen(text);
    p.setFont(withTracking(monoFont(9, FontWeight::Bold), 0.5));
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

// --- InviteRowView ---

InviteRowView::InviteRowView(MemberInvite invite, QWidget *parent)
    : QAbstractButton(parent)
    , m_invite(std::move(invite))
{
    setObjectName(QStringLiteral("inviteRow"));
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(61);
    setMinimumWidth(kInviteTableMinimum);
    setAccessibleName(inviteRowName(m_invite));
    m_badge = new InviteStatusBadge(inviteDisplayStatus(m_invite), this);
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    repaintOnThemeChange(this);
}

void InviteRowView::setInvite(MemberInvite invite)
{
    m_invite = std::move(invite);
    setAccessibleName(inviteRowName(m_invite));
    m_badge->setStatus(inviteDisplayStatus(m_invite));
    update();
}

void InviteRowView::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize InviteRowView::sizeHint() const
{
    return {kInviteTableMinimum, 61};
}

void InviteRowView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int rowHeight = 60;
    if (m_selected)
        p.fillRect(0, 0, width(), rowHeight, kc::greenWashStrong().current());
    else if (underMouse())
        p.fillRect(0, 0, width(), rowHeight, kc::textPrimaryWash().current());
    p.fillRect(0, rowHeight, width(), 1, kc::strokeStrong().current());
    const InviteColumns c = inviteColumns(width());
    const QFont nameFont = interFont(13, FontWeight::Bold);
    const QFont cellFont = monoFont(10);
    p.setFont(nameFont);
    p.setPen(kc::textPrimary().current());
    const int nameWidth = std::max(0, c.email - c.name - 12);
    p.drawText(QRect(c.name, 0, nameWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(nameFont).elidedText(inviteRowName(m_invite), Qt::ElideRight, nameWidth));
    p.setFont(cellFont);
    const QFontMetrics cell(cellFont);
    p.drawText(QRect(c.email, 0, kInviteEmailWidth - 8, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
               cell.elidedText(m_invite.email, Qt::ElideMiddle, kInviteEmailWidth - 8));
    const std::optional<QString> sent = m_invite.resentAt ? m_invite.resentAt : m_invite.deliveredAt;
    p.drawText(QRect(c.sent, 0, kInviteDateWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
               formattedRecordDate(sent));
    p.setPen((m_invite.isExpired ? kc::amber() : kc::textMuted()).current());
    p.drawText(QRect(c.expires, 0, kInviteDateWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
               formattedRecordDate(std::optional<QString>(m_invite.expiresAt)));
    m_badge->move(c.status, (rowHeight - m_badge->height()) / 2);
}

// --- InvitesView ---

InvitesView::InvitesView(DirectoryState &state, TenantContext context, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("invitesView"));
    setFocusPolicy(Qt::StrongFocus);
    repaintOnThemeChange(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *chips = new QWidget;
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(4);
    for (const InviteStatusFilter &filter : inviteStatusFilters()) {
        auto *chip = new DirectoryFilterChip(filter.label, false, chips);
        chip->setObjectName(QStringLiteral("chip") + filter.label);
        const std::optional<QString> value = filter.value;
        connect(chip, &QAbstractButton::clicked, this, [this, value] {
            if (!m_state)
                return;
            m_state->setInvitesStatusFilter(value);
            load();
        });
        chipRow->addWidget(chip);
        m_chips.append(chip);
    }
    m_toolbar = new DirectorySearchToolbar(QStringLiteral("Search invites..."), chips, this);
    m_toolbar->setQuery(state.invitesSearch());
    connect(m_toolbar, &DirectorySearchToolbar::queryEdited, this, [this](const QString &query) {
        if (m_state)
            m_state->setInvitesSearch(query);
    });
    column->addWidget(m_toolbar);

    m_actionFailure = themedLabel(QString(), withTracking(monoFont(11), 0.2), inviteFixedRed(), this,
                                  QStringLiteral("actionFailure"));
    m_actionFailure->setContentsMargins(16, 6, 16, 6);
    m_actionFailure->setWordWrap(true);
    column->addWidget(m_actionFailure);

    m_stack = new QStackedWidget(this);
    m_loading = new QWidget(m_stack);
    auto *loadingColumn = new QVBoxLayout(m_loading);
    loadingColumn->addStretch(1);
    auto *spinner = new QProgressBar(m_loading);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumWidth(120);
    loadingColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    loadingColumn->addStretch(1);
    m_stack->addWidget(m_loading);

    m_scroll = new QScrollArea(m_stack);
    m_scroll->setObjectName(QStringLiteral("inviteTable"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_rowsHost = new QWidget(m_scroll);
    m_rowsHost->setMinimumWidth(kInviteTableMinimum);
    m_rowsLayout = new QVBoxLayout(m_rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->addWidget(new InviteTableHeader(m_rowsHost));
    m_rowsLayout->addStretch(1);
    m_scroll->setWidget(m_rowsHost);
    setThemedBackground(m_scroll->viewport(), kc::ground());
    setThemedBackground(m_rowsHost, kc::ground());
    m_stack->addWidget(m_scroll);

    m_empty = new QWidget(m_stack);
    m_empty->setObjectName(QStringLiteral("invitesEmpty"));
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setSpacing(16);
    emptyColumn->addStretch(1);
    auto *symbol = new QLabel(m_empty);
    symbol->setPixmap(tintedSymbolIcon(QStringLiteral("envelope.badge.person.crop"), kc::halfTone()).pixmap(28, 28));
    emptyColumn->addWidget(symbol, 0, Qt::AlignHCenter);
    emptyColumn->addWidget(themedLabel(QStringLiteral("No invites found"), withTracking(monoFont(11), 0.2),
                                       kc::textSecondary(), m_empty, QStringLiteral("emptyTitle")),
                           0, Qt::AlignHCenter);
    m_issue = new OrvoSecondaryButton(QStringLiteral("[ ISSUE INVITE ]"), m_empty);
    m_issue->setObjectName(QStringLiteral("issueInvite"));
    setWriteControlState(*m_issue, true, workspaceWriteRefusalSentence(m_state->appState(), m_context));
    emptyColumn->addWidget(m_issue, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    m_stack->addWidget(m_empty);
    column->addWidget(m_stack, 1);

    AppState *app = state.appState();
    m_issueSheet = new SheetHost(
        this, app,
        [this](QDialog &dialog) -> QWidget * { return m_state ? issueInviteSheetContent(*m_state, dialog) : nullptr; },
        {});
    connect(m_issue, &QAbstractButton::clicked, this, [this] { m_issueSheet->setRequested(true); });
    m_deleteSheet = new SheetHost(
        this, app,
        [this](QDialog &dialog) -> QWidget * {
            if (!m_deleting)
                return nullptr;
            QWidget *card = inviteDeleteConfirmation(*m_deleting, dialog);
            connect(&dialog, &QDialog::accepted, this, &InvitesView::confirmDelete);
            return card;
        },
        [this] { m_deleting.reset(); });

    // The search reloads once, a moment after the last keystroke; the store
    // keeps only the latest load's answer.
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(300);
    connect(&m_searchTimer, &QTimer::timeout, this, &InvitesView::load);
    m_searchSeen = state.invitesSearch();

    connect(&state, &DirectoryState::changed, this, &InvitesView::sync);
    // Writes pause while the session does; the controls follow.
    followWorkspaceWrites(state.appState(), this, [this] { sync(); });
    sync();
}

InvitesView::~InvitesView() = default;

void InvitesView::setSearchDelay(int milliseconds)
{
    m_searchTimer.setInterval(milliseconds);
}

QList<InviteRowView *> InvitesView::rows() const
{
    QList<InviteRowView *> out;
    for (int i = 0; i < m_rowsLayout->count(); ++i) {
        if (auto *row = qobject_cast<InviteRowView *>(m_rowsLayout->itemAt(i)->widget()))
            out.append(row);
    }
    return out;
}

QWidget *InvitesView::contentWidget() const
{
    return m_stack->currentWidget();
}

void InvitesView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_appeared || !m_state)
        return;
    m_appeared = true;
    if (!m_state->hasLoadedInvites())
        load();
    m_searchTimer.start();
}

void InvitesView::load()
{
    if (m_state)
        QCoro::connect(m_state->loadInvites(), m_state.data(), [] {});
}

void InvitesView::sync()
{
    if (!m_state)
        return;
    setWriteControlState(*m_issue, true, workspaceWriteRefusalSentence(m_state->appState(), m_context));
    if (m_state->invitesSearch() != m_searchSeen) {
        m_searchSeen = m_state->invitesSearch();
        if (m_toolbar->field()->text() != m_searchSeen)
            m_toolbar->setQuery(m_searchSeen);
        m_searchTimer.start();
    }
    const std::optional<QString> &filter = m_state->invitesStatusFilter();
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setSelected(inviteStatusFilters()[i].value == filter);
    m_actionFailure->setText(m_failure.value_or(QString()));
    m_actionFailure->setVisible(m_failure.has_value());

    const QList<MemberInvite> &invites = m_state->invites();
    const std::optional<QString> &error = m_state->invitesError();
    if (m_state->invitesLoading() && invites.isEmpty()) {
        m_content = Content::loading;
        m_stack->setCurrentWidget(m_loading);
    } else if (error && invites.isEmpty()) {
        m_content = Content::error;
        if (!m_errorView || m_errorShown != error) {
            if (m_errorView)
                m_errorView->deleteLater();
            m_errorView = new DirectoryErrorView(*error, [this] { load(); }, m_stack);
            m_stack->addWidget(m_errorView);
            m_errorShown = error;
        }
        m_stack->setCurrentWidget(m_errorView);
    } else if (!invites.isEmpty()) {
        m_content = Content::list;
        m_stack->setCurrentWidget(m_scroll);
    } else {
        m_content = Content::empty;
        m_stack->setCurrentWidget(m_empty);
    }
    rebuildRows();
}

void InvitesView::rebuildRows()
{
    const QList<InviteRowView *> existing = keepListRows(
        rows(), m_state->invites(), m_listed, &MemberInvite::inviteId, &InviteRowView::invite, &InviteRowView::setInvite,
        [this](const MemberInvite &invite) {
            auto *row = new InviteRowView(invite, m_rowsHost);
            const QString id = invite.inviteId;
            connect(row, &QAbstractButton::clicked, this, [this, id] {
                setFocus(Qt::MouseFocusReason);
                selectInvite(id);
            });
            row->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(row, &QWidget::customContextMenuRequested, this, [this, row](const QPoint &at) {
                QMenu menu(row);
                menu.addActions(rowMenuActions(row->invite(), &menu));
                menu.exec(row->mapToGlobal(at));
            });
            return row;
        },
        *m_rowsLayout, *m_scroll);
    const std::optional<DirectorySelection> &selection = m_state->selection();
    const std::optional<QString> selected = selection && selection->kind == DirectorySelection::Kind::invite
                                                ? std::optional<QString>(selection->inviteId)
                                                : std::nullopt;
    const bool newSelection = selected != m_selectedShown;
    m_selectedShown.reset();
    for (InviteRowView *row : existing) {
        row->setSelected(selected == row->invite().inviteId);
        if (!row->isSelected())
            continue;
        m_selectedShown = selected;
        if (newSelection) {
            // Only up and down: the sideways scroll stays where the operator left it.
            const int left = m_scroll->horizontalScrollBar()->value();
            m_scroll->ensureWidgetVisible(row, 0, 30);
            m_scroll->horizontalScrollBar()->setValue(left);
        }
    }
}

void InvitesView::selectInvite(const QString &inviteId)
{
    if (!m_state)
        return;
    DirectorySelection selection;
    selection.kind = DirectorySelection::Kind::invite;
    selection.inviteId = inviteId;
    m_state->setSelection(selection);
}

void InvitesView::step(int delta)
{
    if (!m_state)
        return;
    const QList<MemberInvite> &invites = m_state->invites();
    const std::optional<DirectorySelection> &selection = m_state->selection();
    std::optional<int> current;
    if (selection && selection->kind == DirectorySelection::Kind::invite) {
        for (int i = 0; i < invites.size(); ++i) {
            if (invites[i].inviteId == selection->inviteId) {
                current = i;
                break;
            }
        }
    }
    if (const std::optional<int> target = neighbourRow(int(invites.size()), current, delta))
        selectInvite(invites[*target].inviteId);
}

void InvitesView::keyPressEvent(QKeyEvent *event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        step(event->key() == Qt::Key_Up ? -1 : 1);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

QList<QAction *> InvitesView::rowMenuActions(const MemberInvite &invite, QObject *owner)
{
    QList<QAction *> actions;
    const bool busy = m_running.contains(invite.inviteId);
    const bool enabled = !workspaceWritesRefused(m_state->appState(), m_context) && !busy;
    const QString id = invite.inviteId;
    if (inviteCanResend(invite)) {
        auto *resend = new QAction(tintedSymbolIcon(QStringLiteral("arrow.clockwise"), kc::textSecondary()),
                                   QStringLiteral("Resend Invite"), owner);
        resend->setEnabled(enabled);
        connect(resend, &QAction::triggered, this, [this, id] { runAction(id, &DirectoryState::resendInvite); });
        auto *revoke = new QAction(tintedSymbolIcon(QStringLiteral("xmark.circle"), kc::textSecondary()),
                                   QStringLiteral("Revoke Invite"), owner);
        revoke->setEnabled(enabled);
        connect(revoke, &QAction::triggered, this, [this, id] { runAction(id, &DirectoryState::revokeInvite); });
        actions << resend << revoke;
    }
    auto *separator = new QAction(owner);
    separator->setSeparator(true);
    actions << separator;
    auto *remove = new QAction(tintedSymbolIcon(QStringLiteral("trash"), kc::textSecondary()),
                               QStringLiteral("Delete Invite"), owner);
    remove->setEnabled(enabled);
    connect(remove, &QAction::triggered, this, [this, invite] {
        m_deleting = invite;
        m_deleteSheet->setRequested(true);
    });
    actions << remove;
    return actions;
}

void InvitesView::runAction(const QString &inviteId, QCoro::Task<bool> (DirectoryState::*operation)(QString))
{
    if (!m_state || m_running.contains(inviteId))
        return;
    m_running.insert(inviteId);
    m_failure.reset();
    QPointer<InvitesView> self(this);
    QPointer<DirectoryState> state = m_state;
    QCoro::connect((m_state.data()->*operation)(inviteId), m_state.data(), [self, state, inviteId](bool ok) {
        if (!self)
            return;
        self->m_running.remove(inviteId);
        if (!ok)
            self->m_failure = state && state->actionError() ? *state->actionError()
                                                            : QStringLiteral("The invite could not be changed.");
        self->sync();
    });
    sync();
}

void InvitesView::confirmDelete()
{
    if (!m_deleting)
        return;
    const QString id = m_deleting->inviteId;
    m_deleting.reset();
    runAction(id, &DirectoryState::deleteInvite);
}

void InvitesView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), kc::ground().current());
}

// --- the delete confirmation ---

QWidget *inviteDeleteConfirmation(const MemberInvite &invite, QDialog &dialog)
{
    const QString explanation =
        invite.claimedAt
            ? QStringLiteral("They have already joined and stay a member with full access. What goes is your record of "
                             "this invitation \u2014 the link between them and how they were invited. Nothing about "
                             "their membership changes.")
            : QStringLiteral("The invitation link stops working, so they can no longer join with it. Issue a new invite "
                             "if you want to invite them again. To keep the record and only stop the link, revoke it "
                             "instead.");
    return deleteConfirmationCard(QStringLiteral("Delete invite"),
                                  {QStringLiteral("inviteDeleteConfirmation"), QStringLiteral("DELETE INVITE"),
                                   {QStringLiteral("Delete the invite for ") + inviteConfirmName(invite)
                                        + QStringLiteral("?"),
                                    explanation},
                                   QStringLiteral("[ DELETE INVITE ]"), {}},
                                  dialog);
}

} // namespace orvo
