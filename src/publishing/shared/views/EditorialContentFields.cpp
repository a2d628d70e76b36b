/*
 * Edits one EditorialContent value through two check boxes and two route menus. Each control's
 * signal goes through edit(), which changes a copy, stores it, redraws and announces it.
 * setContent() takes the owner's value by the same display() path but emits nothing. m_content is
 * the source of truth and the widgets only mirror it.
 */
#include "publishing/shared/views/EditorialContentFields.h"

#include "design/controls/OrvoFilterMenu.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/records/EditorialContentRules.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace orvo {

namespace {

QCheckBox *contentFieldsBox(const QString &text, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setFont(interFont(14));
    setThemedInk(box, palette::entry(palette::Name::textPrimary));
    return box;
}

// The routes in the order the menus offer them.
OrvoFilterMenu *contentFieldsRouteMenu(const QString &title, const QStringList &routes,
                                       QString (*label)(const QString &), QWidget *parent)
{
    auto *menu = new OrvoFilterMenu(parent);
    menu->setAccessibilityTitle(title);
    menu->setActive(true);
    // Each choice shows the label but carries the route key, and the key is what choiceTriggered
    // hands back to be stored in the content.
    for (const QString &route : routes)
        menu->addChoice(label(route), route);
    return menu;
}

} // namespace

EditorialContentFields::EditorialContentFields(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *media = new QHBoxLayout;
    media->setSpacing(24);
    m_text = contentFieldsBox(QStringLiteral("Text"), this);
    m_images = contentFieldsBox(QStringLiteral("Images"), this);
    media->addWidget(m_text);
    media->addWidget(m_images);
    media->addStretch();
    column->addLayout(media);
    m_textRoute = contentFieldsRouteMenu(QStringLiteral("Text route"), {QStringLiteral("writing"), QStringLiteral("interview")},
                                         editorialTextRouteLabel, this);
    m_imageRoute =
        contentFieldsRouteMenu(QStringLiteral("Image route"),
                               {QStringLiteral("shoot"), QStringLiteral("mixed"), QStringLiteral("sourced")},
                               editorialImageRouteLabel, this);
    column->addWidget(m_textRoute, 0, Qt::AlignLeft);
    column->addWidget(m_imageRoute, 0, Qt::AlignLeft);
    m_hint = themedLabel(QStringLiteral("Choose text, images, or both."), interFont(12),
                         palette::entry(palette::Name::warning), this);
    column->addWidget(m_hint);

    connect(m_text, &QCheckBox::toggled, this, [this](bool on) { edit([on](EditorialContent &c) { c.text = on; }); });
    connect(m_images, &QCheckBox::toggled, this,
            [this](bool on) { edit([on](EditorialContent &c) { c.images = on; }); });
    // The route string is moved into the change itself, so edit() needs to know nothing about
    // which field is being altered.
    connect(m_textRoute, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &route) {
        edit([text = route.toString()](EditorialContent &c) { c.textRoute = text; });
    });
    connect(m_imageRoute, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &route) {
        edit([text = route.toString()](EditorialContent &c) { c.imageRoute = text; });
    });
    // Brings the widgets in line with the default content before an owner sets any, including
    // which menus and whether the hint are shown.
    display(m_content);
}

void EditorialContentFields::setContent(const EditorialContent &content)
{
    m_content = content;
    display(content);
}

void EditorialContentFields::edit(const std::function<void(EditorialContent &)> &change)
{
    // The change is tried on a copy so that it can be compared with the stored value. Picking the
    // route that is already set leaves both equal, and nothing is redrawn or announced.
    EditorialContent next = m_content;
    change(next);
    if (next == m_content)
        return;
    // Store and redraw come before the signal, so a listener that calls content() reads the new
    // value. The signal carries the local copy, which stays unchanged even if the listener calls
    // setContent().
    m_content = next;
    display(next);
    emit contentEdited(next);
}

void EditorialContentFields::display(const EditorialContent &content)
{
    // setChecked would otherwise emit toggled and lead back into edit() while the widgets are half
    // filled. The blockers last until the function returns, and other listeners on the boxes are
    // not told of these changes either.
    const QSignalBlocker textBlock(m_text);
    const QSignalBlocker imagesBlock(m_images);
    m_text->setChecked(content.text);
    m_images->setChecked(content.images);
    // Only the visibility follows the boxes. The route values are filled in below even for a
    // hidden menu, so switching images off and on again brings back the route chosen before.
    m_textRoute->setVisible(content.text);
    m_imageRoute->setVisible(content.images);
    m_textRoute->setValue(editorialTextRouteLabel(content.textRoute));
    m_imageRoute->setValue(editorialImageRouteLabel(content.imageRoute));
    m_hint->setVisible(!editorialContentIsValid(content));
}

} // namespace orvo
