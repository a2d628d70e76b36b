#pragma once

#include "communications/discussion/ContextDiscussionState.h"

#include <QCoro/QCoroTask>

class QFont;
class QLabel;
class QObject;
class QPushButton;
class QSize;
class QToolButton;
class QWidget;

// What the thread view's files share: its small controls and the way it
// starts store calls it does not wait for.
namespace orvo::discussion_view {

// A borderless text button, as links in the discussion read.
QPushButton *plainButton(const QString &text, QWidget *parent);
QLabel *mutedLabel(const QString &text, const QFont &font, QWidget *parent);
// A header control drawn as its symbol alone, the whole frame pressable.
QToolButton *symbolButton(const QString &symbol, QSize frame, const QString &name, QWidget *parent);

// Starts a store call the view does not wait for; the store's guards decide.
void start(QCoro::Task<void> task, QObject *context);
void submit(ContextDiscussionState &store, const QString &action, ContextValue::Object payload, QObject *context);

} // namespace orvo::discussion_view
