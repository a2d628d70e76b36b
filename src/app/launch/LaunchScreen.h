#pragma once

#include <QWidget>

#include <initializer_list>

class QBoxLayout;
class QVBoxLayout;

namespace orvo {

// The frame of the full-window screens before the workspace: the page
// background to every edge, repainted when the theme changes.
class LaunchScreen : public QWidget
{
    Q_OBJECT

public:
    ~LaunchScreen() override;

protected:
    explicit LaunchScreen(QWidget *parent = nullptr);

    // A column centred between two flexible spaces, at most maxWidth wide
    // (0: as wide as its content), whose items are `spacing` apart. The
    // column is added to `outer`.
    static QVBoxLayout *addCentredColumn(QBoxLayout *outer, int maxWidth, int spacing);
    // Widgets side by side, vertically centred, `spacing` apart.
    static QWidget *row(std::initializer_list<QWidget *> items, int spacing);

    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvo
