#pragma once

#include <QList>
#include <QString>

#include <functional>

class QHBoxLayout;
class QKeySequence;
class QLabel;
class QLineEdit;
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
// A sheet's pane on the ground colour, `width` wide, padded 28 with rows 20
// apart, opened by the header and a rule; `column` takes the other rows.
QWidget *storyReviewPane(int width, const QString &title, const QString &closeName, std::function<void()> close,
                         QVBoxLayout *&column, QLabel **titleLabel = nullptr);
// A reason's one-line field in the editorial field look.
QLineEdit *storyReviewReasonField(const QString &placeholder, const QString &accessibleName, const QString &objectName,
                                  QWidget *parent);
// A wrapping label of plain text at `size` in the muted colour.
QLabel *storyReviewMuted(const QString &text, qreal size, QWidget *parent, const QString &objectName = {});
// A key of the sheet (Escape, Return) that runs `run`.
QShortcut *storyReviewShortcut(QWidget *sheet, const QKeySequence &key, std::function<void()> run);
// The decision sheets' keys: Escape asks to close, Return (either key)
// decides; off while `card` is shown, whose own Escape then dismisses it.
void storyReviewKeys(QWidget *sheet, OrvoConfirmation *card, std::function<void()> close, std::function<void()> decide);
// While the card asks its question only the question's keys act: the sheet's
// own keys are off.
void storyKeysQuietWhileAsked(QWidget *sheet, OrvoConfirmation *card, const QList<QShortcut *> &keys);

} // namespace orvo
