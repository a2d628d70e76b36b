#pragma once

#include "design/theme/Palette.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;

namespace orvo {

// A button without chrome whose label is a row of widgets.
class EventsPlainButton final : public QAbstractButton
{
public:
    explicit EventsPlainButton(QWidget *parent);
    QHBoxLayout *row() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override {}
};

// Labels inside a button would take the button text role; their colour is
// set on the window text role.
void eventsLabelsKeepTheirInk(QWidget *button);

// The folding card of the event detail: a header line that folds and
// unfolds it, the summary beside the title while folded, the content below
// while unfolded. The caller keeps the fold state.
class CollapsibleEventFrame final : public QWidget
{
    Q_OBJECT

public:
    using Builder = std::function<QWidget *(QWidget *parent)>;

    CollapsibleEventFrame(QString title, DynamicColor accent, DynamicColor border, bool expanded, Builder summary,
                          Builder content, std::function<void(bool)> setExpanded, QWidget *parent = nullptr);

    bool isExpanded() const noexcept { return m_expanded; }
    QAbstractButton *header() const { return m_header; }
    DynamicColor borderColor() const { return m_border; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_expanded = false;
    DynamicColor m_border;
    QAbstractButton *m_header = nullptr;
};

} // namespace orvo
