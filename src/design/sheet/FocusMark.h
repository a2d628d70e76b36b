#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace orvo {

// A control the focus is to go back to: the widget itself, and what names one
// a page built anew in its place (the same class, object name and accessible
// name count as the same control).
class FocusMark
{
public:
    void note(QWidget *widget);
    void clear();
    bool isSet() const { return !m_class.isEmpty(); }
    QWidget *widget() const { return m_widget; }

    // The noted widget, else one under `root` built in its place that `accept`
    // takes; either only while it can take the keys, else null.
    QWidget *find(const QWidget &root, const std::function<bool(const QWidget &)> &accept = {}) const;
    // Only one under `root` with the noted class and names (a window opened
    // anew holds none of the old one's widgets).
    QWidget *findBuiltAnew(const QWidget &root, const std::function<bool(const QWidget &)> &accept = {}) const;

    static bool canTakeFocus(const QWidget &widget);
    static QString accessibleNameOf(const QWidget &widget);

private:
    QPointer<QWidget> m_widget;
    QByteArray m_class;
    QString m_objectName;
    QString m_name;
};

} // namespace orvo
