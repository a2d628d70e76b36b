/*
 * Lets the operator choose a city and a category for the season calendar, and passes both to the
 * callback on save. The city field is an editable combo box whose choices come from the store's
 * events, so the list can change while the sheet is open. Showing the sheet starts a refresh, and
 * each change in the store runs fillCities, which rebuilds the choices without losing what was
 * typed or picked. On save, chosenCity turns the field's text back into a slug.
 */
#include "overview/views/widgets/season/OverviewSeasonSettingsSheet.h"

#include "appstate/AppState.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "overview/views/widgets/season/OverviewUtilitySheetFooter.h"
#include "overview/season/OverviewSeasonCalendarState.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <optional>

namespace orvo {

namespace kc = kit_colors;

namespace {

const QString kAllCities = QStringLiteral("All cities");

// The parameters are taken by value so that they live in the coroutine's own frame while it waits.
// The store is tested before use because it may be gone already.
QCoro::Task<void> refreshForSheet(QPointer<OverviewSeasonCalendarState> store, QDateTime now)
{
    if (!store)
        co_return;
    co_await store->refresh(false, now);
}

} // namespace

OverviewSeasonSettingsSheet::OverviewSeasonSettingsSheet(const OverviewWidgetInstance &instance, AppState *app,
                                                         OverviewSeasonCalendarState *store, Save onSave,
                                                         std::function<void()> onBack, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_store(store)
    , m_onSave(std::move(onSave))
    , m_storedCity(instance.config.value(QString::fromLatin1(overview_config::kSeasonCity)))
{
    setObjectName(QStringLiteral("seasonSettingsSheet"));
    setFixedWidth(420);
    setThemedBackground(this, kc::ground());
    setThemedInk(this, kc::textPrimary());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    column->addWidget(themedLabel(QStringLiteral("Season Calendar"), interFont(22, FontWeight::Bold), kc::textPrimary(),
                                  this, QStringLiteral("seasonSheetTitle")));
    column->addWidget(themedLabel(QStringLiteral("Choose the dates you keep in view."), interFont(13),
                                  kc::textSecondary(), this));

    auto *form = new QFormLayout;
    m_city = new QComboBox(this);
    m_city->setObjectName(QStringLiteral("seasonCity"));
    m_city->setEditable(true);
    m_city->setInsertPolicy(QComboBox::NoInsert);
    m_city->lineEdit()->setObjectName(QStringLiteral("seasonCityText"));
    m_city->lineEdit()->setPlaceholderText(kAllCities);
    // The first fill selects nothing the operator chose, so the lines after it set the selection:
    // "All cities" by default, then the choice whose slug equals the stored one. An empty stored
    // city matches the empty slug of "All cities".
    fillCities();
    m_city->setCurrentIndex(0);
    for (int i = 0; i < m_city->count(); ++i) {
        if (m_city->itemData(i).toString() == m_storedCity)
            m_city->setCurrentIndex(i);
    }
    form->addRow(themedLabel(QStringLiteral("City"), interFont(13), kc::textPrimary(), this), m_city);

    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("seasonCategory"));
    m_category->addItem(QStringLiteral("All dates"), QStringLiteral("all"));
    m_category->addItem(QStringLiteral("Fashion"), QStringLiteral("fashion"));
    m_category->addItem(QStringLiteral("Art & biennales"), QStringLiteral("art"));
    const int category = m_category->findData(seasonCategoryOf(instance.config));
    // A stored value outside the three shows the first until changed.
    m_category->setCurrentIndex(category < 0 ? 0 : category);
    form->addRow(themedLabel(QStringLiteral("Category"), interFont(13), kc::textPrimary(), this), m_category);
    column->addLayout(form);

    column->addLayout(overviewUtilitySheetFooter(this, QStringLiteral("[ SAVE FILTERS ]"), QStringLiteral("season"),
                                                 std::move(onBack), [this] { save(); }));
    if (m_store)
        connect(m_store, &OverviewSeasonCalendarState::changed, this, &OverviewSeasonSettingsSheet::fillCities);
}

// Each show asks for fresh events without holding up the sheet; the cities already known are
// offered meanwhile, and a change in the store reaches the field through fillCities.
void OverviewSeasonSettingsSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_app && m_store)
        m_app->runDetached(refreshForSheet(m_store, QDateTime::currentDateTimeUtc()));
}

// "All cities" comes first, with an empty slug, then the cities of the known events. A stored city
// that none of these events has is added at the end, so the saved filter can still be shown and
// kept, also before events have arrived.
QList<SeasonCityChoice> OverviewSeasonSettingsSheet::offeredCities() const
{
    QList<SeasonCityChoice> offered{{kAllCities, QString()}};
    const QList<SeasonCityChoice> known =
        seasonCityChoices(m_store && m_store->events() ? *m_store->events() : QList<TovelSeasonEvent>{});
    offered += known;
    if (!m_storedCity.isEmpty()) {
        const bool listed = std::any_of(known.begin(), known.end(),
                                        [this](const SeasonCityChoice &choice) { return choice.slug == m_storedCity; });
        if (!listed)
            offered.append({seasonCityCapitalised(m_storedCity), m_storedCity});
    }
    return offered;
}

void OverviewSeasonSettingsSheet::fillCities()
{
    const QList<SeasonCityChoice> offered = offeredCities();
    QList<SeasonCityChoice> shown;
    for (int i = 0; i < m_city->count(); ++i)
        shown.append({m_city->itemText(i), m_city->itemData(i).toString()});
    // Many changes in the store leave the cities as they were; returning here spares the field a
    // rebuild while someone is typing.
    if (shown == offered)
        return;
    // What the operator typed stays in the field; a picked choice (the
    // stored one included) is kept by its slug, since its label may change.
    const QString text = m_city->currentText();
    // Typing in an editable combo box can leave the old index current, so a choice counts as
    // picked only if the text still equals that item's label. With "All cities" current and "par"
    // in the field, nothing is picked and the text is what counts.
    const int current = m_city->currentIndex();
    const std::optional<QString> picked =
        current >= 0 && m_city->itemText(current) == text ? std::optional(m_city->itemData(current).toString())
                                                          : std::nullopt;
    // Clearing and refilling passes through selections nobody made, so the box emits no signals
    // until this function returns.
    const QSignalBlocker quiet(m_city);
    m_city->clear();
    for (const SeasonCityChoice &choice : offered)
        m_city->addItem(choice.label, choice.slug);
    // A picked choice is looked up by slug and takes its new label. Typed text is compared with
    // whole labels, ignoring case, so "par" does not select "Paris".
    const int same = picked ? m_city->findData(*picked) : m_city->findText(text, Qt::MatchFixedString);
    if (same >= 0)
        m_city->setCurrentIndex(same);
    // Adding items to the empty box makes the first one current and overwrites the field, so typed
    // text, or the label of a picked city no longer offered, is written back.
    if (!picked || same < 0)
        m_city->setEditText(text);
}

// Works from the text, not the current index, which may lag behind typing. A label typed in
// another case still gives its slug, and "all cities" or a blank field gives an empty string,
// meaning no city filter. Text matching no label is returned trimmed, as typed.
QString OverviewSeasonSettingsSheet::chosenCity() const
{
    const QString text = m_city->currentText().trimmed();
    if (text.isEmpty())
        return {};
    for (const SeasonCityChoice &choice : offeredCities()) {
        if (choice.label.compare(text, Qt::CaseInsensitive) == 0)
            return choice.slug;
    }
    return text;
}

// Returns the item's data, such as "art", and not the label "Art & biennales".
QString OverviewSeasonSettingsSheet::chosenCategory() const
{
    return m_category->currentData().toString();
}

void OverviewSeasonSettingsSheet::save()
{
    if (m_onSave)
        m_onSave(chosenCity(), chosenCategory());
}

} // namespace orvo
