#pragma once

#include "overview/OverviewFixture.h"

#include "appstate/AppState.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "overview/OverviewState.h"

#include "design/plate/OverviewWidgetPlateModifier.h"
#include "support/ThemeScreenshots.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orvo::test {

// A placed widget of the type at the size, with one configuration entry when given.
inline OverviewWidgetInstance widgetInstance(const QString &type, WidgetSize size, const char *key,
                                             const std::optional<QString> &value)
{
    OverviewWidgetInstance instance;
    instance.typeID = type;
    instance.size = size;
    if (value)
        instance.config.insert(QString::fromLatin1(key), *value);
    return instance;
}

// The text of the face's label of that object name; "<none>" without one.
inline QString childText(const QWidget &widget, const char *name)
{
    const auto *label = widget.findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<none>");
}

// The face on a plate the size of its cell, in a margin of ground.
inline std::function<QWidget *(QWidget &)> plated(QSize cell, std::function<QWidget *(QWidget *)> make,
                                                  std::function<void()> settle)
{
    return [cell, make, settle](QWidget &window) -> QWidget * {
        auto *margin = new QWidget(&window);
        auto *column = new QVBoxLayout(margin);
        column->setContentsMargins(24, 24, 24, 24);
        auto *plate = new QWidget(margin);
        plate->setFixedSize(cell);
        overviewWidgetPlate(plate, true);
        auto *inside = new QVBoxLayout(plate);
        inside->setContentsMargins(0, 0, 0, 0);
        inside->addWidget(make(plate));
        column->addWidget(plate);
        settle();
        return margin;
    };
}

// Screenshots, dark and light, of a widget on its plate; `settle` waits once
// the window shows, since a widget reads what it shows when it is shown.
inline void savePlatedScreenshots(const QString &dir, const QString &name, QSize cell,
                                  std::function<QWidget *(QWidget *)> make, std::function<void()> settle)
{
    saveThemeScreenshots(dir, name, plated(cell, std::move(make), [] {}), {}, [settle](QWidget &window) {
        settle();
        return &window;
    });
}

// A shell that vetoes every route, as one holding unsaved work does.
class VetoingHooks final : public WorkspaceHooks
{
public:
    bool allowsRoute(const TovelDestination &, std::optional<TovelModule>) const override { return false; }
    QCoro::Task<std::optional<QString>> openCalendarRecord(TovelCalendarRoute, WorkCalendarEntry) override
    {
        co_return std::nullopt;
    }
    QWidget *mainWindow() const override { return nullptr; }
};

// A shell whose main window holds an open editor (a sheet, a focused field).
class OpenEditorHooks final : public WorkspaceHooks
{
public:
    bool allowsRoute(const TovelDestination &, std::optional<TovelModule>) const override { return true; }
    QCoro::Task<std::optional<QString>> openCalendarRecord(TovelCalendarRoute, WorkCalendarEntry) override
    {
        co_return std::nullopt;
    }
    QWidget *mainWindow() const override { return nullptr; }
    bool hasOpenEditor() const override { return true; }
};

// The cell a widget of the size takes on the Overview.
inline QSize overviewWidgetCell(WidgetSize size)
{
    switch (size) {
    case WidgetSize::s: return {176, 176};
    case WidgetSize::m: return {364, 176};
    case WidgetSize::l: return {364, 364};
    }
    return {};
}

// The demo workspace ready and its session active, with its Overview state;
// the widget faces are built by the test over the session's stores.
class OverviewWidgetTest : public OverviewLayoutTest
{
protected:
    void SetUp() override
    {
        OverviewLayoutTest::SetUp();
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        overview = session->findChild<OverviewState *>();
        ASSERT_TRUE(overview);
        ASSERT_TRUE(session->appState().selectModule(TovelDestination::moduleOnly(TovelModule::overview)));
    }

    OverviewState *overview = nullptr;
};

} // namespace orvo::test
