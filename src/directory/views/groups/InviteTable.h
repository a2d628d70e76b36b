#pragma once

#include <QWidget>

namespace orvo {

// Where the invite table's columns stand in a row of a given width, 16
// points in from each side. The table reads whole at 880 points; narrower,
// the columns give way so that STATUS stays in view: EMAIL narrows to 150
// (cut in the middle), then SENT, EXPIRES and EMAIL leave in that order,
// down to NAME and STATUS alone. A hidden column's start is its neighbour's.
struct InviteColumns
{
    int name = 0;
    int email = 0;
    int emailWidth = 0;
    int sent = 0;
    int expires = 0;
    int status = 0;
    int end = 0;
    bool showsEmail = true;
    bool showsSent = true;
    bool showsExpires = true;
};

inline constexpr int kInviteStatusWidth = 108;
inline constexpr int kInviteDateWidth = 112;
inline constexpr int kInviteEmailWidth = 244;
// NAME with its trailing 12 points, at its narrowest.
inline constexpr int kInviteNameNarrowest = 140;
// The table at its whole width, as it asks to be shown.
inline constexpr int kInviteTableWhole = 880;
// Below this the table scrolls sideways.
inline constexpr int kInviteTableMinimum = 16 + kInviteNameNarrowest + kInviteStatusWidth + 16;

InviteColumns inviteColumns(int width);

// The captions over the invite rows, at the rows' columns.
class InviteTableHeader final : public QWidget
{
public:
    explicit InviteTableHeader(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvo
