#pragma once

#include "events/preview/interfaces/PreviewPluginInterfaces.h"

#include <QObject>

namespace orvo {

// The mail web plugin's root object. Made once, when the console first
// loads the plugin, before anything has opened a web page: it declares the
// private scheme then (the engine reads its schemes when it starts, which is
// at its first profile, not at the application object).
class QtMailWebPlugin : public QObject, public InvitationMailWebPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ORVO_MAIL_WEB_PLUGIN_IID)
    Q_INTERFACES(orvo::InvitationMailWebPlugin)

public:
    QtMailWebPlugin();

    InvitationMailPage *makeMailPage(QWidget *parent) override;
};

} // namespace orvo
