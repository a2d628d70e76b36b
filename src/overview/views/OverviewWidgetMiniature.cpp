#include "overview/views/OverviewWidgetMiniature.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "overview/feeds/OverviewLeadFeed.h"
#include "overview/season/OverviewWorldClocks.h"
#include "overview/views/widgets/OverviewLeadWidget.h"
#include "overview/views/widgets/season/OverviewClockDial.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace orvo {

namespace kc = kit_colors;

namespace {

DynamicColor miniInk() { return kc::textPrimary(); }
DynamicColor miniInkMuted() { return kc::textMuted(); }
DynamicColor miniRule() { return palette::entry(palette::Name::rule); }
DynamicColor miniPositive() { return kc::green(); }

// What a miniature's items are drawn with: a painted shape in a palette
// colour (symbols the symbol set lacks, circles, dots, hairlines).
class MiniatureShape final : public QWidget
{
public:
    using Paint = std::function<void(QPainter &, const QRectF &, const QColor &)>;

    MiniatureShape(QSize size, DynamicColor color, Paint paint, QWidget *parent)
        : QWidget(parent)
        , m_color(std::move(color))
        , m_paint(std::move(paint))
    {
        setFixedSize(size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_paint(painter, QRectF(rect()), m_color.current());
    }

private:
    DynamicColor m_color;
    Paint m_paint;
};

QLabel *miniText(const QString &content, const QFont &font, DynamicColor color, QWidget *parent)
{
    QLabel *label = themedLabel(content, font, std::move(color), parent, QStringLiteral("miniatureText"));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QWidget *miniSymbol(const QString &name, int side, DynamicColor color, QWidget *parent)
{
    if (symbolIconName(name)) {
        auto *label = new QLabel(parent);
        label->setObjectName(QStringLiteral("miniatureSymbol"));
        label->setAccessibleName(name);
        label->setFixedSize(side, side);
        setTintedSymbol(label, name, side, std::move(color));
        return label;
    }
    // Not in the symbol set: a square's outline (what else is asked for is known).
    auto *shape = new MiniatureShape(QSize(side, side), std::move(color), [](QPainter &painter, const QRectF &box,
                                                                              const QColor &colour) {
        painter.setPen(QPen(colour, 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), 1.5, 1.5);
    }, parent);
    shape->setObjectName(QStringLiteral("miniatureSymbol"));
    shape->setAccessibleName(name);
    return shape;
}

// The initials of a two-word name on a tinted circle.
QWidget *miniMonogram(const QString &name, int side, const QFont &font, QWidget *parent)
{
    QString initials;
    for (const QString &word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        initials.append(word.left(1).toUpper());
    auto *circle = new MiniatureShape(QSize(side, side), miniInkMuted().atOpacity(0.10),
                                      [](QPainter &painter, const QRectF &box, const QColor &colour) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(box);
    }, parent);
    auto *letters = miniText(initials, font, miniInk(), circle);
    letters->setObjectName(QStringLiteral("miniatureInitials"));
    letters->setAlignment(Qt::AlignCenter);
    letters->setGeometry(0, 0, side, side);
    return circle;
}

QHBoxLayout *miniRow(int spacing)
{
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(spacing);
    return line;
}

QVBoxLayout *miniColumn(int spacing)
{
    auto *lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(spacing);
    return lines;
}

QWidget *miniHost(QLayout *layout, QWidget *parent)
{
    auto *host = new QWidget(parent);
    host->setLayout(layout);
    return host;
}

// A person's mark beside their name and a second line.
QWidget *miniAvatarRow(const QString &name, int spacing, const QString &second, const QFont &secondFont,
                   DynamicColor secondColor, QWidget *parent)
{
    QHBoxLayout *line = miniRow(8);
    auto *host = miniHost(line, parent);
    line->addWidget(miniMonogram(name, 32, interFont(12, FontWeight::Medium), host), 0, Qt::AlignVCenter);
    QVBoxLayout *texts = miniColumn(spacing);
    texts->addWidget(miniText(name, interFont(14, FontWeight::Semibold), miniInk(), host));
    texts->addWidget(miniText(second, secondFont, std::move(secondColor), host));
    line->addLayout(texts);
    line->addStretch(1);
    return host;
}

QWidget *miniActivityRow(const QString &name, DynamicColor status, QWidget *parent)
{
    QHBoxLayout *line = miniRow(8);
    auto *host = miniHost(line, parent);
    line->addWidget(miniMonogram(name, 23, interFont(9), host), 0, Qt::AlignVCenter);
    line->addWidget(miniText(name, interFont(10, FontWeight::Semibold), miniInk(), host), 0, Qt::AlignVCenter);
    line->addStretch(1);
    auto *dot = new MiniatureShape(QSize(4, 4), std::move(status), [](QPainter &painter, const QRectF &box,
                                                                       const QColor &colour) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(box);
    }, host);
    dot->setObjectName(QStringLiteral("miniatureDot"));
    line->addWidget(dot, 0, Qt::AlignVCenter);
    return host;
}

QWidget *miniSeasonRow(QWidget *parent)
{
    QHBoxLayout *line = miniRow(10);
    auto *host = miniHost(line, parent);
    line->addWidget(miniText(QStringLiteral("18 NOV\n22 NOV"), monoFont(9), miniInkMuted(), host), 0, Qt::AlignVCenter);
    QVBoxLayout *title = miniColumn(4);
    title->addWidget(miniText(QStringLiteral("Winter art week"), interFont(13, FontWeight::Semibold), miniInk(), host));
    title->addWidget(miniText(QStringLiteral("Paris \u00B7 Art"), interFont(10), miniInkMuted(), host));
    line->addLayout(title);
    line->addStretch(1);
    return host;
}

QWidget *miniHairline(QWidget *parent)
{
    auto *line = new MiniatureShape(QSize(1, 1), miniRule(), [](QPainter &painter, const QRectF &box, const QColor &colour) {
        painter.fillRect(QRectF(box.left(), box.top(), box.width(), 0.5), colour);
    }, parent);
    line->setObjectName(QStringLiteral("miniatureRule"));
    line->setMinimumWidth(0);
    line->setMaximumWidth(QWIDGETSIZE_MAX);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return line;
}

QWidget *miniClockColumns(const QDateTime &at, QWidget *parent)
{
    QHBoxLayout *line = miniRow(12);
    auto *host = miniHost(line, parent);
    const qsizetype kept = std::min<qsizetype>(3, qsizetype(defaultClockZones.size()));
    for (qsizetype index = 0; index < kept; ++index) {
        const QString zone = QString::fromLatin1(defaultClockZones[size_t(index)]);
        QVBoxLayout *clock = miniColumn(7);
        clock->setAlignment(Qt::AlignHCenter);
        auto *dial = new OverviewClockDial(OverviewClockLocation{zone}, at, false, host);
        dial->setFixedSize(46, 46);
        clock->addWidget(dial, 0, Qt::AlignHCenter);
        QLabel *city = miniText(clockCityName(zone).toUpper(), monoFont(7, FontWeight::Bold), miniInk(), host);
        clock->addWidget(city, 0, Qt::AlignHCenter);
        line->addLayout(clock, 1);
    }
    return host;
}

// The items under the header, for the types drawn so; none for the rest.
struct MiniPreview
{
    QString caption;
    QString symbol;
    std::function<QList<QWidget *>(QWidget *parent, const QDateTime &at)> items;
};

std::optional<MiniPreview> miniPreviewOf(const QString &typeID)
{
    const auto leads = [](OverviewLeadKind kind) {
        return [kind](QWidget *parent, const QDateTime &) -> QList<QWidget *> {
            return {new OverviewLeadRow(sampleOverviewLead(kind), kind, parent)};
        };
    };
    static const QList<std::pair<QString, MiniPreview>> previews = {
        {QStringLiteral("utility.seasonCalendar"),
         {QStringLiteral("SEASON CALENDAR"), QStringLiteral("calendar"),
          [](QWidget *parent, const QDateTime &) -> QList<QWidget *> {
              return {miniSeasonRow(parent), miniHairline(parent),
                      miniText(QStringLiteral("The season, at a glance."), interFont(10), miniInkMuted(), parent)};
          }}},
        {QStringLiteral("utility.worldClocks"),
         {QStringLiteral("WORLD CLOCKS"), QStringLiteral("globe"),
          [](QWidget *parent, const QDateTime &at) -> QList<QWidget *> { return {miniClockColumns(at, parent)}; }}},
        {QStringLiteral("directory.relationship"),
         {QStringLiteral("RELATIONSHIP"), QStringLiteral("link"),
          [](QWidget *parent, const QDateTime &) -> QList<QWidget *> {
              return {miniAvatarRow(QStringLiteral("Theo Brandt"), 5, QStringLiteral("DIRECT \u00B7 JUST CONNECTED"),
                                monoFont(8, FontWeight::Bold), miniPositive(), parent)};
          }}},
        {QStringLiteral("events.activity"),
         {QStringLiteral("GUEST ACTIVITY"), QStringLiteral("person.2"),
          [](QWidget *parent, const QDateTime &) -> QList<QWidget *> {
              return {miniActivityRow(QStringLiteral("Lena Sorel"), miniPositive(), parent),
                      miniActivityRow(QStringLiteral("Theo Brandt"), miniInkMuted(), parent)};
          }}},
        {QStringLiteral("publishing.editorialPlan"),
         {QStringLiteral("EDITORIAL PLAN"), QStringLiteral("rectangle.3.group"),
          [](QWidget *parent, const QDateTime &) -> QList<QWidget *> {
              return {miniText(QStringLiteral("Issue 12"), interFont(18, FontWeight::Bold), miniInk(), parent),
                      miniText(QStringLiteral("4 stories \u00B7 1 open slot"), monoFont(10), miniInk(), parent)};
          }}},
        {QStringLiteral("publishing.production"),
         {QStringLiteral("PRODUCTION"), QStringLiteral("camera"),
          [](QWidget *parent, const QDateTime &) -> QList<QWidget *> {
              return {miniText(QStringLiteral("Portrait study"), interFont(14, FontWeight::Bold), miniInk(), parent),
                      miniText(QStringLiteral("Review contributor bookings"), interFont(12), miniInk(), parent)};
          }}},
        {QStringLiteral("publishing.brandLeads"),
         {QStringLiteral("BRAND LEADS"), QStringLiteral("square"), leads(OverviewLeadKind::brand)}},
        {QStringLiteral("publishing.talentLeads"),
         {QStringLiteral("TALENT LEADS"), QStringLiteral("circle"), leads(OverviewLeadKind::talent)}},
    };
    for (const auto &[type, preview] : previews) {
        if (type == typeID)
            return preview;
    }
    return std::nullopt;
}

} // namespace

OverviewWidgetMiniature::OverviewWidgetMiniature(QString typeID, QDateTime previewDate, QWidget *parent)
    : QWidget(parent)
    , m_typeID(std::move(typeID))
    , m_previewDate(std::move(previewDate))
{
    setObjectName(QStringLiteral("miniature"));
    const std::optional<MiniPreview> preview = miniPreviewOf(m_typeID);
    if (!preview)
        return;
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("miniatureContent"));
    auto *lines = new QVBoxLayout(m_content);
    lines->setContentsMargins(14, 14, 14, 14);
    lines->setSpacing(10);
    QHBoxLayout *header = miniRow(6);
    QFont caption = withTracking(monoFont(8, FontWeight::Bold), 0.4);
    QLabel *title = miniText(preview->caption, caption, miniInkMuted(), m_content);
    title->setObjectName(QStringLiteral("miniatureCaption"));
    header->addWidget(title, 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(miniSymbol(preview->symbol, 10, miniInkMuted(), m_content), 0, Qt::AlignVCenter);
    lines->addLayout(header);
    for (QWidget *item : preview->items(m_content, m_previewDate))
        lines->addWidget(item);
    lines->addStretch(1);
}

void OverviewWidgetMiniature::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_content)
        return;
    // At the top leading corner, never squeezed: what does not fit is cut
    // off at the bottom and trailing edges.
    const QSize least = m_content->minimumSizeHint();
    m_content->setGeometry(0, 0, std::max(width(), least.width()), std::max(height(), least.height()));
}

void OverviewWidgetMiniature::paintEvent(QPaintEvent *)
{
    if (m_content)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(14, 14, -14, -14);
    const QColor ink = palette::textSecondary();
    const QColor faint = palette::rule();
    // Lines of text in the type's manner: a heading and three rows.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawRoundedRect(QRectF(area.left(), area.top(), area.width() * 0.45, 8), 3, 3);
    painter.setBrush(faint);
    for (int row = 0; row < 3; ++row) {
        const double y = area.top() + 24 + row * 18;
        if (y + 6 > area.bottom())
            break;
        painter.drawRoundedRect(QRectF(area.left(), y, area.width() * (0.9 - row * 0.15), 6), 3, 3);
    }
}

} // namespace orvo
