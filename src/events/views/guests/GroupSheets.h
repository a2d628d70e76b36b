#pragma once

#include "design/sheet/SheetHost.h"
#include "events/records/EventRow.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace orvo {

class AddGroupModel;
class EventsState;
class OrvoSegmentedControl;
class SaveAsGroupModel;

// Adds every member of one of the workspace's contact groups to the event.
// While its add is out it stays, whichever way out is tried, and says why.
class AddGroupSheet final : public QWidget, public SheetLock
{
    Q_OBJECT

public:
    AddGroupSheet(EventsState &state, QUuid eventId, QWidget *parent = nullptr);
    bool refusesClose() const override;
    AddGroupModel *model() const { return m_model; }
    QAbstractButton *addButton() const { return m_add; }
    // The group rows shown (name, count), or the text standing in for them.
    QStringList rowTexts() const;
    QList<QAbstractButton *> groupRows() const;
    QString footerText() const;
    QString failureText() const;

signals:
    void closeRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();
    // Its close symbol and cancel: refused as Escape is while the add is out.
    void requestClose();

    QPointer<EventsState> m_state;
    AddGroupModel *m_model = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QAbstractButton *m_add = nullptr;
    QWidget *m_spinner = nullptr;
    QLabel *m_result = nullptr;
    QLabel *m_failure = nullptr;
    bool m_appeared = false;
};

// Saves the event's guest list as a contact group. While its save is out it
// stays, whichever way out is tried, and says why.
class SaveAsGroupSheet final : public QWidget, public SheetLock
{
    Q_OBJECT

public:
    SaveAsGroupSheet(EventsState &state, EventRow event, QWidget *parent = nullptr);
    bool refusesClose() const override;
    SaveAsGroupModel *model() const { return m_model; }
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *descriptionField() const { return m_description; }
    QAbstractButton *saveButton() const { return m_save; }
    QString summaryText() const;
    QString errorText() const;
    QString successText() const;
    void chooseInclude(int index);

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();
    // Its close symbol and cancel: refused as Escape is while the save is out.
    void requestClose();

    QPointer<EventsState> m_state;
    SaveAsGroupModel *m_model = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_description = nullptr;
    OrvoSegmentedControl *m_include = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_error = nullptr;
    QLabel *m_success = nullptr;
    QWidget *m_spinner = nullptr;
    QAbstractButton *m_save = nullptr;
};

} // namespace orvo
