#pragma once

#include "appstate/AppStateTestSupport.h"
#include "design/theme/DesignTestSupport.h"
#include "design/theme/Fonts.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace orvo::test {

// The texts an operator sees in a widget: its visible labels and buttons,
// in the order they were made.
inline QStringList visibleTexts(const QWidget *widget)
{
    QStringList texts;
    for (const QWidget *child : widget->findChildren<QWidget *>()) {
        if (!child->isVisibleTo(widget))
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(child))
            texts.append(label->text());
        else if (const auto *button = qobject_cast<const QAbstractButton *>(child))
            texts.append(button->text());
    }
    return texts;
}

inline QString rootScreenshotDir()
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/root"));
    QDir().mkpath(dir);
    return dir;
}

// The workspace of the stand-in's demo access answer.
inline const QUuid kSampleTenant{QStringLiteral("6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61")};

inline TenantContext sampleContext(const QString &tenantName = QStringLiteral("Orvo Demo Studio"),
                                   const QString &role = QStringLiteral("owner"))
{
    TenantContext context;
    context.tenantId = kSampleTenant;
    context.tenantName = tenantName;
    context.operatorName = QStringLiteral("Dena Okoro");
    context.operatorRole = role;
    return context;
}

// Views over the app fixture, with the faces the application object
// registers, so screenshots show them.
class RootViewTest : public AppStateTest
{
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        registerBundledFonts();
    }
};

} // namespace orvo::test
