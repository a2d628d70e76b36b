#include "design/controls/EditorialFormHeader.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/ElidedLabel.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvo {

EditorialFormHeader::EditorialFormHeader(const QString &context, const QString &title, std::function<void()> close,
                                         qreal headingSize, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("editorialFormHeader"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(7);
    // The context often names a record (an Issue, a Story): a long one is cut
    // with "…" and keeps the close button in view.
    m_context = new ElidedLabel(context.toUpper(), withTracking(monoFont(10, FontWeight::Medium), 0.5),
                                palette::entry(palette::Name::textSecondary), Qt::ElideRight, this,
                                QStringLiteral("context"));
    m_title = new ElidedLabel(title.toUpper(), interFont(headingSize, FontWeight::Bold),
                              palette::entry(palette::Name::textPrimary), Qt::ElideRight, this, QStringLiteral("title"));
    texts->addWidget(m_context);
    texts->addWidget(m_title);
    row->addLayout(texts, 1);
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("close"));
    m_close->setFlat(true);
    m_close->setFixedSize(28, 28);
    m_close->setIcon(tintedSymbolIcon(QStringLiteral("xmark"), palette::entry(palette::Name::textSecondary)));
    m_close->setAccessibleName(QStringLiteral("Close ") + title);
    m_close->setCursor(Qt::PointingHandCursor);
    connect(m_close, &QPushButton::clicked, this, [close = std::move(close)] {
        if (close)
            close();
    });
    row->addWidget(m_close, 0, Qt::AlignVCenter);
}

} // namespace orvo
