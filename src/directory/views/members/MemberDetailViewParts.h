#pragma once

// What the member page's files share: its panels, chips, captions and the
// store hooks of its connection actions.

#include "directory/views/members/MemberDetailView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/theme/Palette.h"
#include "directory/records/MemberDetail.h"

#include <QLabel>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace orvo::member_page {

DynamicColor fixedRed();
bool textPresent(const std::optional<QString> &text);

// A filled, rounded panel that follows the theme.
class RoundedPanel final : public QWidget
{
public:
    RoundedPanel(DynamicColor fill, std::optional<DynamicColor> stroke, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    DynamicColor m_fill;
    std::optional<DynamicColor> m_stroke;
};

// A chip of the dietary block: capsule on the raised surface.
class Chip final : public QLabel
{
public:
    Chip(const QString &text, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// "[ DISCONNECT ]": the secondary button with its label in the fixed red.
class DisconnectButton final : public DeskButtonChrome
{
public:
    DisconnectButton(const QString &text, QWidget *parent);
};

QLabel *caption(const QString &text, QWidget *parent, const QString &name = {});
QWidget *stack(QWidget *parent, int spacing, QVBoxLayout **layout);
// A record's page in a scroll area named `name`: its rows wrap to the column,
// so the page never scrolls sideways; the column holds the record's blocks.
struct RecordPage
{
    QScrollArea *scroll = nullptr;
    QWidget *page = nullptr;
    QVBoxLayout *column = nullptr;
};
RecordPage recordPage(QWidget *parent, const QString &name);
QWidget *presenceRow(const QString &label, const MemberPresenceLines::Line &line, QWidget *parent);

// The VIP mark's press, its own coroutine so nothing it needs lives in a
// lambda's captures.
QCoro::Task<void> toggleVip(QPointer<DirectoryState> store, QString memberId, bool currentMark);

// Runs an action of the member, its running state and failure kept by the
// member (DirectoryRecordFeedback): every page of the member, built before
// or after the press, shows them; no other member's page does. A failure
// reads the store's text, else `fallback`.
void startMemberAction(DirectoryState &store, const QString &memberId, const QString &action, QCoro::Task<bool> task,
                       QString fallback);
bool memberActionRunning(DirectoryState *store, const QString &memberId, const QString &action);
std::optional<QString> memberActionFailure(DirectoryState *store, const QString &memberId);

// A connection action, then the discovery lists when it went through and asks for them.
QCoro::Task<bool> connectionStep(QPointer<DirectoryState> store, QString memberId,
                                 std::function<QCoro::Task<bool>(DirectoryState &, QString)> call,
                                 bool refreshDiscovery);

} // namespace orvo::member_page
