/*
 * Provides the inputs for a person typed by hand, gathered into one EditorialManualDraft. Each
 * input's edit signal updates its part of m_draft, and edited() then emits the whole draft.
 * setDraft() goes the other way, storing a draft and filling the inputs from it. The Instagram
 * field is a widget of its own that passes on raw text and judges it only to show its hint.
 */
#include "publishing/forms/views/EditorialManualFields.h"

#include "design/controls/EditorialPlainField.h"
#include "editorial/InstagramHandle.h"
#include "publishing/shared/views/EditorialBasedInField.h"
#include "publishing/forms/views/EditorialDisciplinePicker.h"
#include "publishing/shared/views/EditorialFormParts.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orvo {

EditorialInstagramField::EditorialInstagramField(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(editorialFormCaption(QStringLiteral("INSTAGRAM"), this));
    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(QStringLiteral("Handle or profile link (optional)"));
    m_field->setAccessibleName(QStringLiteral("Instagram"));
    applyEditorialPlainFieldStyle(m_field);
    column->addWidget(m_field);
    m_hint = editorialFormNote(QStringLiteral("Enter an Instagram handle or profile link."), this);
    column->addWidget(m_hint);
    // textEdited covers typing only, so setValue() has to refresh the hint itself.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        syncHint();
        emit valueEdited(text);
    });
    syncHint();
}

QString EditorialInstagramField::value() const
{
    return m_field->text();
}

void EditorialInstagramField::setValue(const QString &value)
{
    // Skips equal text, since setText() would move the cursor of someone typing when a form hands
    // the same value back.
    if (m_field->text() != value)
        m_field->setText(value);
    syncHint();
}

// Works from the text, not from the label's visibility, so the answer holds even while the widget
// is hidden. Empty text gives false because the field is optional; other text gives true only when
// normalizeInstagramHandle() yields no handle.
bool EditorialInstagramField::showsHint() const
{
    const QString text = m_field->text();
    return !text.isEmpty() && !normalizeInstagramHandle(text);
}

void EditorialInstagramField::syncHint()
{
    m_hint->setVisible(showsHint());
}

EditorialManualFields::EditorialManualFields(EditorialDeskState &desk, bool withName, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // Without the name block m_name stays null, so nameField() returns null and setDraft() has to
    // check it.
    if (withName) {
        auto *name = new QWidget(this);
        auto *nameColumn = new QVBoxLayout(name);
        nameColumn->setContentsMargins(0, 0, 0, 0);
        nameColumn->setSpacing(4);
        nameColumn->addWidget(editorialFormCaption(QStringLiteral("NAME"), name));
        m_name = new QLineEdit(name);
        m_name->setPlaceholderText(QStringLiteral("Full name"));
        m_name->setAccessibleName(QStringLiteral("Manual contact name"));
        applyEditorialPlainFieldStyle(m_name);
        nameColumn->addWidget(m_name);
        column->addWidget(name);
        connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
            m_draft.name = text;
            edited();
        });
    }
    m_disciplines = new EditorialDisciplinePicker(this);
    column->addWidget(m_disciplines);
    m_basedIn = new EditorialBasedInField(desk, this);
    column->addWidget(m_basedIn);
    m_instagram = new EditorialInstagramField(this);
    column->addWidget(m_instagram);
    connect(m_disciplines, &EditorialDisciplinePicker::valuesChanged, this, [this](const QStringList &values) {
        m_draft.disciplines = values;
        edited();
    });
    connect(m_basedIn, &EditorialBasedInField::cityChanged, this,
            [this](const QString &city, const std::optional<QString> &slug) {
                // City and slug are both stored before the one announcement, so a listener never
                // sees the new city with the previous slug.
                m_draft.city = city;
                m_draft.citySlug = slug;
                edited();
            });
    connect(m_instagram, &EditorialInstagramField::valueEdited, this, [this](const QString &text) {
        m_draft.instagram = text;
        edited();
    });
}

void EditorialManualFields::setDraft(const EditorialManualDraft &draft)
{
    // The whole draft is kept, including a name that has no input here, so later edits to other
    // fields still send that name along.
    m_draft = draft;
    if (m_name && m_name->text() != draft.name)
        m_name->setText(draft.name);
    m_disciplines->setValues(draft.disciplines);
    m_basedIn->setCity(draft.city, draft.citySlug);
    m_instagram->setValue(draft.instagram);
}

void EditorialManualFields::edited()
{
    // Sends the full draft, not just the changed part, so the receiver can replace its copy.
    emit draftEdited(m_draft);
}

} // namespace orvo
