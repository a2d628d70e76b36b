/*
 * Links the based-in field to the Directory form's model: the city text is written on each change,
 * the country only when the chosen slug changes.
 */
#include "publishing/shared/views/EditorialDirectoryCityFields.h"

#include "directory/contactform/LegacyContactFormModel.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/shared/EditorialBasedInRules.h"
#include "publishing/shared/views/EditorialBasedInField.h"

#include <QVBoxLayout>

namespace orvo {

EditorialDirectoryCityFields::EditorialDirectoryCityFields(EditorialDeskState &desk, LegacyContactFormModel &model,
                                                           QWidget *parent)
    : QWidget(parent), m_desk(&desk), m_model(model)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_field = new EditorialBasedInField(desk, this);
    m_field->setCity(model.text(LegacyContactField::city), std::nullopt);
    column->addWidget(m_field);
    connect(m_field, &EditorialBasedInField::cityChanged, this,
            [this](const QString &city, const std::optional<QString> &slug) { cityChanged(city, slug); });
}

void EditorialDirectoryCityFields::cityChanged(const QString &city, const std::optional<QString> &slug)
{
    m_model.setText(LegacyContactField::city, city);
    // Free typing without a slug stops here and leaves the country alone. Clearing the text
    // therefore empties the country only when that edit also drops a slug.
    if (slug == m_slug)
        return;
    m_slug = slug;
    // If the desk is gone the list is empty, so no slug is found: an empty city still clears the
    // country, and any other text keeps it.
    const QList<EditorialCity> cities = m_desk ? m_desk->cities() : QList<EditorialCity>();
    if (const std::optional<QString> country = editorialCountryAfterSlug(cities, slug, city))
        m_model.setText(LegacyContactField::country, *country);
}

} // namespace orvo
