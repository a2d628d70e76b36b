/*
 * Supplies the shared pieces from which review sheets are put together: a pane with its header, a
 * reason field, muted text, the footer and the keys. The pane builder calls the header builder and
 * hands its column back, and the caller adds further rows and the footer to that column. Widgets
 * belong to the parent passed in, except the pane, which starts without one. The key helpers tie
 * shortcuts to a confirmation card so that sheet and card don't answer the same key.
 */
#include "publishing/stories/views/EditorialStoryReviewParts.h"

#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialPlainField.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

// The row has no parent yet and has to be added to a layout by the caller. `close` is run without
// a test for empty, so it must be callable. `titleLabel` may be null; otherwise it receives the
// heading, for callers that change the title later.
QHBoxLayout *storyReviewHeader(const QString &title, const QString &closeName, std::function<void()> close,
                               QWidget *parent, QLabel **titleLabel)
{
    auto *row = new QHBoxLayout;
    QLabel *heading = themedLabel(title, interFont(24, FontWeight::Bold), palette::entry(palette::Name::textPrimary),
                                  parent, QStringLiteral("reviewTitle"));
    row->addWidget(heading);
    row->addStretch();
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("reviewClose"));
    button->setAutoRaise(true);
    button->setFixedSize(28, 28);
    button->setIcon(tintedSymbolIcon(QStringLiteral("xmark"), palette::entry(palette::Name::textPrimary)));
    button->setAccessibleName(closeName);
    QObject::connect(button, &QToolButton::clicked, button, [close = std::move(close)] { close(); });
    row->addWidget(button);
    if (titleLabel)
        *titleLabel = heading;
    return row;
}

// The pane has no parent, so the caller must give it one or own it. `column` is an output:
// whatever it held is overwritten. Padding takes 56 of the width, so a pane 560 wide leaves 504
// for its rows.
QWidget *storyReviewPane(int width, const QString &title, const QString &closeName, std::function<void()> close,
                         QVBoxLayout *&column, QLabel **titleLabel)
{
    QWidget *pane = themedPane(palette::entry(palette::Name::canvas), nullptr);
    pane->setFixedWidth(width);
    column = new QVBoxLayout(pane);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(20);
    column->addLayout(storyReviewHeader(title, closeName, std::move(close), pane, titleLabel));
    column->addWidget(themedDivider(pane));
    return pane;
}

QLineEdit *storyReviewReasonField(const QString &placeholder, const QString &accessibleName, const QString &objectName,
                                  QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(accessibleName);
    applyEditorialPlainFieldStyle(field);
    return field;
}

// Neither button is connected here; the caller wires both through the returned struct. The widgets
// belong to `parent`, so the struct can be copied or dropped freely.
StoryReviewFooter storyReviewFooter(QVBoxLayout *column, const QString &leave, const QString &decide, QWidget *parent)
{
    StoryReviewFooter made;
    made.rule = themedDivider(parent);
    column->addWidget(made.rule);
    auto *row = new QHBoxLayout;
    made.leave = new OrvoSecondaryButton(leave, parent);
    made.leave->setObjectName(QStringLiteral("leaveReview"));
    made.decide = new OrvoPrimaryButton(decide, parent);
    made.decide->setObjectName(QStringLiteral("decide"));
    row->addWidget(made.leave);
    row->addStretch();
    row->addWidget(made.decide);
    column->addLayout(row);
    return made;
}

QLabel *storyReviewMuted(const QString &text, qreal size, QWidget *parent, const QString &objectName)
{
    return new WrappingLabel(text, interFont(size), palette::entry(palette::Name::textSecondary), parent, objectName);
}

QShortcut *storyReviewShortcut(QWidget *sheet, const QKeySequence &key, std::function<void()> run)
{
    auto *shortcut = new QShortcut(key, sheet);
    // Limits the key to focus inside the sheet. Qt's default context is the whole window, where
    // the key would also fire for focus outside the sheet.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, sheet, [run = std::move(run)] { run(); });
    return shortcut;
}

// Acts on changes of the card alone, so call it before the card is first presented: keys tied to a
// card already shown stay on until its next change. The list is copied into the connection, which
// ends with the sheet, the shortcuts' parent.
void storyKeysQuietWhileAsked(QWidget *sheet, OrvoConfirmation *card, const QList<QShortcut *> &keys)
{
    QObject::connect(card, &OrvoConfirmation::presentedChanged, sheet, [keys](bool presented) {
        for (QShortcut *key : keys)
            key->setEnabled(!presented);
    });
}

// Qt treats Return and the keypad's Enter as different keys, so each needs its own shortcut.
// `decide` is copied for the first and moved into the second; a braced list is evaluated left to
// right, so the copy is made before the move.
void storyReviewKeys(QWidget *sheet, OrvoConfirmation *card, std::function<void()> close, std::function<void()> decide)
{
    storyKeysQuietWhileAsked(sheet, card,
                             {storyReviewShortcut(sheet, QKeySequence(Qt::Key_Escape), std::move(close)),
                              storyReviewShortcut(sheet, QKeySequence(Qt::Key_Return), decide),
                              storyReviewShortcut(sheet, QKeySequence(Qt::Key_Enter), std::move(decide))});
}

} // namespace orvo
