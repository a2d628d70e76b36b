#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace orvo {

// A control the focus is to go back to: the widget itself, and what names one
// a page built anew in its place (the same class, object name and accessible
// name count as the same control).
class FocusMark
{
public:
    FocusMark() = default;
    FocusMark(const FocusMark &) = delete;
    FocusMark &operator=(const FocusMark &) = delete;
    ~FocusMark();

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

    // A line field given the keys back: its caret and selection as the
    // operator left them, when it holds the text they left (a page may have
    // put that text in again, or built the field anew, and a field without
    // the keys reads from its start).
    void restoreCaret(QWidget &back) const;

    static bool canTakeFocus(const QWidget &widget);
    static QString accessibleNameOf(const QWidget &widget);

private:
    QPointer<QWidget> m_widget;
    QByteArray m_class;
    QString m_objectName;
    QString m_name;
    // A line field's text, caret and selection, followed while it has the keys.
    struct Caret
    {
        QString text;
        int cursor = 0;
        int selectionStart = -1;
        int selectionLength = 0;
    };
    std::optional<Caret> m_caret;
    QMetaObject::Connection m_follow;
    QMetaObject::Connection m_followText;
};

} // namespace orvo
