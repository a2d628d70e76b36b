#pragma once

#include <QWidget>

namespace orvo {

// Discovery's workspace column: the module's content beside its detail
// column (the newest members, or a member's page). A class of its own so
// the tables name the screen they open.
class DiscoveryColumns final : public QWidget
{
    Q_OBJECT

public:
    DiscoveryColumns(QWidget *content, QWidget *detail, QWidget *parent = nullptr);
};

// What the shell's shoot-day sheet holds: the day read for its guard, or
// the sentence that it is unavailable.
class ShootDayHolder final : public QWidget
{
    Q_OBJECT

public:
    explicit ShootDayHolder(QWidget *parent = nullptr);
};

} // namespace orvo
