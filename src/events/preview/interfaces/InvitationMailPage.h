#pragma once

#include "events/preview/InvitationMailDraft.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace orvo {

// Where the preview pane shows a rendered e-mail. The mail web plugin gives
// the real one (a locked-down web view); the pane only lays it out and scales
// it. Header only and without a meta-object of its own, so the plugin builds
// it without linking the console's libraries.
class InvitationMailPage : public QWidget
{
public:
    using QWidget::QWidget;

    // The HTML to show (empty shows an empty page), the local hero it may
    // ask for, the draft's hero token (a change reloads) and ground.
    virtual void setContent(const QString &html, const std::optional<InvitationLocalHero> &hero,
                            const QString &heroToken, const QString &ground) = 0;
    // The page is laid out at (widget width / scale) and drawn shrunk by it.
    virtual void setPageScale(double scale) = 0;
};

} // namespace orvo
