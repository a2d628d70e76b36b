#include "directory/views/linking/LinkingSheetParts.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

LinkingSheetFrame linkingSheetFrame(QWidget *sheet, const QString &caption, QLabel *title, std::function<void()> close)
{
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(24, 24, 24, 24);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(themedLabel(caption, withTracking(monoFont(10, FontWeight::Bold), 0.5), kc::textSecondary(), sheet,
                                  QStringLiteral("caption")));
    titles->addWidget(title);
    header->addLayout(titles);
    header->addStretch(1);
    auto *button = new QPushButton(sheet);
    button->setObjectName(QStringLiteral("close"));
    button->setAccessibleName(QStringLiteral("Close"));
    button->setToolTip(QStringLiteral("Close"));
    button->setFlat(true);
    button->setIcon(tintedSymbolIcon(QStringLiteral("xmark"), kc::textSecondary()));
    button->setIconSize(QSize(12, 12));
    button->setCursor(Qt::PointingHandCursor);
    QObject::connect(button, &QPushButton::clicked, sheet, [close = std::move(close)] {
        if (close)
            close();
    });
    header->addWidget(button, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addWidget(themedDivider(sheet));
    LinkingSheetFrame frame;
    auto *bodyFrame = new QWidget(sheet);
    frame.body = new QVBoxLayout(bodyFrame);
    frame.body->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bodyFrame, 1);
    column->addWidget(themedDivider(sheet));
    frame.footer = new QHBoxLayout;
    frame.footer->setContentsMargins(24, 24, 24, 24);
    // Its own spacing (the column has none): a focused action's ring runs
    // round it, clear of the next.
    frame.footer->setSpacing(12);
    column->addLayout(frame.footer);
    return frame;
}

QPushButton *linkingPlainButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFont(withTracking(monoFont(11, FontWeight::Bold), 0.5));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    setThemedInk(button, kc::textSecondary());
    return button;
}

QAbstractButton *linkingGreenButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new OrvoPrimaryButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

LinkingPlate::LinkingPlate(DynamicColor color, qreal fill, qreal border, qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_fill(fill)
    , m_border(border)
    , m_radius(radius)
{
    repaintOnThemeChange(this);
}

void LinkingPlate::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_color.current();
    painter.setPen(m_border > 0 ? QPen(atOpacity(color, m_border), 1) : QPen(Qt::NoPen));
    painter.setBrush(m_fill > 0 ? QBrush(atOpacity(color, m_fill)) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}

} // namespace orvo
