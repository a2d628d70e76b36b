#include "design/kit/ThemedWidgets.h"

#include "design/theme/ThemeManager.h"

#include <QLabel>
#include <QPainter>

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

void setThemedLabelColor(QLabel *label, DynamicColor color)
{
    // The colour lives on the label; one theme link per label applies it.
    label->setProperty("orvoInkDark", color.dark);
    label->setProperty("orvoInkLight", color.light);
    auto apply = [label] {
        const DynamicColor ink{label->property("orvoInkDark").value<QColor>(),
                               label->property("orvoInkLight").value<QColor>()};
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, ink.current());
        p.setColor(QPalette::Text, ink.current());
        label->setPalette(p);
    };
    apply();
    if (label->property("orvoInkLinked").toBool())
        return;
    label->setProperty("orvoInkLinked", true);
    QObject::connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, label, apply);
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

} // namespace orvo
