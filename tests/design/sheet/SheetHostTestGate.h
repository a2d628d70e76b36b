#pragma once

// A gate source for the sheet host's tests, as the application state is one.

#include "design/sheet/SheetHost.h"

#include <QDialog>
#include <QLabel>
#include <QObject>

namespace orvo::sheet_host_test {

enum class SheetHostTestGateState { open, closed };

// A gate source as the application state is one: its gate and the signal
// that announces a change.
class SheetHostTestGate final : public QObject
{
    Q_OBJECT

public:
    SheetHostTestGateState sessionGate() const { return m_state; }
    void setSessionGate(SheetHostTestGateState state)
    {
        m_state = state;
        emit sessionGateChanged();
    }

signals:
    void sessionGateChanged();

private:
    SheetHostTestGateState m_state = SheetHostTestGateState::open;
};

inline SheetHost::Content sheetHostTestContent(int *made)
{
    return [made](QDialog &dialog) {
        ++*made;
        return new QLabel(QStringLiteral("Sheet"), &dialog);
    };
}

} // namespace orvo::sheet_host_test
