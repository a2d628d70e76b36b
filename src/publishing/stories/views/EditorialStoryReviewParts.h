#pragma once

#include <QString>

#include <functional>

class QHBoxLayout;
class QKeySequence;
class QLabel;
class QShortcut;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace orvo {

class OrvoConfirmation;
class OrvoPrimaryButton;
class OrvoSecondaryButton;

// The reviews' foot, added to `column`: a rule, the leave button, a flexible
// space and the decision button.
struct StoryReviewFooter
{
    QWidget *rule = nullptr;
    OrvoSecondaryButton *leave = nullptr;
    OrvoPrimaryButton *decide = nullptr;
};
StoryReviewFooter storyReviewFooter(QVBoxLayout *column, const QString &leave, const QString &decide, QWidget *parent);

// The reviews' header: the title, 24 bold, and a chrome-less close button
// ("xmark") at the trailing edge that runs `close`.
QHBoxLayout *storyReviewHeader(const QString &title, const QString &closeName, std::function<void()> close,
                               QWidget *parent, QLabel **titleLabel = nullptr);
// A wrapping label of plain text at `size` in the muted colour.
QLabel *storyReviewMuted(const QString &text, qreal size, QWidget *parent, const QString &objectName = {});
// A key of the sheet (Escape, Return) that runs `run`.
QShortcut *storyReviewShortcut(QWidget *sheet, const QKeySequence &key, std::function<void()> run);
// The decision sheets' keys: Escape asks to close, Return (either key)
// decides; off while `card` is shown, whose own Escape then dismisses it.
void storyReviewKeys(QWidget *sheet, OrvoConfirmation *card, std::function<void()> close, std::function<void()> decide);

} // namespace orvo
