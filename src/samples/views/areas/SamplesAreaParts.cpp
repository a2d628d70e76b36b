#include "samples/views/areas/SamplesAreaParts.h"

#include "design/controls/DeskSearchToolbar.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/theme/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvo::samples_area {

QLabel *label(const QString &text, const QFont &font, palette::Name colour, QWidget *parent, const QString &name)
{
    // Data wraps, breaking a run too long for a line, and never widens its
    // pane; letters that join (Arabic) are drawn without the font's tracking.
    return new WrappingLabel(text, font, palette::entry(colour), parent, name);
}

void replaceIn(QLayout *layout, QWidget *old, QWidget *fresh)
{
    delete layout->replaceWidget(old, fresh);
    delete old;
}

QWidget *heading(const QString &title, const QString &subtitle, QWidget *parent, QWidget *actions)
{
    auto *made = new QWidget(parent);
    made->setObjectName(QStringLiteral("samplesAreaHeading"));
    auto *row = new QHBoxLayout(made);
    row->setContentsMargins(26, 22, 26, 18);
    row->setSpacing(10);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(label(title, withTracking(interFont(26, FontWeight::Bold), -0.5), palette::Name::textPrimary,
                            made, QStringLiteral("samplesAreaTitle")));
    column->addWidget(label(subtitle, interFont(13), palette::Name::textSecondary, made,
                            QStringLiteral("samplesAreaSubtitle")));
    row->addLayout(column, 1);
    if (actions) {
        actions->setParent(made);
        row->addWidget(actions, 0, Qt::AlignVCenter);
    }
    return made;
}

ListColumn listColumn(const QString &caption, const QString &placeholder, const QString &filterName,
                      const QString &filterTitle, const FilterOptions &options, QWidget *parent)
{
    ListColumn made;
    made.panel = themedPane(palette::entry(palette::Name::surface), parent);
    made.panel->setFixedWidth(330);
    made.layout = new QVBoxLayout(made.panel);
    made.layout->setContentsMargins(0, 16, 0, 0);
    made.layout->setSpacing(0);
    QLabel *title = label(caption, withTracking(monoFont(10), 0.8), palette::Name::textSecondary, made.panel);
    title->setContentsMargins(24, 0, 24, 10);
    made.layout->addWidget(title);
    made.filter = new OrvoFilterMenu(made.panel);
    made.filter->setObjectName(filterName);
    made.filter->setAccessibilityTitle(filterTitle);
    OrvoFilterMenu::Choices choices;
    for (const auto &[key, text] : options)
        choices.append({text, key});
    made.filter->setChoices(choices);
    made.search = new DeskSearchToolbar(placeholder, made.filter, made.panel);
    made.search->showClearButton();
    made.search->setContentsMargins(24, 0, 24, 18);
    // A short column squeezes the list under it, never the search: pressed
    // below its height the rule is drawn through the field.
    made.search->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    made.layout->addWidget(made.search);
    return made;
}

void showFilter(OrvoFilterMenu *filter, const FilterOptions &options, const QString &key)
{
    QString shown = options.isEmpty() ? QString() : options.first().second;
    for (const auto &[option, text] : options) {
        if (option == key)
            shown = text;
    }
    // A new value asks the column for a new layout: a refresh that keeps it asks none.
    if (filter->value() != shown)
        filter->setValue(shown);
    const bool active = key != QLatin1String("all");
    if (filter->isActive() != active)
        filter->setActive(active);
}

QWidget *statusPage(QLabel *&title, QLabel *&detail, const QString &titleName, const QString &detailName,
                    QWidget *parent)
{
    auto *page = new QWidget(parent);
    title = label(QString(), interFont(15, FontWeight::Bold), palette::Name::textPrimary, page, titleName);
    detail = label(QString(), interFont(12), palette::Name::textSecondary, page, detailName);
    centreStatus(page, title, detail);
    return page;
}

void centreStatus(QWidget *page, QLabel *title, QLabel *detail)
{
    // Full width, not centred as items: a wrapped label laid out at its
    // hint's width is given too few lines and cut.
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    column->addStretch(1);
    for (QLabel *line : {title, detail}) {
        line->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        line->setWordWrap(true);
        column->addWidget(line);
    }
    column->addStretch(1);
}

void showStatus(QLabel *title, QLabel *detail, const QString &titleText, const QString &detailText)
{
    title->setText(titleText);
    detail->setText(detailText);
    detail->setVisible(!detailText.isEmpty());
}

} // namespace orvo::samples_area
