#include "app/shell/ShellHolders.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvo {

DiscoveryColumns::DiscoveryColumns(QWidget *content, QWidget *detail, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("discoveryColumns"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    content->setMinimumWidth(360);
    content->setMaximumWidth(560);
    layout->addWidget(content, 0);
    detail->setObjectName(QStringLiteral("discoveryDetail"));
    detail->setMinimumWidth(300);
    layout->addWidget(detail, 1);
}

ShootDayHolder::ShootDayHolder(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("shootDayHolder"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
}

} // namespace orvo
