#pragma once

#include <QString>

#include <optional>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QWidget;

namespace orvo {

class DeskButtonChrome;
class OrvoSecondaryButton;

// The frame the document composers share: a header with the title and the
// close button, the form and the preview side by side, a footer with the
// message line, "[ CANCEL ]" and the primary action, and the discard
// question over everything. Hosted in a Story it fills what it is given;
// otherwise it asks for 1120 by 760 at least.
struct ComposerFrame
{
    QLabel *title = nullptr;
    QToolButton *close = nullptr;
    QLabel *status = nullptr;
    // The row of the status and the two actions, for a composer's own answers.
    QHBoxLayout *footer = nullptr;
    OrvoSecondaryButton *cancel = nullptr;
    DeskButtonChrome *primary = nullptr;
    QWidget *discard = nullptr;
    QLabel *discardMessage = nullptr;
    OrvoSecondaryButton *keepEditing = nullptr;
    DeskButtonChrome *discardButton = nullptr;

    // Lays the frame out in `composer` (which has no layout yet).
    static ComposerFrame build(QWidget &composer, bool hosted, const QString &title, QWidget *form, QWidget *preview,
                               const QString &discardMessage);
    // The preview column: "Preview", the framed area holding `content` and
    // the note under it.
    static QWidget *previewColumn(bool hosted, QWidget *content, const QString &note);
    // Two fields side by side, sharing the width, aligned at their tops.
    static QHBoxLayout *fieldPair(QWidget *left, QWidget *right);
    // The message line: a failure in amber and selectable, else the draft's
    // problem in quiet text, else nothing.
    void showStatus(const std::optional<QString> &failure, const std::optional<QString> &problem) const;
    // The question covers the whole composer while it is asked.
    void showDiscard(QWidget &composer, bool asked) const;
};

} // namespace orvo
