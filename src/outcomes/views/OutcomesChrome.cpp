#include "outcomes/views/OutcomesChrome.h"

#include <QProgressBar>

namespace orvo {

QFont outcomesTracked(QFont font, qreal tracking)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

std::optional<QString> outcomesUnlessEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QProgressBar *outcomesBusyBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(120);
    return bar;
}

} // namespace orvo
