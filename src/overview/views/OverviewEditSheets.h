#pragma once

#include "overview/records/OverviewWidgetCatalog.h"
#include "overview/views/OverviewWidgetMiniature.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;

namespace orvo {

// The add-widget sheet's description of a type; the returns text for any
// type it does not name.
QString overviewWidgetBlurb(const QString &typeID);
// "S · M · L": the supported sizes in that order.
QString overviewWidgetSizesLabel(const OverviewWidgetDefinition &definition);

// The sheet the operator picks a new widget's type from: three columns of
// the types offered, or why none can be added.
class OverviewAddWidgetSheet : public QWidget
{
    Q_OBJECT

public:
    OverviewAddWidgetSheet(QList<OverviewWidgetDefinition> available, bool canAdd,
                           std::function<void(const OverviewWidgetDefinition &)> onPick, std::function<void()> onBack,
                           QWidget *parent = nullptr);
};

// The confirmation before the Overview goes back to its starter layout.
class OverviewResetWidgetsSheet : public QWidget
{
    Q_OBJECT

public:
    OverviewResetWidgetsSheet(std::function<void()> onBack, std::function<void()> onReset, QWidget *parent = nullptr);
    // While a reset runs both buttons are off and it reads "[ RESETTING… ]".
    // A reset pressed on this sheet that ends with `failure` says it here,
    // where the operator pressed; a failure from before the sheet opened is
    // the edit bar's alone.
    void setResetting(bool resetting, const std::optional<QString> &failure = std::nullopt);
    // While the reset could not be sent, [ RESET ] is off and says why.
    void setRefusal(std::optional<QString> refusal);

private:
    void syncReset();

    QAbstractButton *m_back = nullptr;
    QAbstractButton *m_reset = nullptr;
    QLabel *m_failure = nullptr;
    bool m_resetting = false;
    bool m_sent = false;
    std::optional<QString> m_refusal;
};

} // namespace orvo
