#pragma once

#include "design/theme/Appearance.h"

#include <QObject>
#include <QString>

#include <memory>

class QWidget;

namespace orvo {

class UserDefaults;

// The operator's theme: the text stored under "orvo-theme" (default "dark").
// Exactly "light" selects the light appearance; any other text, stored as
// written, reads as dark. One shared instance per process; palette lookups
// resolve against its appearance, and every view repaints on its signals.
class ThemeManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)

public:
    static constexpr char modeKey[] = "orvo-theme";
    static constexpr char defaultMode[] = "dark";
    static constexpr char lightMode[] = "light";

    // The process-wide instance over the application's own settings; made on
    // first use and never destroyed.
    static ThemeManager &shared();

    // An instance over another store (tests).
    explicit ThemeManager(std::unique_ptr<UserDefaults> store, QObject *parent = nullptr);
    ~ThemeManager() override;

    QString mode() const;
    // Stores the text unchanged and tells observers, even when it is the same.
    void setMode(const QString &mode);

    Appearance appearance() const;
    static Appearance appearanceForMode(const QString &mode);

signals:
    // After every write of the mode.
    void modeChanged(const QString &mode);
    // Only when the resolved appearance differs from before.
    void appearanceChanged(orvo::Appearance appearance);

private:
    std::unique_ptr<UserDefaults> m_store;
    QString m_mode;
};

// ThemeManager::shared().appearance().
Appearance currentAppearance();

// Repaints widget whenever the shared theme's appearance changes (self-painting
// widgets resolve palette colours at paint time, so a repaint is all they need).
void repaintOnThemeChange(QWidget *widget);

} // namespace orvo
