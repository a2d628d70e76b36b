/*
 * Builds a still miniature of a widget type from a picture description looked up by type: a header
 * with caption and optional symbol, then the items the description creates for the preview date.
 * The content is a child outside any layout of the frame, so resizeEvent() alone sets its
 * geometry. The first miniature constructed also registers an accessibility factory that hides all
 * miniatures from assistive technologies.
 */
#include "overview/views/OverviewWidgetMiniature.h"

#include "design/theme/Fonts.h"
#include "overview/views/widgets/OverviewMiniatureDrawing.h"
#include "overview/views/widgets/OverviewWidgetFaces.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

namespace {

// A picture to pick by, with nothing to read or press: assistive
// technologies see neither it nor its parts.
class MiniatureAccessible final : public QAccessibleWidget
{
public:
    explicit MiniatureAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::NoRole)
    {
    }

    // The three overrides have to agree: with no children counted, none may be handed out or found
    // by index either.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    // Keeps the states of the base class and adds invisible, although the widget is on screen.
    QAccessible::State state() const override
    {
        QAccessible::State hidden = QAccessibleWidget::state();
        hidden.invisible = true;
        return hidden;
    }
};

} // namespace

bool overviewWidgetHasMiniature(const QString &typeID)
{
    return overviewWidgetMiniatureOf(typeID) != nullptr;
}

OverviewWidgetMiniature::OverviewWidgetMiniature(QString typeID, QDateTime previewDate, QWidget *parent)
    : QWidget(parent)
    , m_typeID(std::move(typeID))
    , m_previewDate(std::move(previewDate))
{
    setObjectName(QStringLiteral("miniature"));
    // A static initialiser runs once per process, so the factory is not installed again for each
    // miniature.
    static const bool hidden = [] {
        QAccessible::installFactory([](const QString &, QObject *object) -> QAccessibleInterface * {
            auto *miniature = qobject_cast<OverviewWidgetMiniature *>(object);
            // Null for other objects tells Qt to go on to the next factory, so they keep their
            // usual interface.
            return miniature ? new MiniatureAccessible(miniature) : nullptr;
        });
        return true;
    }();
    Q_UNUSED(hidden);
    // A type without a picture of its own shows an empty frame, never
    // another type's picture.
    static const OverviewMiniaturePicture none;
    const OverviewMiniaturePicture *found = overviewWidgetMiniatureOf(m_typeID);
    const OverviewMiniaturePicture &preview = found ? *found : none;
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("miniatureContent"));
    auto *lines = new QVBoxLayout(m_content);
    lines->setContentsMargins(14, 14, 14, 14);
    lines->setSpacing(10);
    QHBoxLayout *header = overview_miniature::miniRow(6);
    QFont caption = withTracking(monoFont(8, FontWeight::Bold), 0.4);
    QLabel *title = overview_miniature::miniText(preview.caption, caption, overview_miniature::miniInkMuted(), m_content);
    title->setObjectName(QStringLiteral("miniatureCaption"));
    header->addWidget(title, 0, Qt::AlignVCenter);
    header->addStretch(1);
    if (!preview.symbol.isEmpty())
        header->addWidget(overview_miniature::miniSymbol(preview.symbol, 10, overview_miniature::miniInkMuted(), m_content),
                          0, Qt::AlignVCenter);
    lines->addLayout(header);
    // `items` is a callable that may be unset; it creates its widgets with the content as parent.
    if (preview.items) {
        for (QWidget *item : preview.items(m_content, m_previewDate))
            lines->addWidget(item);
    }
    lines->addStretch(1);
}

void OverviewWidgetMiniature::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // At the top leading corner, never squeezed: what does not fit is cut
    // off at the bottom and trailing edges.
    const QSize least = m_content->minimumSizeHint();
    // The larger of frame and minimum in each direction. A frame of 160 by 120 with content that
    // needs 180 by 150 keeps the content at 180 by 150, and the parent clips 20 at the right and
    // 30 at the bottom.
    m_content->setGeometry(0, 0, std::max(width(), least.width()), std::max(height(), least.height()));
}

} // namespace orvo
