#pragma once

#include <QObject>
#include <QUrl>

namespace orvo {

// The console's updater as the About page drives it. The updater lives
// above the areas; the application hands it over through this.
class SettingsUpdater : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether the updater started at launch; without it every install is a download.
    virtual bool started() const = 0;
    virtual bool installing() const = 0;
    // Checks now and installs what it finds without a dialog; only a
    // package whose signature the updater verified is installed.
    virtual void installUpdate() = 0;
    // The maker's download page.
    virtual QUrl downloadPage() const = 0;

signals:
    // started, installing or the download page changed.
    void changed();
};

} // namespace orvo
