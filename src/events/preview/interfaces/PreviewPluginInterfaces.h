#pragma once

// What the mail web plugin gives the console, and nothing of the web engine:
// the plugin builds from this header and Qt alone, and the console never
// links the engine. The hero video plugin's interfaces are the design
// library's (design/video/HeroVideoPlugin.h).

#include "events/preview/interfaces/InvitationMailPage.h"

#include <QObject>
#include <QString>
#include <QWidget>
#include <QtPlugin>

namespace orvo {

// The mail web plugin: the locked-down web view of a rendered e-mail. Making
// its root object declares the view's private scheme to the engine, so it
// must be loaded before anything in the process opens a web page.
class InvitationMailWebPlugin
{
public:
    virtual ~InvitationMailWebPlugin() = default;
    virtual InvitationMailPage *makeMailPage(QWidget *parent) = 0;
};

} // namespace orvo

#define ORVO_MAIL_WEB_PLUGIN_IID "org.orvo.tovel.InvitationMailWebPlugin/1"
Q_DECLARE_INTERFACE(orvo::InvitationMailWebPlugin, ORVO_MAIL_WEB_PLUGIN_IID)
