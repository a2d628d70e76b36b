#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace orvo {

class EditorialBasedInField;
class EditorialDeskState;
class LegacyContactFormModel;

// The based-in block of the Directory form when it saves a contributor: the
// based-in field over the desk's city catalogue, bound to the form's city;
// choosing a catalogue city sets the form's country to the city's country.
// The chosen slug is its own and starts as none each time the form builds it.
class EditorialDirectoryCityFields final : public QWidget
{
    Q_OBJECT

public:
    // The model outlives the block (the form owns both).
    EditorialDirectoryCityFields(EditorialDeskState &desk, LegacyContactFormModel &model, QWidget *parent = nullptr);

    EditorialBasedInField *field() const noexcept { return m_field; }
    const std::optional<QString> &slug() const noexcept { return m_slug; }

private:
    void cityChanged(const QString &city, const std::optional<QString> &slug);

    QPointer<EditorialDeskState> m_desk;
    LegacyContactFormModel &m_model;
    EditorialBasedInField *m_field = nullptr;
    std::optional<QString> m_slug;
};

} // namespace orvo
