/*
 * Gives a sheet's dialog the name a screen reader reads out. nameSheetDialog marks the dialog with
 * a dynamic property and registers an accessibility factory, which builds a SheetDialogAccessible
 * for marked widgets and leaves others to Qt. That object works out the name when asked, from the
 * dialog's own properties and then from the widgets inside it. setSheetTitle and shownSheetTitle
 * feed the later steps of that search.
 */
#include "design/sheet/SheetDialogName.h"

#include "design/kit/AccessibleControl.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QLabel>

namespace orvo {

namespace {

constexpr char kNamedSheet[] = "orvoNamedSheetDialog";
constexpr char kSheetTitle[] = "orvoSheetTitle";

// "[ NEW EVENT ]", "// GUESTS" read as the words they frame.
QString withoutFrame(QString text)
{
    text = text.simplified();
    if (text.startsWith(QLatin1String("//")))
        text = text.mid(2).trimmed();
    return spokenName(text);
}

// Visibility is judged relative to `content`, so a label counts even while the sheet itself is
// still hidden. Rich text is passed over because text() would return its markup.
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
        if (const QString own = ownTitle(); !own.isEmpty())
            return own;
        // Only a non-empty result is kept: a sheet that shows no text yet is searched again at the
        // next query.
        if (m_shownName.isEmpty())
            m_shownName = shownSheetTitle(*widget());
        return m_shownName;
    }

private:
    // The title the sheet gives itself: one it marked, else its header's.
    QString ownTitle() const
    {
        for (const QWidget *shown : widget()->findChildren<QWidget *>()) {
            if (const QVariant title = shown->property(kSheetTitle); title.isValid() && shown->isVisibleTo(widget()))
                return withoutFrame(title.toString());
        }
        for (const QLabel *label : widget()->findChildren<QLabel *>(QStringLiteral("sheetTitle"))) {
            if (readable(*label, *widget()))
                return withoutFrame(label->text());
        }
        return {};
    }

    mutable QString m_shownName;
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
    // The names form the outer loop, so a readable "sheetTitle" wins over a "title" that comes
    // earlier in the tree.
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
        // A font set in points reports a pixel size of -1, hence the fallback.
        const auto size = [](const QLabel &l) {
            const QFont font = l.font();
            return font.pixelSize() > 0 ? qreal(font.pixelSize()) : font.pointSizeF();
        };
        // Strictly larger, so the first of equals stays: sizes 14, 20, 20 pick the second label.
        if (!largest || size(*label) > size(*largest))
            largest = label;
    }
    return largest ? withoutFrame(largest->text()) : QString();
}

void setSheetTitle(QWidget &shown, const QString &title)
{
    shown.setProperty(kSheetTitle, title);
}

void nameSheetDialog(QDialog &dialog)
{
    static const bool installed = [] {
        QAccessible::installFactory(sheetDialogFactory);
        return true;
    }();
    Q_UNUSED(installed);
    dialog.setProperty(kNamedSheet, true);
    // The mark must be set before this query, which may itself create the interface. A generic one
    // made earlier stays cached by Qt, so it is deleted and the next query goes through the
    // factory.
    if (QAccessibleInterface *earlier = QAccessible::queryAccessibleInterface(&dialog);
        earlier && !dynamic_cast<SheetDialogAccessible *>(earlier))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(earlier));
}

} // namespace orvo
