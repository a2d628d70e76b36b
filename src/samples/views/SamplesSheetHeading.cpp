#include "samples/views/SamplesSheetHeading.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

SamplesSheetHeading::SamplesSheetHeading(const QString &title, const std::optional<QString> &subtitle,
                                         std::function<void()> close, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("samplesSheetHeading"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(24, 24, 24, 24);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(7);
    // A title is often data (a piece's name): it wraps, breaking a run too
    // long for a line, and two lines at most, cut with "…", keep the sheet's
    // middle in view.
    auto *heading = new WrappingLabel(title, withTracking(interFont(23, FontWeight::Bold), -0.6),
                                      palette::entry(palette::Name::textPrimary), this, QStringLiteral("samplesSheetTitle"));
    heading->setMaximumLines(2);
    m_title = heading;
    texts->addWidget(heading);
    m_subtitle = new WrappingLabel(subtitle.value_or(QString()), interFont(12), palette::entry(palette::Name::textMuted),
                                   this, QStringLiteral("samplesSheetSubtitle"));
    m_subtitle->setVisible(subtitle.has_value());
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("samplesSheetClose"));
    button->setAutoRaise(true);
    button->setFixedSize(32, 32);
    button->setIcon(tintedSymbolIcon(QStringLiteral("xmark"), palette::entry(palette::Name::textPrimary)));
    button->setIconSize(QSize(13, 13));
    button->setAccessibleName(QStringLiteral("Close"));
    button->setToolTip(QStringLiteral("Close"));
    m_close = button;
    row->addWidget(m_close, 0, Qt::AlignTop);
    connect(m_close, &QAbstractButton::clicked, this, [close = std::move(close)] {
        if (close)
            close();
    });
}

void SamplesSheetHeading::setLocked(bool locked)
{
    holdSheetOpenWhileSending({m_close}, locked);
}

void SamplesSheetHeading::setTitle(const QString &title)
{
    m_title->setText(title);
}

void SamplesSheetHeading::setSubtitle(const std::optional<QString> &subtitle)
{
    m_subtitle->setText(subtitle.value_or(QString()));
    m_subtitle->setVisible(subtitle.has_value());
}

void SamplesSheetHeading::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), palette::border());
}

} // namespace orvo
