/*
 * Provides a canvas-coloured screen with one centred column that subclasses fill from top to
 * bottom. Lines added as text are remembered with a colour name, and a theme change or a new
 * colour runs through that list to recolour them.
 */
#include "app/launch/PlaceholderScreen.h"

#include "design/theme/ThemeManager.h"

#include <QBoxLayout>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPalette>

namespace orvo {

namespace {

constexpr int kColumnWidth = 480;
constexpr int kLineSpacing = 12;

} // namespace

PlaceholderScreen::PlaceholderScreen(QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(32, 32, 32, 32);
    outer->addStretch(1);
    m_column = new QWidget(this);
    // With the margins of 32 on both sides, the layout asks for at least 544 pixels of width.
    m_column->setFixedWidth(kColumnWidth);
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(0, 0, 0, 0);
    m_columnLayout->setSpacing(kLineSpacing);
    outer->addWidget(m_column, 0, Qt::AlignHCenter);
    outer->addStretch(1);

    // No colouring is needed yet, as there are no lines; addText() applies the theme after each
    // one it adds.
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, this, [this] { applyTheme(); });
}

PlaceholderScreen::~PlaceholderScreen() = default;

QLabel *PlaceholderScreen::addText(const QString &text, const QFont &font, palette::Name color,
                                   const QString &objectName)
{
    auto *label = new QLabel(text, m_column);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(font);
    m_columnLayout->addWidget(label);
    m_colored.append({label, color});
    applyTheme();
    return label;
}

// A label that did not come from addText() matches no entry and keeps its colour.
void PlaceholderScreen::setTextColor(QLabel *label, palette::Name color)
{
    for (auto &entry : m_colored) {
        if (entry.first == label)
            entry.second = color;
    }
    applyTheme();
}

// The column becomes the widget's parent and so deletes it. The widget is not in the colour list
// and must follow the theme itself.
void PlaceholderScreen::addWidget(QWidget *widget)
{
    widget->setParent(m_column);
    m_columnLayout->addWidget(widget, 0, Qt::AlignHCenter);
}

void PlaceholderScreen::addSpacing(int height)
{
    m_columnLayout->addSpacing(height);
}

void PlaceholderScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette::canvas());
}

void PlaceholderScreen::applyTheme()
{
    for (const auto &[label, color] : std::as_const(m_colored)) {
        // Skips a line whose label has been destroyed.
        if (!label)
            continue;
        QPalette colors = label->palette();
        colors.setColor(QPalette::WindowText, palette::color(color));
        label->setPalette(colors);
    }
    update();
}

} // namespace orvo
