/*
 * Draws the member page's small panels and chips, and carries its connection actions from a press
 * to a stored outcome. An action opens a ticket with begin on the store's DirectoryRecordFeedback
 * and closes it with end; memberActionRunning and memberActionFailure read the result back by the
 * member's key. The discovery refresh takes another way: setMemberPageDiscoveryRefresh leaves it
 * on a child object of the store, where connectionStep finds it after a successful call. The store
 * can go away while a coroutine waits, so it is held by QPointer and tested again before it is
 * used after a wait.
 */
#include "directory/views/members/MemberDetailViewParts.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "directory/DirectoryState.h"
#include "directory/views/DirectoryRecordFeedback.h"
#include "directory/views/DirectoryRecordSections.h"
#include "directory/views/members/PersonRecordFormat.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvo::member_page {

namespace kc = kit_colors;

namespace {

// Holds the discovery refresh beside the store it belongs to.
class MemberPageServices final : public QObject
{
public:
    explicit MemberPageServices(QObject *parent)
        : QObject(parent)
    {
        setObjectName(QStringLiteral("memberPageServices"));
    }
    MemberPageDiscoveryRefresh refresh;
};

// With `make` false a missing holder comes back as null, which the caller has to test; with `make`
// true there is always one to return.
MemberPageServices *memberPageServices(DirectoryState &store, bool make)
{
    // The class declares no Q_OBJECT, so findChild cannot tell it from another QObject by type.
    // The name decides, and no other direct child of the store may carry it.
    auto *found = store.findChild<MemberPageServices *>(QStringLiteral("memberPageServices"), Qt::FindDirectChildrenOnly);
    if (!found && make)
        found = new MemberPageServices(&store);
    return found;
}

DeskButtonChrome::Look redLook()
{
    DeskButtonChrome::Look look = OrvoSecondaryButton::secondaryLook();
    look.label = fixedRed();
    return look;
}

} // namespace

DynamicColor fixedRed()
{
    // Both values are equal, so the red stays the same whichever of the two the theme picks.
    return dynamicColor(QColor(QStringLiteral("#FF3333")), QColor(QStringLiteral("#FF3333")));
}

bool textPresent(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

RoundedPanel::RoundedPanel(DynamicColor fill, std::optional<DynamicColor> stroke, QWidget *parent)
    : QWidget(parent), m_fill(fill), m_stroke(stroke)
{
    // Colours are read with current() at each paint, so a theme change needs a repaint and nothing
    // more.
    repaintOnThemeChange(this);
}

void RoundedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the 1 px pen inside the widget: at a width of 100 the box
    // runs from 0.5 to 99.5, and the stroke covers 0 to 100 instead of losing its outer half.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(m_stroke ? QPen(m_stroke->current(), 1) : Qt::NoPen);
    painter.setBrush(m_fill.current());
    painter.drawRoundedRect(box, 6, 6);
}

Chip::Chip(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    // Left on automatic detection, QLabel would render a text that looks like markup as rich text.
    setTextFormat(Qt::PlainText);
    setObjectName(QStringLiteral("dietaryChip"));
    setFont(withTracking(monoFont(10, FontWeight::Bold), 0.2));
    setContentsMargins(8, 3, 8, 3);
    setThemedLabelColor(this, kc::textPrimary());
}

// The capsule lies under the text, so it is painted first. The inner block ends this painter
// before QLabel opens its own on the same widget.
void Chip::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kc::surfaceRaised().current());
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
    QLabel::paintEvent(event);
}

DisconnectButton::DisconnectButton(const QString &text, QWidget *parent)
    : DeskButtonChrome(text, redLook(), parent)
{
}

QLabel *caption(const QString &text, QWidget *parent, const QString &name)
{
    return themedLabel(text.toUpper(), withTracking(monoFont(11), 0.2), kc::textSecondary(), parent, name);
}

QWidget *stack(QWidget *parent, int spacing, QVBoxLayout **layout)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    *layout = column;
    return box;
}

RecordPage recordPage(QWidget *parent, const QString &name)
{
    RecordPage made;
    made.scroll = new QScrollArea(parent);
    made.scroll->setObjectName(name);
    made.scroll->setFrameShape(QFrame::NoFrame);
    made.scroll->setWidgetResizable(true);
    made.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    made.scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setThemedBackground(made.scroll->viewport(), kc::surfaceRaised());
    // Only parented here: the caller still has to hand the page to the scroll area with setWidget.
    made.page = new QWidget(made.scroll);
    made.column = new QVBoxLayout(made.page);
    made.column->setContentsMargins(24, 24, 24, 24);
    made.column->setSpacing(24);
    return made;
}

QWidget *presenceRow(const QString &label, const MemberPresenceLines::Line &line, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(DirectoryRecordRow::text(label, line.city, row), 1);
    if (line.countryCode) {
        QLabel *flag = themedLabel(countryFlag(*line.countryCode), interFont(12), kc::textPrimary(), row,
                                   QStringLiteral("countryFlag"));
        layout->addWidget(flag);
    }
    return row;
}

// The arguments are taken by value, so the coroutine keeps its own copies while it waits, whatever
// becomes of the page that was pressed.
QCoro::Task<void> toggleVip(QPointer<DirectoryState> store, QString memberId, bool currentMark)
{
    if (!store)
        co_return;
    QPointer<DirectoryRecordFeedback> feedback(&DirectoryRecordFeedback::of(*store));
    const QString key = DirectoryRecordFeedback::memberKey(memberId);
    const QString action = QStringLiteral("vip");
    // A press while the mark is out is left to the first (the store ignores it too).
    const bool first = !feedback->isRunning(key, action);
    // The 0 is only a filler: a press that is not the first returns before end is reached.
    const quint64 ticket = first ? feedback->begin(key, action) : 0;
    QCoro::Task<void> saving = store->setMemberVIP(memberId, currentMark);
    co_await std::move(saving);
    if (!first || !store || !feedback)
        co_return;
    // The store's text of the mark's write: none when it was stored.
    feedback->end(key, action, ticket, store->actionError());
}

void startMemberAction(DirectoryState &store, const QString &memberId, const QString &action, QCoro::Task<bool> task,
                       QString fallback)
{
    QPointer<DirectoryState> held(&store);
    QPointer<DirectoryRecordFeedback> feedback(&DirectoryRecordFeedback::of(store));
    const QString key = DirectoryRecordFeedback::memberKey(memberId);
    const quint64 ticket = feedback->begin(key, action);
    // Bound to the store and not to a page, so the outcome is recorded even when the page that
    // started the action has closed.
    QCoro::connect(std::move(task), &store, [held, feedback, key, action, ticket, fallback](bool done) {
        if (!held || !feedback)
            return;
        std::optional<QString> failure;
        // A success leaves the failure unset, which end receives as none. On a failure an unset or
        // empty store text gives way to `fallback`.
        if (!done)
            failure = held->actionError() && !held->actionError()->isEmpty() ? *held->actionError() : fallback;
        feedback->end(key, action, ticket, std::move(failure));
    });
}

bool memberActionRunning(DirectoryState *store, const QString &memberId, const QString &action)
{
    return store && DirectoryRecordFeedback::of(*store).isRunning(DirectoryRecordFeedback::memberKey(memberId), action);
}

std::optional<QString> memberActionFailure(DirectoryState *store, const QString &memberId)
{
    if (!store)
        return std::nullopt;
    return DirectoryRecordFeedback::of(*store).note(DirectoryRecordFeedback::memberKey(memberId)).failure;
}

QCoro::Task<bool> connectionStep(QPointer<DirectoryState> store, QString memberId,
                                 std::function<QCoro::Task<bool>(DirectoryState &, QString)> call,
                                 bool refreshDiscovery)
{
    if (!store)
        co_return false;
    // `call` lives in this coroutine's frame, so a coroutine lambda inside it keeps its captures
    // until the wait is over.
    QCoro::Task<bool> running = call(*store, memberId);
    const bool done = co_await std::move(running);
    // The refresh does not alter the result, but the task ends only after it, so whoever waits for
    // the action waits for the lists too.
    if (done && refreshDiscovery && store) {
        if (MemberPageServices *services = memberPageServices(*store, false); services && services->refresh) {
            QCoro::Task<void> refreshing = services->refresh();
            co_await std::move(refreshing);
        }
    }
    co_return done;
}

} // namespace orvo::member_page

namespace orvo {

void setMemberPageDiscoveryRefresh(DirectoryState &store, MemberPageDiscoveryRefresh refresh)
{
    // A later call replaces the refresh set before.
    member_page::memberPageServices(store, true)->refresh = std::move(refresh);
}

} // namespace orvo
