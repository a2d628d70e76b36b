#include "outcomes/views/OutcomesChrome.h"

#include <QProgressBar>

namespace orvo {

QFont outcomesTracked(QFont font, qreal tracking)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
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
