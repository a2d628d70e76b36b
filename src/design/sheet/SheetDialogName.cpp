#include "design/sheet/SheetDialogName.h"

#include "design/kit/AccessibleControl.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QLabel>

namespace orvo {

namespace {

constexpr char kNamedSheet[] = "orvoNamedSheetDialog";

// "[ NEW EVENT ]", "// GUESTS" read as the words they frame.
QString withoutFrame(QString text)
{
    text = text.simplified();
    if (text.startsWith(QLatin1String("//")))
        text = text.mid(2).trimmed();
    if (text.startsWith(u'[') && text.endsWith(u']'))
        text = text.mid(1, text.size() - 2).trimmed();
    return nameFromCaption(text);
}

bool readable(const QLabel &label, const QWidget &content)
{
    return label.isVisibleTo(&content) && label.textFormat() != Qt::RichText && !label.text().trimmed().isEmpty()
           && !label.text().contains(u'\n');
}

class SheetDialogAccessible final : public QAccessibleWidget
{
public:
    explicit SheetDialogAccessible(QWidget *dialog) : QAccessibleWidget(dialog, QAccessible::Dialog) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        if (!widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        if (!widget()->windowTitle().isEmpty())
            return widget()->windowTitle();
        return shownSheetTitle(*widget());
    }
};

QAccessibleInterface *sheetDialogFactory(const QString &, QObject *object)
{
    if (object && object->isWidgetType() && object->property(kNamedSheet).toBool())
        return new SheetDialogAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

QString shownSheetTitle(const QWidget &content)
{
    const QList<QLabel *> labels = content.findChildren<QLabel *>();
    for (const char *name : {"sheetTitle", "title"}) {
        for (const QLabel *label : labels) {
            if (label->objectName() == QLatin1String(name) && readable(*label, content))
                return withoutFrame(label->text());
        }
    }
    const QLabel *largest = nullptr;
    for (const QLabel *label : labels) {
        if (!readable(*label, content))
            continue;
        const auto size = [](const QLabel &l) {
            const QFont font = l.font();
            return font.pixelSize() > 0 ? qreal(font.pixelSize()) : font.pointSizeF();
        };
        if (!largest || size(*label) > size(*largest))
            largest = label;
    }
    return largest ? withoutFrame(largest->text()) : QString();
}

void nameSheetDialog(QDialog &dialog)
{
    static const bool installed = [] {
        QAccessible::installFactory(sheetDialogFactory);
        return true;
    }();
    Q_UNUSED(installed);
    dialog.setProperty(kNamedSheet, true);
    if (QAccessibleInterface *earlier = QAccessible::queryAccessibleInterface(&dialog);
        earlier && !dynamic_cast<SheetDialogAccessible *>(earlier))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(earlier));
}

} // namespace orvo
