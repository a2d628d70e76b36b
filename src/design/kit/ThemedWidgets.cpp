#include "design/kit/ThemedWidgets.h"

#include "design/theme/ThemeManager.h"

#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace orvo {

namespace {

class ThemedPaneWidget final : public QWidget
{
public:
    ThemedPaneWidget(DynamicColor fill, QWidget *parent)
        : QWidget(parent)
        , m_fill(std::move(fill))
    {
        repaintOnThemeChange(this);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_fill.current()); }

private:
    DynamicColor m_fill;
};

} // namespace

namespace {

// Every themed widget's ink, kept beside the widgets rather than on them
// (dynamic properties cost a meta-object search and an event each, for each
// of the hundreds of labels a pane makes): one theme link applies them all,
// and an entry goes with its widget. A control's ink fades while it is
// disabled; a label's stays.
class ThemedInkLinks
{
public:
    static ThemedInkLinks &shared()
    {
        static ThemedInkLinks links;
        return links;
    }

    void link(QWidget *widget, DynamicColor color, bool fades)
    {
        const auto found = m_inks.find(widget);
        if (found == m_inks.end()) {
            m_inks.insert(widget, Ink{color, fades});
            QObject::connect(widget, &QObject::destroyed, &ThemeManager::shared(),
                             [this, widget] { m_inks.remove(widget); });
        } else {
            *found = Ink{color, fades};
        }
        apply(widget, color, fades);
    }

private:
    struct Ink
    {
        DynamicColor color;
        bool fades = false;
    };

    ThemedInkLinks()
    {
        QObject::connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, &ThemeManager::shared(), [this] {
            // An apply may make or end widgets (a palette change handled by
            // a view): the inks as they stood when the look changed.
            const QList<QWidget *> widgets = m_inks.keys();
            for (QWidget *widget : widgets) {
                const auto found = m_inks.constFind(widget);
                if (found != m_inks.constEnd())
                    apply(widget, found->color, found->fades);
            }
        });
    }

    static void apply(QWidget *widget, const DynamicColor &color, bool fades)
    {
        const QColor ink = color.current();
        QPalette p = widget->palette();
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            p.setColor(role, ink);
            if (fades)
                p.setColor(QPalette::Disabled, role, atOpacity(ink, 0.4));
        }
        widget->setPalette(p);
    }

    QHash<QWidget *, Ink> m_inks;
};

void themedWidgetsLinkInk(QWidget *widget, DynamicColor color, bool fadeDisabled)
{
    ThemedInkLinks::shared().link(widget, std::move(color), fadeDisabled);
}

// Paints a plate under its widget: the filter runs inside the widget's paint
// event, before the widget draws its own content on top.
class ThemedPlatePainter final : public QObject
{
public:
    ThemedPlatePainter(QWidget *widget, ThemedPlate plate)
        : QObject(widget)
        , m_widget(widget)
        , m_plate(std::move(plate))
    {
        widget->installEventFilter(this);
    }

    void setPlate(ThemedPlate plate)
    {
        m_plate = std::move(plate);
        if (m_widget)
            m_widget->update();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint) {
            QPainter painter(m_widget);
            painter.setRenderHint(QPainter::Antialiasing);
            const qreal inset = m_plate.outline ? 0.5 : 0;
            const QRectF box = QRectF(m_widget->rect()).adjusted(inset, inset, -inset, -inset);
            painter.setBrush(m_plate.fill.current());
            painter.setPen(m_plate.outline ? QPen(m_plate.outline->current(), 1) : QPen(Qt::NoPen));
            painter.drawRoundedRect(box, m_plate.radius, m_plate.radius);
        }
        return false;
    }

private:
    QPointer<QWidget> m_widget;
    ThemedPlate m_plate;
};

} // namespace

void setThemedPlate(QWidget *widget, ThemedPlate plate)
{
    for (QObject *child : widget->children()) {
        if (auto *existing = dynamic_cast<ThemedPlatePainter *>(child)) {
            existing->setPlate(std::move(plate));
            return;
        }
    }
    new ThemedPlatePainter(widget, std::move(plate));
    repaintOnThemeChange(widget);
}

void setThemedInk(QWidget *widget, DynamicColor color)
{
    themedWidgetsLinkInk(widget, std::move(color), true);
}

void setThemedLabelColor(QLabel *label, DynamicColor color)
{
    themedWidgetsLinkInk(label, std::move(color), false);
}

QLabel *themedLabel(const QString &text, const QFont &font, DynamicColor color, QWidget *parent,
                    const QString &objectName)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    setThemedLabelColor(label, std::move(color));
    return label;
}

void setThemedBackground(QWidget *widget, DynamicColor fill)
{
    auto apply = [widget, fill] {
        QPalette p = widget->palette();
        p.setColor(QPalette::Window, fill.current());
        p.setColor(QPalette::Base, fill.current());
        widget->setPalette(p);
    };
    widget->setAutoFillBackground(true);
    apply();
    QObject::connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, widget, apply);
}

QWidget *themedPane(DynamicColor fill, QWidget *parent)
{
    return new ThemedPaneWidget(std::move(fill), parent);
}

QWidget *themedDivider(QWidget *parent)
{
    auto *line = new ThemedPaneWidget(palette::entry(palette::Name::rule), parent);
    line->setFixedHeight(1);
    line->setObjectName(QStringLiteral("divider"));
    return line;
}

QString plainToolTip(const QString &text)
{
    if (text.isEmpty())
        return {};
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

QWidget *centredStack(QWidget *parent, const QList<QWidget *> &items, int spacing)
{
    auto *panel = new QWidget(parent);
    auto *column = new QVBoxLayout(panel);
    column->setSpacing(spacing);
    column->addStretch();
    for (QWidget *item : items)
        column->addWidget(item, 0, Qt::AlignHCenter);
    column->addStretch();
    return panel;
}

QProgressBar *busyBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    return bar;
}

QWidget *busyPage(QProgressBar *bar, QLabel *caption, QWidget *parent, int spacing)
{
    return centredStack(parent, {bar, caption}, spacing);
}

} // namespace orvo
