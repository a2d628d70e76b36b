#include "outcomes/views/OutcomesChrome.h"

#include <QColor>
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

DynamicColor outcomesTint(OutcomeTint tint)
{
    switch (tint) {
    case OutcomeTint::primary: return palette::entry(palette::Name::textPrimary);
    case OutcomeTint::secondary: return palette::entry(palette::Name::textSecondary);
    case OutcomeTint::tertiary: return palette::entry(palette::Name::textMuted);
    case OutcomeTint::quaternary: return palette::entry(palette::Name::textMuted).atOpacity(0.75);
    case OutcomeTint::success: return palette::entry(palette::Name::accent);
    case OutcomeTint::warning: return palette::entry(palette::Name::warning);
    case OutcomeTint::alert: return palette::entry(palette::Name::danger);
    case OutcomeTint::grey: return dynamicColor(QColor(0xA0A0A0), QColor(0x6B6B6B));
    case OutcomeTint::hashtag: return dynamicColor(QColor::fromRgbF(0.83f, 0.18f, 0.55f), QColor::fromRgbF(0.83f, 0.18f, 0.55f));
    }
    return palette::entry(palette::Name::textSecondary);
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
