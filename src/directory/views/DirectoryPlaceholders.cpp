#include "directory/views/DirectoryPlaceholders.h"

#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orvo {

QWidget *directoryPlaceholder(const QString &name, const QString &title, const QString &note, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(name);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(10);
    layout->addStretch(1);
    QLabel *heading = themedLabel(title.toUpper(), withTracking(monoFont(11, FontWeight::Bold), 0.2),
                                  kit_colors::textSecondary(), page, QStringLiteral("placeholderTitle"));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    QLabel *line = themedLabel(note, withTracking(monoFont(10), 0.2), kit_colors::textMuted(), page,
                               QStringLiteral("placeholderNote"));
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    layout->addWidget(line);
    layout->addStretch(1);
    return page;
}

} // namespace orvo
