#include "directory/views/DirectoryViewKit.h"

#include "design/theme/ThemeManager.h"
#include "platform/json/IsoDateTime.h"

#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>

namespace orvo {

namespace {

class DirectoryPaneWidget final : public QWidget
{
public:
    DirectoryPaneWidget(DynamicColor fill, QWidget *parent)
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

void setDirectoryLabelColor(QLabel *label, DynamicColor color)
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

QLabel *directoryLabel(const QString &text, const QFont &font, DynamicColor color, QWidget *parent,
                       const QString &objectName)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    setDirectoryLabelColor(label, std::move(color));
    return label;
}

void setDirectoryBackground(QWidget *widget, DynamicColor fill)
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

QWidget *directoryPane(DynamicColor fill, QWidget *parent)
{
    return new DirectoryPaneWidget(std::move(fill), parent);
}

QWidget *directoryDivider(QWidget *parent)
{
    auto *line = new DirectoryPaneWidget(palette::entry(palette::Name::rule), parent);
    line->setFixedHeight(1);
    line->setObjectName(QStringLiteral("divider"));
    return line;
}

std::optional<QDateTime> parseRecordDate(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    // A full date-time with a zone; the strict helper reads both forms.
    static const QRegularExpression kShape(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})$"));
    if (!kShape.match(*text).hasMatch())
        return std::nullopt;
    return parseIsoDateTime(*text);
}

QString formattedRecordDate(const std::optional<QDateTime> &date)
{
    if (!date || !date->isValid())
        return QStringLiteral("\u2014");
    const QLocale locale;
    // Day, abbreviated month and year in the locale's order ("Mar 5, 2024").
    QString format = locale.dateFormat(QLocale::ShortFormat);
    format.replace(QRegularExpression(QStringLiteral("M+")), QStringLiteral("MMM"));
    format.replace(QRegularExpression(QStringLiteral("d+")), QStringLiteral("d"));
    format.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    if (locale.language() == QLocale::English && locale.territory() == QLocale::UnitedStates)
        format = QStringLiteral("MMM d, yyyy");
    return locale.toString(date->toLocalTime().date(), format);
}

QString formattedRecordDate(const std::optional<QString> &text)
{
    return formattedRecordDate(parseRecordDate(text));
}

std::optional<int> directoryNeighbourRow(int rowCount, std::optional<int> current, int step)
{
    if (rowCount <= 0)
        return std::nullopt;
    if (!current)
        return step > 0 ? 0 : rowCount - 1;
    const int next = *current + step;
    if (next < 0 || next >= rowCount)
        return std::nullopt;
    return next;
}

} // namespace orvo
