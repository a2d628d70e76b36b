/*
 * Puts a caption over a line edit whose fill and outline are painted by a surrounding Frame rather
 * than by the edit itself. The event filter watches the edit: focus events set the frame's focused
 * flag, which drives both the outline and hasFieldFocus(), and paint events bring the text ink up
 * to the current theme. What the operator types leaves through edited().
 */
#include "directory/views/contactform/LabeledTextField.h"

#include "design/kit/FieldText.h"
#include "design/theme/Fonts.h"
#include "directory/views/contactform/ContactFormParts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace orvo {

// The field's rounded fill and outline, painted behind the line edit.
class LabeledTextField::Frame : public QWidget
{
public:
    explicit Frame(QWidget *parent)
        : QWidget(parent)
    {
        repaintOnThemeChange(this);
    }
    // Written by the outer class's event filter, which must also call update() for the outline to
    // follow.
    bool focused = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal fade = isEnabled() ? 1.0 : 0.5;
        painter.setPen(Qt::NoPen);
        painter.setBrush(atOpacity(form_colors::fieldFill(), fade));
        // Inset by half a unit so the 1-wide outline lies wholly inside the widget and is not
        // clipped at the edges.
        const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(outer, 7, 7);
        painter.setPen(QPen(focused ? form_colors::focusOutline() : form_colors::fieldBorder(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(outer, 7, 7);
    }
};

LabeledTextField::LabeledTextField(const QString &caption, QWidget *parent)
    : QWidget(parent)
    , m_caption(caption)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_captionLabel = new FormText(caption, interFont(11, FontWeight::Medium), form_colors::muted, this);
    column->addWidget(m_captionLabel);

    m_frame = new Frame(this);
    m_frame->setFixedHeight(36);
    auto *inner = new QHBoxLayout(m_frame);
    inner->setContentsMargins(12, 0, 12, 0);
    m_edit = new QLineEdit(m_frame);
    m_edit->setFrame(false);
    m_edit->setAccessibleName(caption);
    m_edit->setFont(interFont(13));
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette colors = m_edit->palette();
    // The edit lets the frame's fill show through; an opaque base would cover it with a
    // square-cornered block.
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Text, form_colors::ink());
    m_edit->setPalette(colors);
    m_edit->installEventFilter(this);
    inner->addWidget(m_edit);
    column->addWidget(m_frame);

    // textEdited is emitted for user edits but not for QLineEdit::setText, unlike textChanged, so
    // values set by code are not reported as typed.
    connect(m_edit, &QLineEdit::textEdited, this, &LabeledTextField::edited);
    repaintOnThemeChange(this);
}

QString LabeledTextField::text() const
{
    return m_edit->text();
}

// Equal text is skipped, which leaves the cursor and selection alone when a caller writes back
// what was just typed.
void LabeledTextField::setText(const QString &text)
{
    if (m_edit->text() != text)
        showFieldText(*m_edit, text);
}

// Follows the edit's focus events, so it also turns false when the window loses activation.
bool LabeledTextField::hasFieldFocus() const
{
    return m_frame->focused;
}

bool LabeledTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            m_frame->focused = event->type() == QEvent::FocusIn;
            m_frame->update();
        } else if (event->type() == QEvent::Paint) {
            // Follow the theme: the ink is resolved as the field paints.
            QPalette colors = m_edit->palette();
            // setPalette schedules another paint, so it is called just when the ink differs;
            // without this test each paint would cause the next.
            if (colors.color(QPalette::Text) != form_colors::ink()) {
                colors.setColor(QPalette::Text, form_colors::ink());
                m_edit->setPalette(colors);
            }
        }
    }
    // The events are observed, not consumed: the base result lets them go on to the edit.
    return QWidget::eventFilter(watched, event);
}

} // namespace orvo
