#pragma once

#include "design/theme/Palette.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <utility>

class QFont;
class QLabel;
class QVBoxLayout;

namespace orvo {

// The common frame of the simple full-window screens: the canvas colour and
// one centred column of lines and controls. Text is plain text in palette
// colours that follow the theme.
class PlaceholderScreen : public QWidget
{
    Q_OBJECT

public:
    ~PlaceholderScreen() override;

protected:
    explicit PlaceholderScreen(QWidget *parent = nullptr);

    // Adds a centred, wrapping line of plain text drawn in `color`.
    QLabel *addText(const QString &text, const QFont &font, palette::Name color, const QString &objectName);
    // Changes the colour of a line added before.
    void setTextColor(QLabel *label, palette::Name color);
    void addWidget(QWidget *widget);
    void addSpacing(int height);

    void paintEvent(QPaintEvent *event) override;

private:
    void applyTheme();

    QWidget *m_column = nullptr;
    QVBoxLayout *m_columnLayout = nullptr;
    QList<std::pair<QPointer<QLabel>, palette::Name>> m_colored;
};

} // namespace orvo
