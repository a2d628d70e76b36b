/*
 * Small builders for labels, fact plates and the discard question, plus a helper that empties a
 * layout; none of them keeps state, and widgets are owned by the parent passed in.
 */
#include "publishing/shared/views/EditorialFormParts.h"

#include "design/confirm/OrvoConfirmation.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orvo {

QLabel *editorialFormCaption(const QString &text, QWidget *parent)
{
    return themedLabel(text.toUpper(), monoFont(9), palette::entry(palette::Name::textSecondary), parent);
}

QLabel *editorialFormNote(const QString &text, QWidget *parent)
{
    QLabel *note = themedLabel(text, interFont(11), palette::entry(palette::Name::textSecondary), parent);
    note->setWordWrap(true);
    return note;
}

OrvoConfirmation *editorialDiscardConfirmation(QWidget *parent)
{
    // Only the wording and the destructive style are set here; opening it and reacting to the
    // answer are left to the caller.
    auto *confirmation = new OrvoConfirmation(parent);
    confirmation->setTitle(QStringLiteral("Discard this input?"));
    confirmation->setConfirmLabel(QStringLiteral("Discard"));
    confirmation->setCancelLabel(QStringLiteral("Keep editing"));
    confirmation->setDestructive(true);
    return confirmation;
}

void clearEditorialLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // A widget taken out of the layout remains a child of its parent, so it is hidden
            // until the deferred deletion runs. Deferring also lets a widget's own signal handler
            // trigger the rebuild.
            widget->hide();
            widget->deleteLater();
        }
        // A nested layout is its own item, so it is emptied first and then freed by the delete
        // below.
        if (QLayout *inner = item->layout())
            clearEditorialLayout(inner);
        delete item;
    }
}

void addEditorialFactPlate(QVBoxLayout *column, const QString &caption, const QString &value, QWidget *parent)
{
    column->addWidget(editorialFormCaption(caption, parent));
    QLabel *plate = themedLabel(value.isEmpty() ? QStringLiteral("—") : value, interFont(13),
                                palette::entry(palette::Name::textSecondary), parent);
    plate->setContentsMargins(10, 10, 10, 10);
    // The value cannot be edited but can still be selected and copied.
    plate->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setThemedPlate(plate, {palette::entry(palette::Name::surfaceInset), std::nullopt, 6});
    column->addWidget(plate);
}

} // namespace orvo
