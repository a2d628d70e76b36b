/*
 * Shows one panel at a time in a widget whose own fixed height opens, closes and clips it. setKey
 * records the wanted key, and show, reached from setKey or from showEvent, builds the panel and
 * starts the motion. measure reads the panel's natural height and hands it to receiveHeights,
 * which remembers it per key and glides to it if that key is still wanted. animateTo and setShown
 * then move height and opacity together, while a separate cross-fade swaps the old panel for the
 * new one.
 */
#include "publishing/production/views/StoryReferenceDisclosure.h"

#include "design/theme/MotionPreference.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QResizeEvent>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvo {

namespace {

constexpr int kDisclosureOpenMs = 240;
constexpr int kDisclosureCloseMs = 200;

// The panel's natural height for the width, within its own limits.
int disclosureNaturalHeight(const QWidget &panel, int width)
{
    const int hinted = panel.hasHeightForWidth() ? panel.heightForWidth(width) : panel.sizeHint().height();
    return std::clamp(hinted, panel.minimumHeight(), panel.maximumHeight());
}

} // namespace

StoryReferenceDisclosure::StoryReferenceDisclosure(Content content, QWidget *parent)
    : QWidget(parent), m_content(std::move(content))
{
    setObjectName(QStringLiteral("storyReferenceDisclosure"));
    // This effect fades the disclosure as a whole; the cross-fade puts separate effects on the
    // panels, so the two do not disturb each other.
    m_fade = new QGraphicsOpacityEffect(this);
    m_fade->setOpacity(0);
    setGraphicsEffect(m_fade);
    m_motion = new QVariantAnimation(this);
    m_motion->setEasingCurve(QEasingCurve::OutCubic);
    // Height travels as x and opacity as y of one point, so a single animation keeps the two in
    // step.
    connect(m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const QPointF at = value.toPointF();
        setShown(at.x(), at.y());
    });
    m_crossFade = new QVariantAnimation(this);
    m_crossFade->setStartValue(0.0);
    m_crossFade->setEndValue(1.0);
    m_crossFade->setEasingCurve(QEasingCurve::OutCubic);
    m_crossFade->setDuration(kDisclosureOpenMs);
    connect(m_crossFade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const qreal t = value.toReal();
        // The two opacities sum to 1: at t = 0.25 the leaving panel is at 0.75 and the new one at
        // 0.25. Either panel may be gone, hence the null checks.
        for (const auto &[panel, opacity] : {std::pair{m_leaving.data(), 1 - t}, std::pair{m_panel.data(), t}}) {
            if (auto *effect = panel ? qobject_cast<QGraphicsOpacityEffect *>(panel->graphicsEffect()) : nullptr)
                effect->setOpacity(opacity);
        }
    });
    connect(m_crossFade, &QVariantAnimation::finished, this, [this] {
        if (m_leaving)
            m_leaving->deleteLater();
        // Once fully shown the panel needs no effect of its own; clearing it also deletes it, so
        // the next switch starts with a fresh one.
        if (m_panel)
            m_panel->setGraphicsEffect(nullptr);
    });
    setFixedHeight(0);
    setEnabled(false);
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

StoryReferenceDisclosure::~StoryReferenceDisclosure() = default;

bool StoryReferenceDisclosure::reducesMotion() const
{
    return m_previewReduceMotion || MotionPreference::shared().reduceMotion();
}

bool StoryReferenceDisclosure::animating() const
{
    return m_motion->state() == QAbstractAnimation::Running;
}

void StoryReferenceDisclosure::setKey(std::optional<QString> key)
{
    // Before the first showing a repeated key is let through, since nothing has been built for it
    // yet.
    if (key == m_key && m_shownOnce)
        return;
    m_key = std::move(key);
    // A closed disclosure takes no clicks from the moment it closes.
    setEnabled(m_key.has_value());
    setAttribute(Qt::WA_TransparentForMouseEvents, !m_key);
    // Until the widget is first shown the key is merely stored, and showEvent builds the panel
    // later.
    if (m_shownOnce || isVisible())
        show(m_key);
}

void StoryReferenceDisclosure::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_shownOnce = true;
    show(m_key);
}

void StoryReferenceDisclosure::show(const std::optional<QString> &key)
{
    // Closing leaves m_renderedKey alone, so reopening the same key reuses the existing panel
    // instead of calling m_content again.
    if (key && key != m_renderedKey) {
        m_renderedKey = key;
        // A new key brings a new panel; the old one fades out over it.
        if (m_leaving)
            delete m_leaving;
        // Just one panel can be leaving. One still fading from an earlier switch was deleted
        // above, because its cross-fade is about to be restarted and would no longer remove it.
        m_leaving = m_panel;
        m_panel = m_content ? m_content(*key, this) : nullptr;
        if (m_panel) {
            // The panel's layout requests are watched so that a change in its content is measured
            // again.
            m_panel->installEventFilter(this);
            m_panel->show();
            placePanel();
        }
        if (m_leaving) {
            m_leaving->removeEventFilter(this);
            if (reducesMotion()) {
                delete m_leaving;
            } else {
                for (QWidget *panel : {m_leaving.data(), m_panel.data()}) {
                    if (panel && !panel->graphicsEffect())
                        panel->setGraphicsEffect(new QGraphicsOpacityEffect(panel));
                }
                // Stopping first makes a running cross-fade begin again from 0 for the new pair.
                m_crossFade->stop();
                m_crossFade->start();
            }
        }
    }
    if (key) {
        // A key seen before glides straight to its remembered height; a new one holds the current
        // height while opacity rises, until measure supplies the real height.
        animateTo(m_heights.contains(*key) ? m_heights.value(*key) : m_height, 1, kDisclosureOpenMs);
        measure();
    } else {
        animateTo(0, 0, kDisclosureCloseMs);
    }
}

void StoryReferenceDisclosure::receiveHeights(const QHash<QString, qreal> &reported)
{
    for (auto it = reported.cbegin(); it != reported.cend(); ++it)
        m_heights.insert(it.key(), it.value());
    // Heights are remembered even while closed or for another key, but only the wanted key may
    // move the disclosure. A late measurement therefore cannot reopen it.
    if (!m_key || !reported.contains(*m_key))
        return;
    const qreal measured = reported.value(*m_key);
    // Differences up to half a pixel are ignored: from 200, a report of 200.4 starts nothing and
    // 201 starts a glide.
    if (std::abs(measured - m_height) > 0.5)
        animateTo(measured, 1, kDisclosureOpenMs);
}

void StoryReferenceDisclosure::animateTo(qreal height, qreal opacity, int duration)
{
    m_motion->stop();
    if (reducesMotion()) {
        setShown(height, opacity);
        return;
    }
    m_motion->setDuration(duration);
    // Starting from what is shown now lets a glide interrupted halfway turn around without a jump.
    m_motion->setStartValue(QPointF(m_height, m_opacity));
    m_motion->setEndValue(QPointF(height, opacity));
    m_motion->start();
}

void StoryReferenceDisclosure::setShown(qreal height, qreal opacity)
{
    // The exact height is kept for later glides, while the widget gets whole pixels, so 120.6 is
    // shown as 121.
    m_height = height;
    m_opacity = opacity;
    m_fade->setOpacity(opacity);
    setFixedHeight(int(std::lround(height)));
}

void StoryReferenceDisclosure::measure()
{
    if (!m_panel || !m_renderedKey)
        return;
    // A widget with no width yet is measured at 1, so heightForWidth is not asked about 0.
    const int width = std::max(1, this->width());
    const int natural = disclosureNaturalHeight(*m_panel, width);
    placePanel();
    receiveHeights({{*m_renderedKey, qreal(natural)}});
}

void StoryReferenceDisclosure::placePanel()
{
    // The panel keeps its natural height; the disclosure's height clips it.
    for (QWidget *panel : {m_panel.data(), m_leaving.data()}) {
        if (!panel)
            continue;
        panel->setGeometry(0, 0, width(), disclosureNaturalHeight(*panel, width()));
    }
}

bool StoryReferenceDisclosure::eventFilter(QObject *watched, QEvent *event)
{
    // Just the current panel triggers a measurement, and the event still goes on to the panel.
    if (watched == m_panel && event->type() == QEvent::LayoutRequest)
        measure();
    return QWidget::eventFilter(watched, event);
}

bool StoryReferenceDisclosure::event(QEvent *event)
{
    // A panel whose size limits change asks its parent to lay out again.
    if (event->type() == QEvent::LayoutRequest)
        measure();
    return QWidget::event(event);
}

void StoryReferenceDisclosure::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The disclosure's own height is the clip; only a new width changes the panel.
    if (event->oldSize().width() != event->size().width())
        measure();
}

QSize StoryReferenceDisclosure::sizeHint() const
{
    // The height offered to a parent layout is the clipped one, not the panel's, so the
    // surroundings move with the glide.
    return QSize(m_panel ? m_panel->sizeHint().width() : 0, int(std::lround(m_height)));
}

QSize StoryReferenceDisclosure::minimumSizeHint() const
{
    return QSize(0, int(std::lround(m_height)));
}

} // namespace orvo
