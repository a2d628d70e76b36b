#pragma once

#include "design/theme/Palette.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace orvo {

class AppState;

// What a confirmation of the Directory asks before an action that cannot be
// taken back (a delete, an unlink, a disconnect).
struct ConfirmationCardTexts
{
    QString objectName;
    QString caption;        // "DELETE GROUP", in amber
    QStringList lines;      // the question first, then what stays and what goes
    QString confirm;        // "[ DELETE GROUP ]"
    QString confirmName;    // the destructive button's object name

};

// How a confirmation looks and answers, for the asks that are not deletes
// (sending an invitation, say): the caption's colour (amber when none) and
// a symbol before it, a warning banner under the lines, the confirm
// button's style, and whether Return confirms.
struct ConfirmationCardLook
{
    enum class ConfirmStyle { destructive, primary };
    std::optional<DynamicColor> captionColor;
    QString captionSymbol;
    QString warning;
    ConfirmStyle confirmStyle = ConfirmStyle::destructive;
    bool returnConfirms = false;
};

// The card: BACK runs `back`, the destructive button runs `confirm`.
QWidget *confirmationCard(const ConfirmationCardTexts &texts, QWidget *parent, std::function<void()> back,
                          std::function<void()> confirm, const ConfirmationCardLook &look = {});

// The same card as the content of `dialog`, titled `windowTitle`: BACK rejects
// it, the destructive button ("confirmDelete") accepts it.
QWidget *deleteConfirmationCard(const QString &windowTitle, ConfirmationCardTexts texts, QDialog &dialog);

// The card's confirming button (`confirmName`) follows the workspace's writes
// for as long as the card is up: off, saying why, while `refusal` gives a
// reason (asked again whenever `state`'s gate or context moves).
void confirmFollowsWrites(QWidget &card, const QString &confirmName, const AppState *state,
                          std::function<std::optional<QString>()> refusal);

} // namespace orvo
