#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace orvo::test {

// What a keystroke does to the rest of a composer: every widget under the
// screen, outside the one typed into (and what `outside` leaves out, the
// preview that follows the draft), that is laid out again, given a new
// palette, tooltip or enabled state. A keystroke that changes nothing shown
// elsewhere touches none of them.
class KeystrokeQuiet : public QObject
{
public:
    KeystrokeQuiet(QWidget &screen, std::function<bool(const QWidget &)> outside)
        : m_screen(&screen)
        , m_outside(std::move(outside))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~KeystrokeQuiet() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Runs what is pending, layouts up every level, before the keystroke.
    static void settle()
    {
        QCoreApplication::processEvents();
        for (int level = 0; level < 16; ++level)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }

    // Each touched widget, "Class name: event, event".
    QStringList touched() const
    {
        QStringList said;
        for (auto it = m_touched.cbegin(); it != m_touched.cend(); ++it)
            said.append(it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(", ")));
        return said;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const char *kind = nullptr;
        switch (event->type()) {
        case QEvent::LayoutRequest: kind = "layout"; break;
        case QEvent::PaletteChange: kind = "palette"; break;
        case QEvent::ToolTipChange: kind = "tooltip"; break;
        case QEvent::EnabledChange: kind = "enabled"; break;
        default: return false;
        }
        if (!watched->isWidgetType() || !m_screen)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if ((widget != m_screen && !m_screen->isAncestorOf(widget)) || !m_outside(*widget))
            return false;
        // Named by its line of parents, the nearest first, up to a named one.
        QString name;
        for (const QWidget *at = widget; at && at != m_screen; at = at->parentWidget()) {
            name += QString::fromLatin1(at->metaObject()->className()) + QLatin1Char(' ') + at->objectName();
            if (const auto *label = qobject_cast<const QLabel *>(at))
                name += QStringLiteral(" \"") + label->text() + QLatin1Char('"');
            if (!at->objectName().isEmpty())
                break;
            name += QStringLiteral(" < ");
        }
        QStringList &kinds = m_touched[name];
        if (!kinds.contains(QLatin1String(kind)))
            kinds.append(QString::fromLatin1(kind));
        return false;
    }

private:
    QPointer<QWidget> m_screen;
    std::function<bool(const QWidget &)> m_outside;
    QMap<QString, QStringList> m_touched;
};

} // namespace orvo::test
