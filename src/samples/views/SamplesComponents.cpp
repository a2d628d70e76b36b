/*
 * Lays out and paints the small widgets shared by the samples views, and works out the sentence
 * that explains why changes are off. The widgets get their content from callers through
 * constructors and setters. Labels are given palette entries, while the hand-painted parts look
 * their colours up at each paint. The write gate is the one piece that watches something live:
 * follow() stores the app and subscribes the receiver, and refusal() asks the app first and the
 * desk's own flags second.
 */
#include "samples/views/SamplesComponents.h"

#include "appstate/AppState.h"
#include "samples/SamplesState.h"
#include "workspace/WorkspaceWrites.h"

#include "design/controls/EditorialPlainField.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "samples/views/areas/SamplesRowPainting.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvo {

namespace {

// The line lies inside the widget: QRect::bottom() is top plus height minus one, so a widget 56
// high gets its line on row 55. An edge other than the bottom one is drawn as the right edge.
void drawEdge(QWidget *widget, Qt::Edge edge)
{
    QPainter painter(widget);
    const QRect r = widget->rect();
    const QColor border = palette::border();
    if (edge == Qt::BottomEdge)
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), border);
    else
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), border);
}

} // namespace

DynamicColor samplesColour(palette::Name name)
{
    return palette::entry(name);
}

QString samplesBracketed(const QString &text)
{
    return QStringLiteral("[ ") + text.toUpper() + QStringLiteral(" ]");
}

std::optional<QString> samplesReadOnlyReason(bool refusedByServer, bool workspaceReadOnly)
{
    if (refusedByServer)
        return QStringLiteral("The server says this supplier is read-only. Changes stay off.");
    if (workspaceReadOnly)
        return QStringLiteral("This workspace is read-only. Changes stay off.");
    return std::nullopt;
}

// A null app is accepted: nothing is subscribed, and refusal() then rests on the desk's flags
// alone.
void SamplesWriteGate::follow(AppState *app, QObject *receiver, std::function<void()> recheck)
{
    m_app = app;
    if (app)
        followWorkspaceWrites(app, receiver, std::move(recheck));
}

// The app is held weakly, so once it is destroyed this falls through to the desk's reason instead
// of reading a dead object.
std::optional<QString> SamplesWriteGate::refusal(const SamplesState &desk) const
{
    if (m_app) {
        if (std::optional<QString> console = workspaceWriteRefusalSentence(m_app))
            return console;
    }
    return samplesReadOnlyReason(desk.refusedByServer(), desk.workspaceReadOnly());
}

SamplesStatus::SamplesStatus(const QString &title, const std::optional<QString> &detail, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("samplesStatus"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(6);
    m_title = themedLabel(title, interFont(14, FontWeight::Bold), samplesColour(palette::Name::textPrimary), this,
                          QStringLiteral("samplesStatusTitle"));
    m_detail = themedLabel(detail.value_or(QString()), interFont(12), samplesColour(palette::Name::textMuted), this,
                           QStringLiteral("samplesStatusDetail"));
    m_title->setWordWrap(true);
    m_detail->setWordWrap(true);
    // The detail label always exists and is hidden when there is no detail, so setTexts() can
    // bring it back without touching the layout.
    m_detail->setVisible(detail.has_value());
    layout->addWidget(m_title);
    layout->addWidget(m_detail);
    layout->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void SamplesStatus::setTexts(const QString &title, const std::optional<QString> &detail)
{
    m_title->setText(title);
    m_detail->setText(detail.value_or(QString()));
    m_detail->setVisible(detail.has_value());
}

QString SamplesStatus::title() const
{
    return m_title->text();
}

// isHidden() tells whether the label itself was hidden. isVisible() would also be false while a
// parent is not shown, for example on a stacked page that is not current, and would lose a detail
// that is set. A detail given as an empty string comes back as an empty string, not as none.
std::optional<QString> SamplesStatus::detail() const
{
    if (m_detail->isHidden())
        return std::nullopt;
    return m_detail->text();
}

SamplesImagePlate::SamplesImagePlate(int width, int height, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("samplesImagePlate"));
    setFixedSize(width, height);
    // Goes through the setter so that the message is in place before the first paint.
    setImageState(SamplesImageState::idle());
}

// A picture handed in with a state other than ready is dropped. The message is cleared exactly
// when there is an image to draw, so paintEvent() can choose between the two by the image alone.
void SamplesImagePlate::setImageState(const SamplesImageState &state, const QImage &picture)
{
    m_image = state.kind == SamplesImageState::Case::ready ? picture : QImage();
    m_message = m_image.isNull() ? samples_painting::imageMessage(state) : QString();
    update();
}

void SamplesImagePlate::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 6, 6);
    // Set before the fill and the picture, so that both get the rounded corners and the overhang
    // of a picture larger than the plate is cut off.
    painter.setClipPath(clip);
    painter.fillRect(rect(), dynamicColor(QColor(255, 255, 255, 6), QColor(255, 255, 255, 97)).current());
    if (!m_image.isNull()) {
        // Scaled in device pixels to stay sharp, and expanded to cover the plate. For a 200 by 100
        // plate at ratio 2, a square picture becomes 400 by 400 pixels, which is 200 by 200 in
        // logical units; it is drawn from y = -50 and the clip crops the top and bottom evenly.
        const QImage scaled = m_image.scaled(size() * devicePixelRatioF(), Qt::KeepAspectRatioByExpanding,
                                             Qt::SmoothTransformation);
        QImage shown = scaled;
        // Without the ratio the painter would take device pixels for logical ones and draw the
        // picture too large on a dense screen.
        shown.setDevicePixelRatio(devicePixelRatioF());
        const QSizeF logical = QSizeF(shown.size()) / devicePixelRatioF();
        painter.drawImage(QPointF((width() - logical.width()) / 2, (height() - logical.height()) / 2), shown);
        return;
    }
    const QIcon photo = tintedSymbolIcon(QStringLiteral("photo"), palette::entry(palette::Name::textMuted));
    const int glyph = 28;
    const bool withText = height() >= 100;
    // The symbol is centred together with a 24 point allowance for the text. At height 100 the top
    // is (100 - 28 - 24) / 2 = 24 and the text starts at 60; at height 99 there is no text and the
    // top is 35.
    const int top = (height() - glyph - (withText ? 24 : 0)) / 2;
    photo.paint(&painter, QRect((width() - glyph) / 2, top, glyph, glyph));
    if (withText) {
        painter.setPen(palette::textMuted());
        painter.setFont(interFont(12));
        painter.drawText(QRect(8, top + glyph + 8, width() - 16, 20), Qt::AlignCenter, m_message);
    }
}

QWidget *samplesRule(QWidget *parent)
{
    return themedDivider(parent);
}

SamplesFact::SamplesFact(const QString &title, const QString &value, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(themedLabel(title, withTracking(monoFont(10, FontWeight::Bold), 0.5),
                                  samplesColour(palette::Name::textMuted), this));
    // A value is data: a long one wraps, an unbroken one breaks, within the fact's column.
    m_value = new WrappingLabel(value, interFont(13, FontWeight::Bold), samplesColour(palette::Name::textPrimary), this);
    layout->addWidget(m_value);
}

void SamplesFact::setValue(const QString &value)
{
    m_value->setText(value);
}

QString SamplesFact::value() const
{
    return m_value->text();
}

SamplesField::SamplesField(const QString &label, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(themedLabel(label.toUpper(), withTracking(monoFont(10, FontWeight::Bold), 0.5),
                                  samplesColour(palette::Name::textMuted), this));
    m_edit = new QLineEdit(this);
    applyEditorialPlainFieldStyle(m_edit);
    m_edit->setAccessibleName(label);
    layout->addWidget(m_edit);
}

// Hides QWidget::setDisabled(), which is not virtual: called on this type it turns off the edit
// and leaves the caption enabled, while a call through a QWidget pointer disables the whole
// widget.
void SamplesField::setDisabled(bool disabled)
{
    m_edit->setEnabled(!disabled);
}

SamplesStatusPill::SamplesStatusPill(const QString &text, bool attention, bool neutral, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_attention(attention)
    , m_neutral(neutral)
{
    // The font is set on the widget so that sizeHint() measures with the same one paintEvent()
    // draws with.
    setFont(monoFont(10));
    setAccessibleName(text);
}

// Neutral wins when both flags are set.
QColor SamplesStatusPill::colour() const
{
    if (m_neutral)
        return palette::textMuted();
    return m_attention ? palette::warning() : palette::accent();
}

QSize SamplesStatusPill::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The dot's 5, a gap of 6, the text and one spare point. The first two make the 11 by which
    // paintEvent() insets the text, so the numbers must change together: a text 40 wide asks for
    // 52.
    return {5 + 6 + metrics.horizontalAdvance(m_text) + 1, qMax(metrics.height(), 5)};
}

void SamplesStatusPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = this->colour();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(0, (height() - 5) / 2.0, 5, 5));
    painter.setPen(colour);
    painter.setFont(font());
    painter.drawText(rect().adjusted(11, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, m_text);
}

SamplesPageHeading::SamplesPageHeading(const QString &area, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("samplesPageHeading"));
    setToolTip(plainToolTip(subtitle));
    setThemedBackground(this, samplesColour(palette::Name::surface));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(8);
    layout->addWidget(themedLabel(QStringLiteral("SAMPLES"), withTracking(interFont(22, FontWeight::Black), -0.5),
                                  samplesColour(palette::Name::textPrimary), this));
    layout->addWidget(themedLabel(QStringLiteral("/ ") + area.toUpper(),
                                  withTracking(monoFont(10, FontWeight::Bold), 0.5), samplesColour(palette::Name::textSecondary),
                                  this, QStringLiteral("samplesPageArea")));
    layout->addSpacing(12);
    layout->addStretch(1);
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(8);
    layout->addLayout(m_actions);
    // The 16 is the layout's top and bottom margins of 8, which leaves 40 for the row itself.
    setFixedHeight(40 + 16);
}

// The action becomes a child of the heading and is destroyed with it. Actions stand in the order
// they are added, after the stretch that pushes them to the end.
void SamplesPageHeading::addAction(QWidget *action)
{
    action->setParent(this);
    m_actions->addWidget(action);
}

void SamplesPageHeading::paintEvent(QPaintEvent *)
{
    drawEdge(this, Qt::BottomEdge);
}

SamplesSidePanel::SamplesSidePanel(const QString &title, QWidget *content, QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(260);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QLabel *caption = themedLabel(title, withTracking(monoFont(10), 1), samplesColour(palette::Name::textMuted), this);
    caption->setFixedHeight(64);
    caption->setContentsMargins(24, 0, 24, 0);
    layout->addWidget(caption);
    // Without content the panel is just the caption band. Given content is reparented, so the
    // panel owns it, and the stretch below keeps it against the band.
    if (content) {
        content->setParent(this);
        layout->addWidget(content);
    }
    layout->addStretch(1);
}

void SamplesSidePanel::paintEvent(QPaintEvent *)
{
    drawEdge(this, Qt::RightEdge);
}

} // namespace orvo
